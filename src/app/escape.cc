#include "app/escape.h"

#include <utf8proc.h>

#include <cstdint>

#include "app/utf8_internal.h"
#include "moravel/text/utf8.h"

namespace moravel::app {
namespace {

using internal::DecodeRune;

// Printable: a letter, mark, number, punctuation or symbol, or the ASCII
// space; every other separator, control, format, private-use, surrogate and
// unassigned code point is not.
bool IsPrint(std::int32_t cp) {
  if (cp < 0x80) return cp >= 0x20 && cp < 0x7f;
  switch (utf8proc_category(cp)) {
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP: return false;
    default: return true;
  }
}

bool IsControl(std::int32_t cp) { return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f); }

// A byte that is not part of valid UTF-8 and that an 8-bit terminal reads as
// a C1 control.
bool IsLoneC1Byte(unsigned char byte) { return byte >= 0x80 && byte <= 0x9f; }

void AppendHex(std::string& out, std::uint32_t value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xf];
}

// Appends the escape of a code point that is not printed as it is.
void AppendEscape(std::string& out, std::int32_t cp) {
  switch (cp) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    default: break;
  }
  const auto value = static_cast<std::uint32_t>(cp);
  if (cp < ' ' || cp == 0x7f) {
    out += "\\x";
    AppendHex(out, value, 2);
  } else if (cp < 0x10000) {
    out += "\\u";
    AppendHex(out, value, 4);
  } else {
    out += "\\U";
    AppendHex(out, value, 8);
  }
}

void AppendByteEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  AppendHex(out, byte, 2);
}

// Copies `s`, handing each control character (C0, DEL, C1 code point) and
// each lone C1 byte to `replace(out, cp, byte)` instead; cp is -1 for a lone
// byte. Every other byte is copied as it is.
template <typename Replace>
std::string ReplaceControls(std::string_view s, Replace replace) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto [cp, len] = DecodeRune(s.substr(i));
    const auto byte = static_cast<unsigned char>(s[i]);
    if ((cp >= 0 && IsControl(cp)) || (cp < 0 && IsLoneC1Byte(byte))) {
      replace(out, cp, byte);
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  return out;
}

}  // namespace

std::string QuoteText(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    auto [cp, len] = DecodeRune(s.substr(i));
    std::string_view bytes = s.substr(i, len);
    i += len;
    if (cp < 0) {
      AppendByteEscape(out, static_cast<unsigned char>(bytes[0]));
    } else if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (IsPrint(cp)) {
      out.append(bytes);
    } else {
      AppendEscape(out, cp);
    }
  }
  out += '"';
  return out;
}

std::string EscapeControls(std::string_view s) {
  return ReplaceControls(s, [](std::string& out, std::int32_t cp, unsigned char byte) {
    cp >= 0 ? AppendEscape(out, cp) : AppendByteEscape(out, byte);
  });
}

std::string ShowControls(std::string_view s) {
  return ReplaceControls(s, [](std::string& out, std::int32_t cp, unsigned char) {
    if (cp >= 0 && cp < 0x20) {
      table::text::AppendUtf8(U'\u2400' + static_cast<char32_t>(cp), out);
    } else if (cp == 0x7f) {
      table::text::AppendUtf8(U'\u2421', out);
    } else {
      table::text::AppendUtf8(U'\ufffd', out);
    }
  });
}

}  // namespace moravel::app
