// Fuzzes reply decoding: no crash, no leak, and a failure's text holds no
// raw control character, so it can go into the one-line failure report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/reply.h"
#include "moravel/text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  const moravel::app::DecodeResult result = moravel::app::DecodeGetLatestBody(json);
  if (!result.error) return 0;
  const std::string_view text = result.error.Text();
  if (text.empty()) __builtin_trap();
  for (std::size_t i = 0; i < text.size();) {
    const moravel::table::text::Decoded d = moravel::table::text::DecodeUtf8(text, i);
    if (d.cp < 0x20 || (d.cp >= 0x7F && d.cp <= 0x9F)) __builtin_trap();
    i += d.size;
  }
  return 0;
}
