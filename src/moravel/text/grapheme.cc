/*
 * Finds cluster boundaries by decoding UTF-8 one code point at a time and asking utf8proc about
 * each neighbouring pair, with a shortcut for plain ASCII.
 */
#include "moravel/text/grapheme.h"

#include <utf8proc.h>

#include "moravel/text/utf8.h"

namespace moravel::table::text::internal {

bool GraphemeBreak(char32_t prev, char32_t next, std::int32_t* state) {
  return utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prev),
                                          static_cast<utf8proc_int32_t>(next), state);
}

std::size_t NextGraphemeEnd(std::string_view text, std::size_t pos) {
  Decoded prev = DecodeUtf8(text, pos);
  std::size_t end = pos + prev.size;
  // Two ASCII characters other than CR are always split, and almost all text
  // goes through here.
  if (end < text.size() && prev.cp < 0x80 && prev.cp != '\r' &&
      static_cast<unsigned char>(text[end]) < 0x80) {
    return end;
  }
  // `pos` starts a cluster, so no earlier context is needed; the state then lives until this
  // cluster ends.
  std::int32_t state = 0;
  while (end < text.size()) {
    const Decoded next = DecodeUtf8(text, end);
    if (GraphemeBreak(prev.cp, next.cp, &state)) break;
    end += next.size;
    prev = next;
  }
  // Without a boundary, the cluster ends with the text.
  return end;
}

}  // namespace moravel::table::text::internal
