// Temporary implementation; replaced by the full display-width rules.
#include "table/text/width.h"

#include <utf8proc.h>

namespace moravel::table::text {

int Width(std::string_view text) {
  int total = 0;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    // An undecodable byte counts as U+FFFD and is stepped over alone, which keeps the loop
    // advancing.
    if (n <= 0) { n = 1; cp = 0xFFFD; }
    int w = utf8proc_charwidth(cp);
    total += w < 0 ? 0 : w;
    p += n;
    left -= n;
  }
  return total;
}

std::string Truncate(std::string_view text, int max_width, std::string_view suffix) {
  if (max_width < 0) return {};
  if (Width(text) <= max_width) return std::string(text);
  std::string out;
  // The suffix's columns are set aside first: "abcdef" at 4 with ".." leaves 2, giving "ab..".
  int budget = max_width - Width(suffix);
  int kept = 0;
  size_t i = 0;
  while (i < text.size()) {
    // Takes the lead byte with its continuation bytes, so a cut never splits a character: "美元" at
    // 3 without suffix keeps "美", as the second would reach 4.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    int w = Width(text.substr(i, n));
    if (kept + w > budget) break;
    out.append(text.substr(i, n));
    kept += w;
    i += n;
  }
  out.append(suffix);
  return out;
}

}  // namespace moravel::table::text
