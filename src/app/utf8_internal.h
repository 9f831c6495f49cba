// UTF-8 decoding shared by the quote tool's text handling; do not include
// from other folders.
#ifndef MORAVEL_APP_UTF8_INTERNAL_H_
#define MORAVEL_APP_UTF8_INTERNAL_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "moravel/text/utf8.h"

namespace moravel::app::internal {

// Decodes the sequence at the front of `s` (not empty); returns the code
// point and its length in bytes, or -1 and 1 for a byte that does not start
// a well-formed sequence (overlong forms, surrogates, values above U+10FFFF
// and truncated sequences included).
inline std::pair<std::int32_t, std::size_t> DecodeRune(std::string_view s) {
  const table::text::Decoded d = table::text::DecodeUtf8(s, 0);
  if (!d.valid) return {-1, 1};
  return {static_cast<std::int32_t>(d.cp), d.size};
}

}  // namespace moravel::app::internal

#endif  // MORAVEL_APP_UTF8_INTERNAL_H_
