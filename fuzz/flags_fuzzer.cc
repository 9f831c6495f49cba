// Fuzzes the option parser against the outcomes of the command line as the
// tool documents them (app/flags.h): the switch, the exit status and every
// byte written to standard error. Arguments are the input split at NUL bytes;
// the first is the program path.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/escape.h"
#include "app/flags.h"
#include "moravel/text/utf8.h"

namespace {

using moravel::app::FlagsResult;

// The outcome the documented rules give, written apart from the parser.
FlagsResult Expected(std::string_view program, const std::vector<std::string_view>& args) {
  const std::string usage = "Usage of " + std::string(program) + ":\n  -author\n    \t\n";
  FlagsResult out;
  for (std::string_view arg : args) {
    if (arg.size() < 2 || arg[0] != '-') break;  // an operand or a lone "-"
    std::size_t hyphens = 1;
    if (arg[1] == '-') {
      if (arg.size() == 2) break;  // "--"
      hyphens = 2;
    }
    std::string_view name = arg.substr(hyphens);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return {.exit_status = 2,
              .error_output = "bad flag syntax: " + std::string(arg) + "\n" + usage};
    }
    std::optional<std::string_view> value;
    if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name == "author") {
      if (!value) {
        out.author = true;
        continue;
      }
      static constexpr std::string_view kTrue[] = {"1", "t", "T", "true", "TRUE", "True"};
      static constexpr std::string_view kFalse[] = {"0", "f", "F", "false", "FALSE", "False"};
      if (std::find(std::begin(kTrue), std::end(kTrue), *value) != std::end(kTrue)) {
        out.author = true;
      } else if (std::find(std::begin(kFalse), std::end(kFalse), *value) != std::end(kFalse)) {
        out.author = false;
      } else {
        return {.exit_status = 2,
                .error_output = "invalid boolean value " + moravel::app::QuoteText(*value) +
                                " for -author: parse error\n" + usage};
      }
      continue;
    }
    if (name == "h" || name == "help") return {.exit_status = 0, .error_output = usage};
    return {.exit_status = 2,
            .error_output = "flag provided but not defined: -" + std::string(name) + "\n" + usage};
  }
  return out;
}

// QuoteText's form: quoted, valid UTF-8, and no control character (C0, DEL, C1)
// left raw inside.
void CheckQuoted(std::string_view q) {
  if (q.size() < 2 || q.front() != '"' || q.back() != '"') __builtin_trap();
  for (std::size_t i = 0; i < q.size();) {
    const moravel::table::text::Decoded d = moravel::table::text::DecodeUtf8(q, i);
    if (!d.valid || d.cp < 0x20 || (d.cp >= 0x7F && d.cp <= 0x9F)) __builtin_trap();
    i += d.size;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t nul = input.find('\0', start);
    parts.push_back(input.substr(start, nul == std::string_view::npos ? nul : nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  const std::string_view program = parts.front();
  const std::vector<std::string_view> args(parts.begin() + 1, parts.end());

  const FlagsResult got = moravel::app::ParseFlags(program, args);
  const FlagsResult want = Expected(program, args);
  if (got.exit_status != want.exit_status || got.error_output != want.error_output) {
    __builtin_trap();
  }
  if (!want.exit_status && got.author != want.author) __builtin_trap();
  for (std::string_view arg : args) CheckQuoted(moravel::app::QuoteText(arg));
  return 0;
}
