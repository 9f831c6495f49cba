// Internals of escape sequence recognition, shared by width, truncation and
// wrapping.
//
// Internal to moravel/text; do not include from other folders.
#ifndef MORAVEL_TABLE_TEXT_ESCAPE_INTERNAL_H_
#define MORAVEL_TABLE_TEXT_ESCAPE_INTERNAL_H_

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace moravel::table::text::internal {

inline constexpr char kEsc = '\x1b';

// Finds the recognised sequences (escape.h) of one text, left to right.
class EscapeMatcher {
 public:
  // Returns one past the end of the sequence whose ESC is at `pos`, or npos
  // when no sequence begins there.
  // Note: calls on one matcher must be for one text, in ascending `pos`
  // order; the matcher remembers how far an OSC found no end, which keeps a
  // text full of "ESC ]" linear.
  std::size_t End(std::string_view text, std::size_t pos);

 private:
  std::size_t osc_fail_before_ = 0;
};

// Returns whether `seq`, a recognised sequence, is SGR (colours and
// attributes): "ESC [", parameters of digits, ";" and ":" only, "m".
inline bool IsSgr(std::string_view seq) {
  if (seq.size() < 3 || seq[1] != '[' || seq.back() != 'm') return false;
  return std::all_of(seq.begin() + 2, seq.end() - 1,
                     [](char c) { return (c >= '0' && c <= '9') || c == ';' || c == ':'; });
}

// Returns whether `seq`, a recognised sequence, is an OSC 8 hyperlink:
// "ESC ] 8 ;" and a body of printable ASCII (its parameters, ";" and the
// URI) up to the BEL or ESC "\" that ends it.
inline bool IsHyperlink(std::string_view seq) {
  if (!seq.starts_with("\x1b]8;")) return false;
  const std::size_t end = seq.back() == '\x07' ? seq.size() - 1 : seq.size() - 2;
  if (end < 4) return false;
  const std::string_view body = seq.substr(4, end - 4);  // "params;URI"
  return body.find(';') != std::string_view::npos &&
         std::all_of(body.begin(), body.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Returns whether `seq`, a recognised sequence, may reach a terminal as it
// is: it colours text or links it, and does nothing else (inert.h).
inline bool PassesThrough(std::string_view seq) { return IsSgr(seq) || IsHyperlink(seq); }

}  // namespace moravel::table::text::internal

#endif  // MORAVEL_TABLE_TEXT_ESCAPE_INTERNAL_H_
