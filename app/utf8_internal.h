// UTF-8 decoding shared by the quote tool's text handling; do not include
// from other folders.
#ifndef MORAVEL_APP_UTF8_INTERNAL_H_
#define MORAVEL_APP_UTF8_INTERNAL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace moravel::app::internal {

// Decodes the sequence at the front of `s` (not empty); returns the code
// point and its length in bytes, or -1 and 1 for a byte that does not start
// a well-formed sequence (overlong forms, surrogates, values above U+10FFFF
// and truncated sequences included).
inline std::pair<std::int32_t, std::size_t> DecodeRune(std::string_view s) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  if (c < 0x80) return {c, 1};
  std::size_t len = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 0;
  if (len == 0 || c > 0xf4 || s.size() < len) return {-1, 1};
  std::int32_t cp = c & (0x7f >> len);
  for (std::size_t i = 1; i < len; ++i) {
    if ((b(i) & 0xc0) != 0x80) return {-1, 1};
    cp = (cp << 6) | (b(i) & 0x3f);
  }
  constexpr std::array<std::int32_t, 5> kMin = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return {-1, 1};
  return {cp, len};
}

}  // namespace moravel::app::internal

#endif  // MORAVEL_APP_UTF8_INTERNAL_H_
