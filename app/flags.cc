/*
 * Turns the command line into a FlagsResult and builds the texts that go with it. ParseFlags walks
 * the arguments from left to right until the options end; the first one it rejects makes it return
 * status 2 with a message followed by UsageText. A value that ParseBool does not know is shown in
 * that message through QuoteText, which decodes it with DecodeRune and escapes what IsPrint
 * refuses. An exit status left unset tells the caller to carry on with the run.
 */
#include "app/flags.h"

#include <utf8proc.h>

#include <array>
#include <cstdint>

#include "app/utf8_internal.h"

namespace moravel::app {
namespace {

using internal::DecodeRune;

constexpr std::string_view kAuthor = "author";

// Matches these spellings exactly, case included: "yes", "tRUE" and the empty value of "-author="
// give nullopt, which callers must keep apart from false.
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

// Printable as Go defines it: letters, marks, numbers, punctuation, symbols
// and the ASCII space.
bool IsPrint(std::int32_t cp) {
  // The ASCII space passes here, while other space separators such as U+00A0 fall under ZS below
  // and are refused.
  if (cp < 0x80) return cp >= 0x20 && cp < 0x7f;
  switch (utf8proc_category(cp)) {
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return false;
    default:
      return true;
  }
}

// Writes exactly `digits` digits, highest first and padded with zeros: value 7 with 2 digits takes
// shift 4, then 0, and gives "07".
void AppendHex(std::string& out, std::uint32_t value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xf];
}

}  // namespace

std::string QuoteText(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    auto [cp, len] = DecodeRune(s.substr(i));
    std::string_view bytes = s.substr(i, len);
    i += len;
    // DecodeRune reports a malformed byte as -1 with length 1, so one raw byte is escaped and
    // decoding resumes at the next.
    if (cp < 0) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(bytes[0]), 2);
    } else if (cp == '"' || cp == '\\') {
      // Both characters are printable, so this branch must come before the IsPrint one or they
      // would go out unescaped.
      out += '\\';
      out += static_cast<char>(cp);
    } else if (IsPrint(cp)) {
      out.append(bytes);
    } else if (cp == '\a') {
      out += "\\a";
    } else if (cp == '\b') {
      out += "\\b";
    } else if (cp == '\f') {
      out += "\\f";
    } else if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\r') {
      out += "\\r";
    } else if (cp == '\t') {
      out += "\\t";
    } else if (cp == '\v') {
      out += "\\v";
    } else if (cp < ' ' || cp == 0x7f) {
      out += "\\x";
      AppendHex(out, static_cast<std::uint32_t>(cp), 2);
    } else if (cp < 0x10000) {
      out += "\\u";
      AppendHex(out, static_cast<std::uint32_t>(cp), 4);
    } else {
      out += "\\U";
      AppendHex(out, static_cast<std::uint32_t>(cp), 8);
    }
  }
  out += '"';
  return out;
}

std::string UsageText(std::string_view program) {
  std::string out = "Usage of ";
  out += program;
  out += ":\n  -author\n    \t\n";
  return out;
}

FlagsResult ParseFlags(std::string_view program, const std::vector<std::string_view>& args) {
  FlagsResult result;
  // Leaves `result.author` as earlier arguments set it: "-author -x" returns author true with
  // status 2, so callers must check the status first.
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
    // The next argument is not taken as the value: in "-author false" the flag is on and "false"
    // then ends the options.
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
