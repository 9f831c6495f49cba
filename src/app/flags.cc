#include "app/flags.h"

#include <array>

#include "app/escape.h"

namespace moravel::app {
namespace {

constexpr std::string_view kAuthor = "author";

std::optional<bool> ParseBool(std::string_view s) {
  static constexpr std::array<std::string_view, 6> kTrue = {"1", "t", "T", "true", "TRUE", "True"};
  static constexpr std::array<std::string_view, 6> kFalse = {"0",     "f",     "F",
                                                             "false", "FALSE", "False"};
  for (std::string_view t : kTrue) {
    if (s == t) return true;
  }
  for (std::string_view f : kFalse) {
    if (s == f) return false;
  }
  return std::nullopt;
}

}  // namespace

std::string UsageText(std::string_view program) {
  std::string out = "Usage of ";
  out += program;
  out += ":\n  -author\n    \t\n";
  return out;
}

FlagsResult ParseFlags(std::string_view program, const std::vector<std::string_view>& args) {
  FlagsResult result;
  auto fail = [&](std::string message) {
    result.exit_status = 2;
    result.error_output = std::move(message) + "\n" + UsageText(program);
    return result;
  };
  for (std::string_view arg : args) {
    if (arg.size() < 2 || arg[0] != '-') break;
    std::size_t minuses = 1;
    if (arg[1] == '-') {
      minuses = 2;
      if (arg.size() == 2) break;  // "--" ends the options
    }
    std::string_view name = arg.substr(minuses);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return fail("bad flag syntax: " + std::string(arg));
    }
    std::optional<std::string_view> value;
    if (std::size_t eq = name.find('=', 1); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name != kAuthor) {
      if (name == "help" || name == "h") {
        result.exit_status = 0;
        result.error_output = UsageText(program);
        return result;
      }
      return fail("flag provided but not defined: -" + std::string(name));
    }
    if (!value) {
      result.author = true;
      continue;
    }
    std::optional<bool> on = ParseBool(*value);
    if (!on) {
      return fail("invalid boolean value " + QuoteText(*value) + " for -" + std::string(name) +
                  ": parse error");
    }
    result.author = *on;
  }
  return result;
}

}  // namespace moravel::app
