// Content limits: the widest text a cell may hold before it is fitted, from
// the width settings, the section's column maximums and the table's
// MaxWidth, less the cell's padding.
//
// Internal to the table engine: do not include from a public header.
//
// A limit is a promise made before the widths are known; the room a column
// finally gets (layout.h) may be tighter, and then the room fits the cell
// (prepare.h, fit.h).
#ifndef MORAVEL_TABLE_INTERNAL_LIMITS_H_
#define MORAVEL_TABLE_INTERNAL_LIMITS_H_

#include <vector>

#include "moravel/config.h"

namespace moravel::table::internal {

// Returns the widest text a cell of column `col` may hold, 0 for no limit:
// the first of Widths (when Constrained), the section's ColMaxWidths per
// column then global, and MaxWidth (unless the section's mode is WrapNone),
// less the padding widths.
// Note: a limit that leaves no room for text is 0, read as "no limit".
int calculateContentMaxWidth(int col, const CellConfig& section, const Config& table,
                             int pad_left_width, int pad_right_width);

// Returns the content limit of column `col` in a row of `n` cells (0: none):
// calculateContentMaxWidth with the column's padding, where MaxWidth alone
// shares the table's width evenly over the row's cells, so a row's limits
// depend on its cell count.
int ContentLimit(int col, int n, const CellConfig& section, const Config& table);

// Returns, per column 0..n-1, ContentLimit of a row of `n` cells.
std::vector<int> ContentLimits(const CellConfig& section, const Config& table, int n);

// True when no limit of any kind applies to the cells of `section`.
bool Unlimited(const CellConfig& section, const Config& table);

// What changes the content limits of a row of fewer cells than the table
// has columns, resolved once per section: where MaxWidth alone shares the
// table's width over a row's cells, every column without a limit of its
// own takes the row's share. Elsewhere the limits do not depend on the row.
struct SharedLimits {
  int max_width = 0;  // the MaxWidth shared out; 0 where no share applies
  int whole = 0;      // the limit where a share comes to 0: MaxWidth, or 0 under WrapNone
  // Per column, the width of its own (its ColMaxWidths entry), padding
  // included; 0 where it takes the share.
  std::vector<int> own{};

  // Where a share applies, returns ContentLimit of column `col` (below
  // own.size()) in a row of `n` cells, given the column's padding width.
  int Limit(int col, int n, int padding_width) const;
};
SharedLimits ResolveSharedLimits(const CellConfig& section, const Config& table, int num_cols);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_LIMITS_H_
