/*
 * Turns the argument list into a ParsedOptions value or a usage error. ParseOptions runs
 * getopt_long over a private copy of the arguments and hands option codes to Apply, which checks
 * the value and stores it in Options; an empty string from Apply means success. Small parsers for
 * counts, sizes, lists and words report a bad value as nullopt or an empty list. Conflicts between
 * options are checked after the loop, except two input forms, which are caught as they arrive.
 * getopt keeps its state in globals, so two calls must not run at the same time.
 */
#include "cli/options.h"

#include <getopt.h>

#include <charconv>
#include <climits>
#include <string_view>
#include <utility>

#include "moravel/renderer/glyphs.h"
#include "moravel/text/utf8.h"

namespace moravel::cli {
namespace {

namespace renderer = table::renderer;

// Long options without a short form.
enum LongOnly : int {
  // Starts above the range of a char, so these codes cannot collide with short option letters, and
  // optopt < 256 in ParseOptions means a letter.
  kJsonl = 256,
  kStyle,
  kListStyles,
  kWrap,
  kAlign,
  kColumns,
  kHead,
  kMerge,
  kCaption,
  kExpanded,
  kGraphemes,
  kStream,
  kSniff,
  kStrict,
  kNoHeader,
  kVersion,
  kBatch,
  kSkipComments,
  kMaxFieldSize,
};

// The last field is the code getopt_long returns; where it is a letter, the long and short forms
// share one case. A new entry needs a case in Apply or handling in ParseOptions before it. The
// null entry ends the table for getopt_long and for Ambiguity.
constexpr option kLongOptions[] = {
    {"delimiter", required_argument, nullptr, 'd'},
    {"tsv", no_argument, nullptr, 't'},
    {"jsonl", no_argument, nullptr, kJsonl},
    {"no-header", no_argument, nullptr, kNoHeader},
    {"strict", no_argument, nullptr, kStrict},
    {"style", required_argument, nullptr, kStyle},
    {"list-styles", no_argument, nullptr, kListStyles},
    {"width", required_argument, nullptr, 'w'},
    {"wrap", required_argument, nullptr, kWrap},
    {"align", required_argument, nullptr, kAlign},
    {"number", no_argument, nullptr, 'n'},
    {"columns", required_argument, nullptr, 'c'},
    {"head", required_argument, nullptr, kHead},
    {"merge", required_argument, nullptr, kMerge},
    {"caption", required_argument, nullptr, kCaption},
    {"expanded", no_argument, nullptr, 'x'},
    {"graphemes", no_argument, nullptr, kGraphemes},
    {"stream", no_argument, nullptr, kStream},
    {"batch", no_argument, nullptr, kBatch},
    {"whitespace", no_argument, nullptr, 'W'},
    {"skip-comments", optional_argument, nullptr, kSkipComments},
    {"max-field-size", required_argument, nullptr, kMaxFieldSize},
    {"sniff", required_argument, nullptr, kSniff},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};
// The leading ':' makes getopt_long return ':' instead of '?' for a missing value, so that
// ParseOptions can word the two errors differently.
constexpr char kShortOptions[] = ":d:tWw:nc:xh";

// Returns the value of `text` when it is a whole decimal number in
// [min, max].
std::optional<long long> ParseCount(std::string_view text, long long min, long long max) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars reports overflow in ec and stops at the first character that is no digit, so ptr !=
  // end refuses "12x". It takes a minus sign, which leaves negative numbers to the min check.
  if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

// Splits a comma-separated list into column references; empty items are
// refused by returning an empty list.
std::vector<ColumnRef> ParseColumnList(std::string_view text) {
  std::vector<ColumnRef> refs;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    // A trailing comma ends here too: "a," leaves "" for the second round. A good list has at
    // least one item, so an empty result can only mean an error.
    if (item.empty()) return {};
    refs.push_back({std::string(item)});
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return refs;
}

// True when `text` is exactly one character in UTF-8.
bool OneCharacter(std::string_view text) {
  if (text.empty()) return false;
  const table::text::Decoded d = table::text::DecodeUtf8(text, 0);
  // The size check refuses "ab", where decoding takes 1 byte of 2.
  return d.valid && d.size == text.size();
}

// A size in bytes: a whole number, optionally with K, M or G (powers of
// 1024), e.g. "64M", at most 2G; nullopt when it is none, 0 or more.
std::optional<std::size_t> ParseSize(std::string_view text) {
  unsigned shift = 0;
  if (!text.empty()) {
    switch (text.back()) {
      case 'K':
      case 'k': shift = 10; break;
      case 'M':
      case 'm': shift = 20; break;
      case 'G':
      case 'g': shift = 30; break;
      default: break;
    }
    if (shift != 0) text.remove_suffix(1);
  }
  // The limit is scaled down before the count is scaled up, so the shift below cannot pass 2G:
  // "64M" is checked against 2048 and gives 64 << 20 = 67108864, while "3G" meets a limit of 2 and
  // is refused. A lone "K" leaves an empty text, which fails as well.
  const auto count = ParseCount(text, 1, (1LL << 31) >> shift);
  if (!count) return std::nullopt;
  return static_cast<std::size_t>(*count) << shift;
}

template <typename T, std::size_t N>
std::optional<T> Lookup(std::string_view word, const std::pair<std::string_view, T> (&table)[N]) {
  for (const auto& [name, value] : table) {
    if (name == word) return value;
  }
  return std::nullopt;
}

// The messages in Apply and the text of HelpText spell these words out by hand, so a new mode has
// to be added there too.
constexpr std::pair<std::string_view, WrapMode> kWrapModes[] = {{"normal", WrapMode::kNormal},
                                                                {"break", WrapMode::kBreak},
                                                                {"truncate", WrapMode::kTruncate},
                                                                {"none", WrapMode::kNone}};
constexpr std::pair<std::string_view, Alignment> kAlignments[] = {{"left", Alignment::kLeft},
                                                                  {"right", Alignment::kRight},
                                                                  {"center", Alignment::kCenter},
                                                                  {"decimal", Alignment::kDecimal}};
// kNone has no word here, so --merge=none is refused; leaving the option out gives it.
constexpr std::pair<std::string_view, MergeMode> kMergeModes[] = {
    {"vertical", MergeMode::kVertical}, {"hierarchical", MergeMode::kHierarchical}};

// Applies one option to `options`; returns a usage error message or "".
std::string Apply(int opt, std::string_view arg, Options& options) {
  auto invalid = [&](std::string_view name, std::string_view what = {}) {
    return "invalid " + std::string(name) + " '" + std::string(arg) + "'" +
           (what.empty() ? "" : " (" + std::string(what) + ")");
  };
  switch (opt) {
    case 'd': {
      // A tab is hard to type: '\t' and "tab" name it.
      const std::string_view delimiter = arg == "\\t" || arg == "tab" ? "\t" : arg;
      // A quote and the line ends already structure quoted input, so they cannot separate fields
      // as well. An empty value fails in OneCharacter.
      if (!OneCharacter(delimiter) || delimiter == "\"" || delimiter == "\n" || delimiter == "\r") {
        return invalid("delimiter", "one character other than a quote or a line end");
      }
      options.format = InputFormat::kDelimited;
      options.delimiter = std::string(delimiter);
      return {};
    }
    case 't': options.format = InputFormat::kTsv; return {};
    case 'W': options.format = InputFormat::kBlanks; return {};
    case kSkipComments:
      // ParseOptions passes a missing value as "", so optarg itself tells a bare --skip-comments,
      // which gets '#', from --skip-comments=, which stays empty and is refused below.
      if (arg.empty() && optarg == nullptr) arg = "#";
      if (!OneCharacter(arg) || arg == "\n" || arg == "\r") {
        return invalid("comment character", "one character");
      }
      options.comment = std::string(arg);
      return {};
    case kMaxFieldSize:
      if (auto size = ParseSize(arg)) {
        options.max_field_size = *size;
        return {};
      }
      return invalid("size", "bytes, or with K, M or G; at most 2G");
    case kJsonl: options.format = InputFormat::kJsonLines; return {};
    case kNoHeader: options.header = false; return {};
    case kStrict: options.strict = true; return {};
    case kStyle:
      if (auto style = StyleByName(std::string(arg))) {
        options.style = *style;
        return {};
      }
      return invalid("style", "see --list-styles");
    case 'w':
      if (auto width = ParseCount(arg, 0, 100000)) {
        options.width = static_cast<int>(*width);
        return {};
      }
      return invalid("width", "a number of columns, 0 for none");
    case kWrap:
      if (auto mode = Lookup(arg, kWrapModes)) {
        options.wrap = *mode;
        return {};
      }
      return invalid("wrap mode", "normal, break, truncate or none");
    case kAlign: {
      // The last '=' splits, so a column name may contain one: "a=b=right" aligns column "a=b".
      // Without any '=' the lookup is skipped, because eq + 1 would wrap to 0 and a bare "right"
      // would pass.
      const std::size_t eq = arg.rfind('=');
      const auto alignment =
          eq == std::string_view::npos ? std::nullopt : Lookup(arg.substr(eq + 1), kAlignments);
      if (!alignment || eq == 0) return invalid("alignment", "COLUMN=left|right|center|decimal");
      options.aligns.push_back({{std::string(arg.substr(0, eq))}, *alignment});
      return {};
    }
    case 'n': options.number = true; return {};
    case 'c':
      options.columns = ParseColumnList(arg);
      // Empty columns in Options mean all of them, so without this error "a,,b" would show every
      // column.
      if (options.columns.empty()) return invalid("column list", "names or numbers, by commas");
      return {};
    case kHead:
      if (auto head = ParseCount(arg, 0, LLONG_MAX)) {
        options.head = *head;
        return {};
      }
      return invalid("row count");
    case kMerge: {
      // The first '=' splits here, since the mode comes first and the column names may hold more:
      // "vertical=a,b" gives kVertical with columns a and b. Without '=' the whole value is the
      // mode.
      const std::size_t eq = arg.find('=');
      const auto mode = Lookup(arg.substr(0, eq), kMergeModes);
      if (!mode) return invalid("merge mode", "vertical or hierarchical, optionally =COLUMNS");
      options.merge = *mode;
      // Drops the columns of an earlier --merge, so a later one without a list merges every
      // column.
      options.merge_columns.clear();
      if (eq != std::string_view::npos) {
        options.merge_columns = ParseColumnList(arg.substr(eq + 1));
        if (options.merge_columns.empty()) return invalid("merge columns");
      }
      return {};
    }
    case kCaption: options.caption = std::string(arg); return {};
    case 'x': options.expanded = true; return {};
    case kGraphemes: options.graphemes = true; return {};
    case kStream: options.stream = true; return {};
    case kBatch: options.batch = true; return {};
    case kSniff:
      if (auto sniff = ParseCount(arg, 1, 10000000)) {
        options.sniff = static_cast<int>(*sniff);
        return {};
      }
      return invalid("sniff row count", "1 or more");
    default: return "internal error: unhandled option";
  }
}

// The long name of an option that chooses the input form, or null.
const char* FormOption(int opt) {
  // Long names are returned for short options too: -d ';' -t is reported as --delimiter and --tsv.
  // A new input form must be added here, or it would silently override an earlier one.
  switch (opt) {
    case 'd': return "--delimiter";
    case 't': return "--tsv";
    case 'W': return "--whitespace";
    case kJsonl: return "--jsonl";
    default: return nullptr;
  }
}

// getopt's message for a long option that abbreviates several, or "".
std::string Ambiguity(std::string_view given) {
  if (given.rfind("--", 0) != 0) return {};
  // Without '=' find returns npos, and npos - 2 still reaches past the end, so the whole rest is
  // the name.
  const std::string_view name = given.substr(2, given.find('=') - 2);
  std::string possibilities;
  int count = 0;
  for (const option& o : kLongOptions) {
    if (o.name == nullptr) break;
    const std::string_view long_name(o.name);
    if (long_name == name) return {};
    if (long_name.substr(0, name.size()) == name) {
      possibilities += " '--" + std::string(long_name) + "'";
      ++count;
    }
  }
  // "--he" matches head and help and is reported; with one match or none the caller uses another
  // message.
  if (count < 2) return {};
  return "option '--" + std::string(name) + "' is ambiguous; possibilities:" + possibilities;
}

}  // namespace

// Tries a number first, then the names in ascending style order. A number out of range, such as 0,
// falls through to the names.
std::optional<int> StyleByName(const std::string& value) {
  if (auto number = ParseCount(value, 1, renderer::kStyleCount)) return static_cast<int>(*number);
  for (int style = 1; style <= renderer::kStyleCount; ++style) {
    if (!value.empty() && renderer::Style(style).Name() == value) return style;
  }
  return std::nullopt;
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  // getopt_long permutes and keeps its place in globals; it gets its own
  // copy of the arguments and a fresh start on every call.
  std::vector<std::string> storage = args;
  std::vector<char*> argv;
  // The pointers reach into storage, so it must not change or grow once they are taken.
  for (std::string& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());
  // 0 rather than 1 makes GNU getopt reset its inner state too, such as its place in a bundle like
  // -tn.
  optind = 0;
  opterr = 0;
  auto fail = [&](std::string message) {
    parsed.action = Action::kUsageError;
    parsed.error = std::move(message);
    return parsed;
  };
  int opt;
  int long_index = -1;
  const char* form_option = nullptr;  // the option that chose the input form
  while ((opt = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, &long_index)) != -1) {
    // The text of the option as given, for messages: argv[optind - 1] holds
    // it unless its value was a separate argument.
    const std::string given = argv[optind - 1] != nullptr ? argv[optind - 1] : "";
    if (opt == '?') {
      // optopt holds the letter of an unknown short option, 0 for an unknown or ambiguous long
      // one, and the option's own code for a long one given a value it does not take. That code
      // may be a letter, 't' for --tsv=x, so the "--" test is needed to tell the cases apart.
      if (optopt != 0 && optopt < 256 && given.rfind("--", 0) != 0) {
        return fail(std::string("invalid option -- '") + char(optopt) + "'");
      }
      if (optopt != 0) return fail("option '" + given + "' doesn't allow an argument");
      if (std::string ambiguous = Ambiguity(given); !ambiguous.empty()) return fail(ambiguous);
      return fail("unrecognized option '" + given + "'");
    }
    if (opt == ':') {
      if (optopt != 0 && optopt < 256 && given.rfind("--", 0) != 0) {
        return fail(std::string("option requires an argument -- '") + char(optopt) + "'");
      }
      return fail("option '" + given + "' requires an argument");
    }
    // Returns at once, so nothing after --help is checked, while a mistake before it has already
    // been reported. --list-styles below goes on parsing instead, and a later --help replaces it.
    if (opt == 'h') {
      parsed.action = Action::kHelp;
      return parsed;
    }
    if (opt == kVersion) {
      parsed.action = Action::kVersion;
      return parsed;
    }
    if (opt == kListStyles) {
      parsed.action = Action::kListStyles;
      continue;
    }
    if (const char* form = FormOption(opt)) {
      // Repeating one form is allowed: after -d ';' -d '|' the later delimiter stays.
      if (form_option != nullptr && std::string_view(form) != form_option) {
        return fail(std::string(form_option) + " and " + form + " cannot be used together");
      }
      form_option = form;
    }
    if (std::string message = Apply(opt, optarg != nullptr ? optarg : "", parsed.options);
        !message.empty()) {
      return fail(message);
    }
  }
  // getopt_long has moved the operands behind the options by now, so files and options may be
  // mixed on the command line.
  for (int i = optind; i < argc; ++i) parsed.options.files.push_back(argv[i]);
  const Options& o = parsed.options;
  // Checked after the loop, so the order of options does not matter and the final values count:
  // --style=markdown followed by --style=ascii allows --merge.
  if (o.expanded && o.merge != MergeMode::kNone) {
    return fail("--expanded and --merge cannot be used together");
  }
  // Markdown has no merged cells: a merge would blank the values it covers.
  if (o.merge != MergeMode::kNone && o.style == renderer::kMarkdownStyle) {
    return fail("--merge cannot be used with markdown");
  }
  if (o.stream && o.batch) return fail("--stream and --batch cannot be used together");
  // Only an explicit --jsonl sets this format; a file named a.jsonl leaves kAuto, and --strict
  // passes here.
  if (o.strict && o.format == InputFormat::kJsonLines) {
    return fail("--strict and --jsonl cannot be used together");
  }
  return parsed;
}

