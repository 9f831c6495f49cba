// Internals of escape sequence recognition, shared by width, truncation and
// wrapping.
//
// Internal to moravel/text; do not include from other folders.
#ifndef MORAVEL_TABLE_TEXT_ESCAPE_INTERNAL_H_
#define MORAVEL_TABLE_TEXT_ESCAPE_INTERNAL_H_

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

}  // namespace moravel::table::text::internal

#endif  // MORAVEL_TABLE_TEXT_ESCAPE_INTERNAL_H_
