/*
 * Decodes one code point from either end of a text and encodes one back, using utf8proc for the
 * multi-byte forms. DecodeLast finds a possible start and leaves the checking to DecodeFirst.
 */
#include "table/unicode_internal.h"

#include <utf8proc.h>

namespace moravel::table::internal {

Decoded DecodeFirst(std::string_view text) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 < 0x80) return {b0, 1, true};
  utf8proc_int32_t cp = 0;
  const utf8proc_ssize_t n =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                       static_cast<utf8proc_ssize_t>(text.size() < 4 ? text.size() : 4), &cp);
  // The default Decoded is U+FFFD with size 1, so a caller can step over the bad byte.
  if (n <= 0) return {};
  return {static_cast<char32_t>(cp), static_cast<int>(n), true};
}

Decoded DecodeLast(std::string_view text) {
  const auto last = static_cast<unsigned char>(text.back());
  if (last < 0x80) return {last, 1, true};
  // Step back over at most three continuation bytes to a lead byte.
  std::size_t start = text.size() - 1;
  for (int k = 0; k < 3 && start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80;
       ++k) {
    --start;
  }
  const Decoded d = DecodeFirst(text.substr(start));
  // The sequence must end exactly at the end of the text. For C3 A9 A9 the lead byte decodes to
  // two bytes of three, so the last byte is reported as invalid.
  if (d.valid && start + static_cast<std::size_t>(d.size) == text.size()) return d;
  return {};
}

void AppendUtf8(std::string& out, char32_t cp) {
  utf8proc_uint8_t buf[4];
  // The length is 0 for a value above U+10FFFF, and then nothing is appended.
  const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cp), buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

}  // namespace moravel::table::internal
