// Fit: the quote table's columns fitted to a width.
//
// A table wider than the room is drawn narrower by breaking texts into lines
// where breaking loses nothing: the currency names and the column titles
// between any two characters, the publish time at its space and after the
// hyphens of its date. The currency code and the four prices never break.
// Each column gives up room in proportion to how far it is above the
// narrowest width that keeps its unbreakable parts whole; when the room is
// below the sum of those narrowest widths, every column is at its narrowest
// and the table is wider than the room.
//
// Example:
//   std::optional<Fitted> f = FitColumns(titles, rows, 80, 1);
//   // nullopt when the table already fits; else f->widths sum, with the
//   // eight rules of one column each, to 80 (or to the narrowest width).
#ifndef MORAVEL_APP_FIT_H_
#define MORAVEL_APP_FIT_H_

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/quote_rows.h"

namespace moravel::app {

using Cells = std::array<std::string, kColumns>;

// The padding the table puts on each side of a cell, in columns.
inline constexpr int kCellPadding = 1;

struct Fitted {
  // Per column, its width with the padding.
  std::array<int, kColumns> widths{};
  // The texts broken into lines (joined by line feeds) that fit the widths.
  Cells titles{};
  std::vector<Cells> rows{};
};

// Fits the table of `titles` and `rows` into `width` columns with the rules
// between and around the columns `rule_width` columns wide. Returns nullopt
// when the table is not wider than `width`.
// Note: a row's cells must hold no line feed or other control character.
std::optional<Fitted> FitColumns(const Cells& titles, const std::vector<Cells>& rows, int width,
                                 int rule_width);

}  // namespace moravel::app

#endif  // MORAVEL_APP_FIT_H_
