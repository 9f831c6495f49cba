#include "moravel/text/inert.h"

#include "moravel/text/escape_internal.h"
#include "moravel/text/utf8.h"

namespace moravel::table::text {
namespace {

// A run of bytes that Inert replaces, and what it writes instead.
struct Offender {
  std::size_t at = std::string_view::npos;  // npos: none left
  std::size_t size = 0;                     // bytes replaced
  char32_t replacement = 0;
};

// Finds the first offender at or after `pos`. `matcher` must have seen only
// positions before `pos` of this text.
Offender NextOffender(std::string_view text, std::size_t pos, internal::EscapeMatcher& matcher) {
  const std::size_t n = text.size();
  while (pos < n) {
    pos += PrintablePrefix(text.substr(pos));
    if (pos >= n) break;
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b == '\t' || b == '\n') {
      ++pos;
    } else if (b == static_cast<unsigned char>(internal::kEsc)) {
      // Only colour and links pass; any other sequence is shown from its
      // ESC on.
      const std::size_t end = matcher.End(text, pos);
      if (end == std::string_view::npos || !internal::PassesThrough(text.substr(pos, end - pos))) {
        return {pos, 1, ControlPicture(b)};
      }
      pos = end;
    } else if (b == '\r' && pos + 1 < n && text[pos + 1] == '\n') {
      return {pos, 2, U'\n'};
    } else if (b < 0x80) {
      return {pos, 1, ControlPicture(b)};
    } else {
      const Decoded d = DecodeUtf8(text, pos);
      if (!d.valid) return {pos, 1, kReplacementChar};
      if (d.cp <= 0x9F) return {pos, d.size, ControlPicture(d.cp)};
      pos += d.size;
    }
  }
  return {};
}

}  // namespace

char32_t ControlPicture(char32_t cp) {
  if (cp < 0x20) return U'\u2400' + cp;
  if (cp == 0x7F) return U'\u2421';
  if (cp >= 0x80 && cp <= 0x9F) return kReplacementChar;
  return cp;
}

bool IsInert(std::string_view text) {
  internal::EscapeMatcher matcher;
  return NextOffender(text, 0, matcher).at == std::string_view::npos;
}

std::string Inert(std::string_view text) {
  internal::EscapeMatcher matcher;
  Offender next = NextOffender(text, 0, matcher);
  if (next.at == std::string_view::npos) return std::string(text);
  std::string out;
  // A replaced byte grows to three; room for a few of them.
  out.reserve(text.size() + 16);
  std::size_t copied = 0;
  while (next.at != std::string_view::npos) {
    out.append(text.substr(copied, next.at - copied));
    AppendUtf8(next.replacement, out);
    copied = next.at + next.size;
    next = NextOffender(text, copied, matcher);
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace moravel::table::text
