// Padding lines: the texts of the lines a section's Top and Bottom padding
// add above and below its content lines, and which sections have them.
//
// Internal to the table engine: do not include from a public header.
//
// A padding line repeats its padding text across each column's width. In
// the header and the footer it is filled to the content widths, in a row to
// the row's own widths with its horizontal merges joined, so that the text
// of a merge spans its columns; a column a merge continues stays empty.
#ifndef MORAVEL_TABLE_INTERNAL_PADDING_LINES_H_
#define MORAVEL_TABLE_INTERNAL_PADDING_LINES_H_

#include <string>
#include <string_view>
#include <vector>

#include "moravel/config.h"
#include "moravel/internal/render_context.h"
#include "moravel/internal/settings.h"

namespace moravel::table::internal {

// Returns `num_cols` texts: `padding` repeated max(1, width / its width)
// times per column, a padding of no width counting as one column. So a text
// may fall short of a width the padding does not divide, and a padding wider
// than its column still appears once. A text is empty where `widths` is
// null, has no entry or a width below 1 for the column, or a horizontal
// merge continues there.
std::vector<std::string> buildPaddingLineContents(std::string_view padding, const Widths* widths,
                                                  int num_cols, const MergeMap& merges);

// Returns whether `section` draws a top padding line: when its global Top
// padding is set (a column's own Top padding draws none).
bool HasTopPadding(const CellConfig& section);

// Returns whether the section at `position` draws a bottom padding line: a
// footer when its global or any column's Bottom padding is set, header and
// rows when their global one is.
bool HasBottomPadding(Position position, const CellConfig& section);

// Returns the texts of the top padding line of the section at `position`
// (row `row` of the rows; 0 in header and footer), as buildPaddingLineContents
// fills them with the section's global Top padding.
std::vector<std::string> TopPaddingTexts(const Sections& s, const Settings& settings,
                                         Position position, int row);

// Returns the texts of the bottom padding line of the section at `position`,
// as TopPaddingTexts does with the Bottom padding. The footer's line differs:
// each column repeats its own Bottom padding (else the global one, else a
// space) and is cut or filled with spaces to the column's exact width.
std::vector<std::string> BottomPaddingTexts(const Sections& s, const Settings& settings,
                                            Position position, int row);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_PADDING_LINES_H_
