// Flags: the command line of the quote tool.
//
// The one option is the boolean switch `author`. It is written with one or
// two hyphens (-author, --author); a value is given only in the joined form
// -author=value with value one of 1, 0, t, f, T, F, true, false, TRUE, FALSE,
// True, False. Parsing stops at the first argument that does not begin with
// a hyphen, at a lone "-" and after "--"; later arguments are ignored.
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

namespace moravel::app {

struct FlagsResult {
  bool author = false;
  // Set when parsing ends the run: 0 after -h or -help, 2 after an error.
  std::optional<int> exit_status{};
  // What goes to standard error: the message (if any) and the usage text.
  std::string error_output{};
};

// Parses `args` (the arguments after the program path). `program` is the
// program path as invoked, shown in the usage text.
FlagsResult ParseFlags(std::string_view program, const std::vector<std::string_view>& args);

// The usage text: "Usage of <program>:", then the option line and its
// (empty) description line, each ending in a line feed.
std::string UsageText(std::string_view program);

}  // namespace moravel::app

#endif  // MORAVEL_APP_FLAGS_H_
