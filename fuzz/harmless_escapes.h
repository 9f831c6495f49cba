// The fuzz targets' own reading of which escape sequences may reach a
// terminal, kept apart from the text layer's matcher so that it checks it.
#ifndef MORAVEL_FUZZ_HARMLESS_ESCAPES_H_
#define MORAVEL_FUZZ_HARMLESS_ESCAPES_H_

#include <cstddef>
#include <string_view>

namespace moravel::fuzz {

// Whether every ESC of `s` begins a harmless sequence: SGR ("ESC [", digits,
// ";" and ":", "m") or an OSC 8 hyperlink ("ESC ] 8 ;" printable ASCII with
// a second ";", ended by BEL or ESC "\"). Read here byte by byte, apart from
// the text layer's own matcher.
inline bool OnlyHarmlessEscapes(std::string_view s) {
  for (std::size_t esc = s.find('\x1b'); esc != std::string_view::npos; esc = s.find('\x1b', esc)) {
    const std::string_view rest = s.substr(esc);
    if (rest.starts_with("\x1b[")) {
      const std::size_t m = rest.find_first_not_of("0123456789;:", 2);
      if (m == std::string_view::npos || rest[m] != 'm') return false;
      esc += m + 1;
    } else if (rest.starts_with("\x1b]8;")) {
      std::size_t k = 4;
      while (k < rest.size() && rest[k] >= 0x20 && rest[k] <= 0x7E) ++k;
      if (rest.substr(4, k - 4).find(';') == std::string_view::npos) return false;
      if (rest.substr(k).starts_with("\x07")) {
        esc += k + 1;
      } else if (rest.substr(k).starts_with("\x1b\\")) {
        esc += k + 2;
      } else {
        return false;
      }
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace moravel::fuzz

#endif  // MORAVEL_FUZZ_HARMLESS_ESCAPES_H_
