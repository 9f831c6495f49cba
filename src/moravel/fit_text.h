// Fitting one text to a room by the table's own rules, for callers that lay
// text out themselves (an expanded record view, notes under a table).
//
// The text is prepared as a table cell is: controls made visible
// (text/inert.h), tabs expanded, colours kept in their line, white space at
// the edges of each line dropped. It is then fitted to `room` display
// columns as a stream fits a cell to its fixed width (no line is wider than
// the room): WrapNormal wraps at white space, breaks a word wider than the
// room after one of `break_after`'s characters, else between characters, and
// never breaks a number (text/number.h), which is cut with "…" instead;
// WrapTruncate cuts with "…"; WrapBreak breaks anywhere, marked with "↩";
// WrapNone keeps each line whole, cut with "…" where it is wider.
//
// Example:
//   FitText("2025-11-04 09:30:00", 8, {.Wrap = WrapNormal, .BreakAfter = "-"})
//       == std::vector<std::string>{"2025-11-", "04", "09:30:00"}
#ifndef MORAVEL_TABLE_FIT_TEXT_H_
#define MORAVEL_TABLE_FIT_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

#include "moravel/config.h"

namespace moravel::table {

struct FitRule {
  int Wrap = WrapNormal;          // WrapNone, WrapNormal, WrapTruncate or WrapBreak
  std::string_view BreakAfter{};  // as ColumnWrap::BreakAfter (config.h)
};

// Returns the lines `text` is shown in within `room` columns (0 or less: no
// room, each line of the text as it is, prepared), one at least.
// Note: a single character wider than the whole room (a wide character in a
// room of 1) is shown as "…".
std::vector<std::string> FitText(std::string_view text, int room, FitRule rule = {});

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_FIT_TEXT_H_