// Limits and defaults are written out by hand (styles 1-44, 64M, 1000 rows), so a change to
// Options or to the ranges in Apply has to be repeated here.
std::string HelpText() {
  return R"(Usage: moravel-table [OPTION]... [FILE]...
Draw CSV, TSV or JSON Lines as a text table. With no FILE, or when FILE
is -, read standard input. Gzip-compressed input is read as it is.
Each FILE is drawn as a table of its own; after a FILE that cannot be
read or drawn the others still are, and the exit status is 1.

Input:
  -d, --delimiter=CHAR   fields separated by CHAR (any one character;
                         '\t' or tab for a tab), quoted as in CSV
  -t, --tsv              tab-separated values (no quoting)
  -W, --whitespace       fields separated by runs of spaces and tabs
                         (no quoting), as column -t splits
      --jsonl            JSON Lines: one object per line
                         (default: by extension .csv .tsv .jsonl .ndjson,
                         else CSV)
      --no-header        the first row is data, not the header
      --strict           a row whose field count differs from the
                         header's is an error
      --skip-comments[=CHAR]  skip lines that begin with CHAR (default #)
      --max-field-size=SIZE  refuse a field, row or line longer than SIZE
                         bytes (K, M, G suffixes; default 64M, at most 2G)

Layout:
      --style=NAME|N     border style, by name or number 1-44
                         (default light; markdown draws GitHub Markdown)
      --list-styles      draw a sample of each style and exit
  -w, --width=N          fit the table in N columns (0: no limit; default:
                         the terminal's width when output is a terminal)
      --wrap=MODE        how text too wide for its column is fitted:
                         normal (at spaces), break, truncate, none
      --align=COL=A      align column COL left, right, center or decimal
                         (numbers on their decimal point; repeatable;
                         columns of numbers are decimal-aligned by default)
  -n, --number           add a column of row numbers
  -c, --columns=LIST     show only these columns, in this order (names or
                         1-based numbers, separated by commas)
      --head=N           draw only the first N rows
      --merge=MODE[=COLS]  merge equal neighbouring cells: vertical or
                         hierarchical, in COLS (default: every column)
      --caption=TEXT     print TEXT under the table
  -x, --expanded         one block per record: names left, values right
      --graphemes        count an emoji sequence or a flag 2 columns, as
                         tmux and terminals with grapheme clustering (mode
                         2027) draw it (also MORAVEL_GRAPHEMES=1; default:
                         the sum of its characters, as other terminals)

Streaming:
      --stream           draw rows as they are read (the default when the
                         input is not a regular file); the program ends
                         when its output is closed
      --batch            read all rows before drawing, even from a pipe
      --sniff=N          lay a stream out by its first N rows
                         (default 1000)

  -h, --help             show this help and exit
      --version          show the version and exit

Options that contradict each other are refused: two input forms, --stream
with --batch, --expanded with --merge, --strict with --jsonl.

Exit status: 0 on success (also when the reader of the output goes away),
1 for bad input, an unreadable file, running out of memory or an output
failure, 2 for a usage error.
)";
}

}  // namespace moravel::cli
