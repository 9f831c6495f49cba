// Fuzzes the option parser against the outcomes of the command line as the
// tool documents them (app/flags.h): the options' values, the exit status
// and every byte written to standard error. Arguments are the input split at NUL bytes;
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
#include "moravel/renderer/glyphs.h"
#include "moravel/text/utf8.h"

namespace {

using moravel::app::FlagsResult;

// Reads an option's value into `out` as the documentation describes it;
// returns why it is refused, empty when it is taken.
std::string TakeValue(std::string_view name, std::string_view value, FlagsResult& out) {
  if (name == "amount") {
    // Digits with at most one point, not all zeros.
    std::size_t points = 0, digits = 0, nonzero = 0;
    for (char c : value) {
      if (c == '.') {
        ++points;
      } else if (c >= '0' && c <= '9') {
        ++digits;
        if (c != '0') ++nonzero;
      } else {
        return "not a positive decimal number";
      }
    }
    if (points > 1 || digits == 0 || nonzero == 0) return "not a positive decimal number";
    out.amount = moravel::app::ParseDecimal(value);
    return "";
  }
  if (name == "currency") {
    std::vector<std::string> entries;
    std::string entry;
    for (std::size_t i = 0; i <= value.size(); ++i) {
      if (i == value.size() || value[i] == ',') {
        const std::size_t first = entry.find_first_not_of(' ');
        if (first != std::string::npos) {
          entries.push_back(entry.substr(first, entry.find_last_not_of(' ') - first + 1));
        }
        entry.clear();
      } else {
        entry += value[i];
      }
    }
    if (entries.empty()) return "no currency in the list";
    out.currencies = entries;
    return "";
  }
  if (name == "format") {
    const std::string_view names[] = {"table", "csv", "json", "markdown"};
    const moravel::app::Format formats[] = {moravel::app::Format::kTable,
                                            moravel::app::Format::kCsv, moravel::app::Format::kJson,
                                            moravel::app::Format::kMarkdown};
    for (std::size_t i = 0; i < 4; ++i) {
      if (value == names[i]) {
        out.format = formats[i];
        return "";
      }
    }
    return "not one of table, csv, json, markdown";
  }
  // style: a catalogue name (the lowest number of a shared one), else a
  // number from 1 to 44 in decimal digits.
  for (int style = 1; style <= moravel::table::renderer::kStyleCount; ++style) {
    if (moravel::table::renderer::Style(style).Name() == value) {
      out.style = style;
      return "";
    }
  }
  long number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return "not a style number from 1 to 44 or a style name";
    number = std::min(number * 10 + (c - '0'), 1000L);
  }
  if (value.empty() || number < 1 || number > 44) {
    return "not a style number from 1 to 44 or a style name";
  }
  out.style = static_cast<int>(number);
  return "";
}

// The outcome the documented rules give, written apart from the parser.
FlagsResult Expected(std::string_view program, const std::vector<std::string_view>& args) {
  // The usage text's own wording is pinned by the parser's tests.
  const std::string usage = moravel::app::UsageText(program);
  auto fail = [&](std::string message) {
    return FlagsResult{.exit_status = 2, .error_output = message + "\n" + usage};
  };
  FlagsResult out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg.size() < 2 || arg[0] != '-') break;  // an operand or a lone "-"
    std::size_t hyphens = 1;
    if (arg[1] == '-') {
      if (arg.size() == 2) break;  // "--"
      hyphens = 2;
    }
    std::string_view name = arg.substr(hyphens);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return fail("bad flag syntax: " + std::string(arg));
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
        return fail("invalid boolean value " + moravel::app::QuoteText(*value) +
                    " for -author: parse error");
      }
      continue;
    }
    if (name == "amount" || name == "currency" || name == "format" || name == "style") {
      if (!value) {
        if (i + 1 == args.size()) return fail("flag needs an argument: -" + std::string(name));
        value = args[++i];  // taken whatever it is
      }
      const std::string refused = TakeValue(name, *value, out);
      if (!refused.empty()) {
        return fail("invalid value " + moravel::app::QuoteText(*value) + " for flag -" +
                    std::string(name) + ": " + refused);
      }
      continue;
    }
    if (name == "h" || name == "help") return {.exit_status = 0, .error_output = usage};
    return fail("flag provided but not defined: -" + std::string(name));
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
  if (!want.exit_status &&
      (got.author != want.author || got.currencies != want.currencies ||
       got.amount != want.amount || got.format != want.format || got.style != want.style)) {
    __builtin_trap();
  }
  for (std::string_view arg : args) CheckQuoted(moravel::app::QuoteText(arg));
  return 0;
}
