// Options: the command line of moravel-table, parsed once into values.
//
// GNU conventions through getopt_long: short options bundle (-tn), long ones
// may be abbreviated while unambiguous, "--" ends the options, and "-" as a
// file is standard input. Every mode given as a word (--wrap, --merge,
// --align) is turned into a value here, so later stages never read strings.
//
// Example:
//   ParsedOptions p = ParseOptions({"moravel-table", "-t", "--head", "5", "a.tsv"});
//   // p.options.format == InputFormat::kTsv, p.options.head == 5
#ifndef MORAVEL_CLI_OPTIONS_H_
#define MORAVEL_CLI_OPTIONS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace moravel::cli {

// How the input is read; kAuto decides per file by its extension (.csv,
// .tsv, .tab, .jsonl, .ndjson, each optionally followed by .gz) and falls
// back to CSV. kBlanks splits at runs of blanks, as `column -t` does.
enum class InputFormat { kAuto, kCsv, kTsv, kDelimited, kBlanks, kJsonLines };

// The wrap modes of --wrap.
enum class WrapMode { kNormal, kBreak, kTruncate, kNone };

enum class Alignment { kLeft, kRight, kCenter, kDecimal };

enum class MergeMode { kNone, kVertical, kHierarchical };

// A column as the user named it: by header name or by 1-based index. A
// selector matches a header name first; only then is a number an index.
struct ColumnRef {
  std::string text;
};

struct AlignRule {
  ColumnRef column;
  Alignment alignment = Alignment::kLeft;
};

struct Options {
  InputFormat format = InputFormat::kAuto;
  std::string delimiter = ",";  // for kDelimited: one character, in UTF-8
  std::string comment{};        // --skip-comments: lines beginning with it; "": none
  std::size_t max_field_size = std::size_t{64} << 20;  // bytes of a field, row or line
  bool header = true;
  bool strict = false;
  int style = 2;               // 1..44, see renderer/glyphs.h
  std::optional<int> width{};  // --width; unset: the terminal's when stdout is one
  WrapMode wrap = WrapMode::kNormal;
  std::vector<AlignRule> aligns{};
  bool number = false;
  std::vector<ColumnRef> columns{};  // empty: all, in input order
  std::optional<long long> head{};
  MergeMode merge = MergeMode::kNone;
  std::vector<ColumnRef> merge_columns{};  // empty: every column
  std::string caption{};
  bool expanded = false;
  bool graphemes = false;  // --graphemes: emoji sequences and flags count 2 columns
  bool stream = false;
  bool batch = false;  // read a pipe whole before drawing
  int sniff = 1000;
  std::vector<std::string> files{};  // empty: standard input
};

// What the command line asks for.
enum class Action { kRun, kHelp, kVersion, kListStyles, kUsageError };

struct ParsedOptions {
  Action action = Action::kRun;
  Options options{};
  std::string error{};  // for kUsageError: the message, without program name
};

// Parses `args` (args[0] is the program name). Options that contradict each
// other are a usage error: two input forms (-d, -t, -W, --jsonl), --stream
// with --batch, --expanded with --merge, and --strict with --jsonl (JSON
// Lines has no field count to check).
ParsedOptions ParseOptions(const std::vector<std::string>& args);

// Returns the style number a --style value names (a number 1..44 or a style
// name such as "ascii" or "markdown"), or nullopt.
std::optional<int> StyleByName(const std::string& value);

// The text of --help.
std::string HelpText();

}  // namespace moravel::cli

#endif  // MORAVEL_CLI_OPTIONS_H_
