// White space: the characters with the Unicode White_Space property.
#ifndef MORAVEL_TABLE_TEXT_WHITE_SPACE_H_
#define MORAVEL_TABLE_TEXT_WHITE_SPACE_H_

#include <string_view>

#include "moravel/text/unicode_tables.h"
#include "moravel/text/utf8.h"

namespace moravel::table::text {

// Returns whether `cp` has the White_Space property (tab, line feed, vertical
// tab, form feed, carriage return, space, U+0085, U+00A0, U+1680, U+2000 to
// U+200A, U+2028, U+2029, U+202F, U+205F, U+3000), from the generated tables.
inline bool IsWhiteSpace(char32_t cp) { return internal::IsWhiteSpace(cp); }

namespace internal {

// Whether a sequence led by `lead` (0x80 and up; for a byte that cannot lead
// one the answer may be true, and decoding settles it) may encode white space:
// false once the least code point it can encode lies past the last one. Most
// text past ASCII (CJK above all) is led by such bytes, and needs no decoding.
inline bool MayLeadWhiteSpace(unsigned char lead) {
  char32_t least = 0x10000;
  if (lead < 0xE0) {
    least = static_cast<char32_t>(lead & 0x1F) << 6;
  } else if (lead < 0xF0) {
    least = static_cast<char32_t>(lead & 0x0F) << 12;
  }
  return least <= kWhiteSpaceRanges[kWhiteSpaceRangeCount - 1].last;
}

}  // namespace internal

// Returns whether the first or the last character of `text` is white space
// (a malformed sequence is not).
inline bool HasEdgeWhiteSpace(std::string_view text) {
  if (text.empty()) return false;
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  if (begin[0] < 0x80
          ? IsWhiteSpace(begin[0])
          : internal::MayLeadWhiteSpace(begin[0]) && IsWhiteSpace(DecodeUtf8(begin, end).cp)) {
    return true;
  }
  if (end[-1] < 0x80) return IsWhiteSpace(end[-1]);
  return internal::MayLeadWhiteSpace(*internal::LastSequenceStart(begin, end)) &&
         IsWhiteSpace(DecodeLastUtf8(text).cp);
}

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_WHITE_SPACE_H_
