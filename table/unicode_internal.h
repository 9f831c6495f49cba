// Small Unicode helpers of the table engine's text functions.
//
// Internal to table/; do not include from other folders.
#ifndef MORAVEL_TABLE_UNICODE_INTERNAL_H_
#define MORAVEL_TABLE_UNICODE_INTERNAL_H_

#include <string>
#include <string_view>

namespace moravel::table::internal {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// True for the characters with the Unicode White_Space property.
constexpr bool IsWhiteSpace(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the code point at the start of `text` (not empty). Returns it and
// its length in bytes; an ill-formed sequence gives U+FFFD, one byte, and
// `valid` false.
struct Decoded {
  char32_t cp = kReplacementChar;
  int size = 1;
  bool valid = false;
};
Decoded DecodeFirst(std::string_view text);

// Decodes the code point that ends `text` (not empty), like DecodeFirst.
Decoded DecodeLast(std::string_view text);

// Appends the UTF-8 form of `cp` to `out`.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_UNICODE_INTERNAL_H_
