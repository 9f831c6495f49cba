// Flags: the command line of the quote tool.
//
// Options are written with one or two hyphens (-author, --author). The switch
// `author` takes a value only in the joined form -author=value, value one of
// 1, 0, t, f, T, F, true, false, TRUE, FALSE, True, False. The other options
// take a value, joined (-format=csv) or as the next argument (-format csv),
// which is taken whatever it is, even when it begins with a hyphen. Each
// value is checked and read once, here. Parsing stops at the first argument
// that does not begin with a hyphen, at a lone "-" and after "--"; later
// arguments are ignored. An option given twice keeps its last value.
//
// Errors end the run with status 2, one message line and the usage text on
// standard error:
//   flag provided but not defined: -x
//   bad flag syntax: ---x
//   invalid boolean value "yes" for -author: parse error
//   flag needs an argument: -format
//   invalid value "xml" for flag -format: <why>
// -h and -help (not defined as options) print the usage text and end the run
// with status 0.
//
// Example:
//   FlagsResult r = ParseFlags("moravel", {"-author", "false"});
//   // r.author == true: "false" is the first non-option and ends parsing.
#ifndef MORAVEL_APP_FLAGS_H_
#define MORAVEL_APP_FLAGS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/decimal.h"

namespace moravel::app {

// How the quotes are written (-format).
enum class Format { kTable, kCsv, kJson, kMarkdown };

struct FlagsResult {
  bool author = false;
  // -currency: the list's entries in order, spaces around each removed,
  // never empty once given; empty means every currency.
  std::vector<std::string> currencies{};
  // -amount: the number of foreign units the prices are for, above 0; unset
  // means the bank's prices (per 100 units) as sent.
  std::optional<Decimal> amount{};
  Format format = Format::kTable;
  // -style: the border style, a number from 1 to 44 (glyphs.h).
  int style = 1;
  // Set when parsing ends the run: 0 after -h or -help, 2 after an error.
  std::optional<int> exit_status{};
  // What goes to standard error: the message (if any) and the usage text.
  std::string error_output{};
};

// Parses `args` (the arguments after the program path). `program` is the
// program path as invoked, shown in the usage text.
FlagsResult ParseFlags(std::string_view program, const std::vector<std::string_view>& args);

// The usage text: "Usage of <program>:", then per option, in name order, a
// line with two spaces, the option and the name of its value, and a line
// with four spaces, a tab and a one-line description; each line ends in a
// line feed.
std::string UsageText(std::string_view program);

}  // namespace moravel::app

#endif  // MORAVEL_APP_FLAGS_H_
