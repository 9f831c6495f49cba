/*
 * Turns the command-line arguments into a FlagsResult, or into a usage text with an exit status.
 * ParseFlags walks the arguments in order, splits each into a name and an optional value, and
 * looks the name up in one option table that UsageText also prints. A table entry carries a setter
 * that checks the value and stores it in the shared result, and a null setter marks the switch.
 * The first refused argument ends the walk, so options after it are not read.
 */
#include "app/flags.h"

#include <array>
#include <charconv>

#include "app/escape.h"
#include "moravel/renderer/glyphs.h"

namespace moravel::app {
namespace {

constexpr std::string_view kAuthor = "author";

// Matches whole words only, so "tRuE", "yes" and an empty text give nullopt, which the caller
// reports as an error rather than as false.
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

// Reads an option's value into `result`; returns why the value is refused,
// or nothing when it is taken.
using Setter = std::optional<std::string_view> (*)(std::string_view value, FlagsResult& result);

// Zero needs its own check because ParseDecimal accepts it: "0.00" parses but is not Positive,
// while "-5" already fails to parse.
std::optional<std::string_view> SetAmount(std::string_view value, FlagsResult& result) {
  std::optional<Decimal> amount = ParseDecimal(value);
  if (!amount || !amount->Positive()) return "not a positive decimal number";
  result.amount = std::move(amount);
  return std::nullopt;
}

// The new list replaces the one from an earlier -currency, so after "-currency USD -currency JPY"
// only JPY is left.
std::optional<std::string_view> SetCurrency(std::string_view value, FlagsResult& result) {
  std::vector<std::string> entries;
  // Empty entries are skipped and only outer spaces trimmed: "USD, ,JPY " gives "USD" and "JPY".
  // Without a further comma, start becomes size + 1, which ends the loop.
  for (std::size_t start = 0; start <= value.size();) {
    std::size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) comma = value.size();
    std::string_view entry = value.substr(start, comma - start);
    const std::size_t first = entry.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      entries.emplace_back(entry.substr(first, entry.find_last_not_of(' ') - first + 1));
    }
    start = comma + 1;
  }
  if (entries.empty()) return "no currency in the list";
  result.currencies = std::move(entries);
  return std::nullopt;
}

std::optional<std::string_view> SetFormat(std::string_view value, FlagsResult& result) {
  static constexpr std::pair<std::string_view, Format> kFormats[] = {
      {"table", Format::kTable},
      {"csv", Format::kCsv},
      {"json", Format::kJson},
      {"markdown", Format::kMarkdown}};
  for (const auto& [name, format] : kFormats) {
    if (value == name) {
      result.format = format;
      return std::nullopt;
    }
  }
  return "not one of table, csv, json, markdown";
}

std::optional<std::string_view> SetStyle(std::string_view value, FlagsResult& result) {
  namespace renderer = table::renderer;
  // A name is looked up first; where two numbers share a name ("light") the
  // lower one is meant.
  for (int style = 1; style <= renderer::kStyleCount; ++style) {
    if (renderer::Style(style).Name() == value) {
      result.style = style;
      return std::nullopt;
    }
  }
  int style = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, style);
  // The stop check refuses trailing characters such as "12x", and the error check refuses an empty
  // text or a number too large for int. from_chars does read a minus sign, so "-3" is caught by
  // the lower bound.
  if (error != std::errc() || stop != end || style < 1 || style > renderer::kStyleCount) {
    return "not a style number from 1 to 44 or a style name";
  }
  result.style = style;
  return std::nullopt;
}

struct OptionSpec {
  std::string_view name;
  std::string_view value_name;  // shown in the usage text; empty for the switch
  std::string_view description;
  Setter set;  // null for the switch
};

// In name order, the order of the usage text.
constexpr OptionSpec kOptions[] = {
    {"amount", "N",
     "prices for N units of the foreign currency instead of 100 (a positive decimal)", SetAmount},
    {kAuthor, "", "print the about block instead of the quotes", nullptr},
    {"currency", "LIST",
     "only the currencies whose code or Chinese name is in LIST (comma-separated)", SetCurrency},
    {"format", "FORMAT", "output format: table, csv, json or markdown (default table)", SetFormat},
    {"style", "STYLE", "border style of the table: 1 to 44 or a style name (default ascii)",
     SetStyle},
};

// The pointer goes into the constant table and stays valid. Names must match in full;
// abbreviations are not found.
const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace

std::string UsageText(std::string_view program) {
  std::string out = "Usage of ";
  out += program;
  out += ":\n";
  for (const OptionSpec& option : kOptions) {
    out += "  -";
    out += option.name;
    if (!option.value_name.empty()) {
      out += ' ';
      out += option.value_name;
    }
    out += "\n    \t";
    out += option.description;
    out += '\n';
  }
  return out;
}

FlagsResult ParseFlags(std::string_view program, const std::vector<std::string_view>& args) {
  FlagsResult result;
  // Returns a copy of the result, in which options accepted before the failure are still set.
  auto fail = [&](std::string message) {
    result.exit_status = 2;
    result.error_output = std::move(message) + "\n" + UsageText(program);
    return result;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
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
    // Splits at the first equals sign, so a value may contain more of them. "-amount=" has an
    // empty value, which differs from having none and does not take the next argument.
    if (std::size_t eq = name.find('=', 1); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const OptionSpec* option = FindOption(name);
    if (option == nullptr) {
      // Reached only for names that the table lacks, so an option added there as "h" would hide
      // this help.
      if (name == "help" || name == "h") {
        result.exit_status = 0;
        result.error_output = UsageText(program);
        return result;
      }
      return fail("flag provided but not defined: -" + std::string(name));
    }
    if (option->set == nullptr) {
      // The switch never takes the next argument: "-author false" turns it on, and "false" then
      // ends the options. Turning it off needs "-author=false".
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
      continue;
    }
    if (!value) {
      if (i + 1 == args.size()) return fail("flag needs an argument: -" + std::string(name));
      // The next argument is taken even when it starts with a minus, so "-currency -author" looks
      // for a currency named "-author".
      value = args[++i];
    }
    // Setters write to the result only after accepting the value, so a refused one leaves the
    // former setting in place.
    if (std::optional<std::string_view> refused = option->set(*value, result)) {
      return fail("invalid value " + QuoteText(*value) + " for flag -" + std::string(name) + ": " +
                  std::string(*refused));
    }
  }
  return result;
}

}  // namespace moravel::app
