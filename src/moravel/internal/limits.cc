#include "moravel/internal/limits.h"

#include <algorithm>
#include <cstddef>

#include "moravel/internal/settings.h"
#include "moravel/text/width.h"

namespace moravel::table::internal {
namespace {

// MaxWidth alone shares the table's width out evenly over a row of `n`
// cells: that share replaces the section's global column maximum. Returns
// -1 where it does not apply.
int MaxWidthShare(const Config& table, int n) {
  if (table.MaxWidth > 0 && table.Widths.Global <= 0 && table.Widths.PerColumn.Empty() && n > 0) {
    return table.MaxWidth / n;
  }
  return -1;
}

int Limit(int col, const CellConfig& section, const Config& table, int global_max,
          int pad_left_width, int pad_right_width) {
  int total = 0;
  if (table.Widths.Constrained()) {
    const int* per_column = table.Widths.PerColumn.Find(col);
    if (per_column != nullptr && *per_column > 0) {
      total = *per_column;
    } else if (table.Widths.Global > 0) {
      total = table.Widths.Global;
    }
  }
  if (total == 0) {
    const int* per_column = section.ColMaxWidths.PerColumn.Find(col);
    if (per_column != nullptr && *per_column > 0) {
      total = *per_column;
    } else if (global_max > 0) {
      total = global_max;
    } else if (table.MaxWidth > 0 && section.Formatting.AutoWrap != WrapNone) {
      total = table.MaxWidth;
    }
  }
  if (total == 0) return 0;
  return std::max(0, total - pad_left_width - pad_right_width);
}

}  // namespace

int calculateContentMaxWidth(int col, const CellConfig& section, const Config& table,
                             int pad_left_width, int pad_right_width) {
  return Limit(col, section, table, section.ColMaxWidths.Global, pad_left_width, pad_right_width);
}

int ContentLimit(int col, int n, const CellConfig& section, const Config& table) {
  const int share = MaxWidthShare(table, n);
  const Padding& pad = ColumnPadding(section.Padding, col);
  return Limit(col, section, table, share >= 0 ? share : section.ColMaxWidths.Global,
               text::Width(pad.Left), text::Width(pad.Right));
}

bool Unlimited(const CellConfig& section, const Config& table) {
  return !table.Widths.Constrained() && section.ColMaxWidths.PerColumn.Empty() &&
         section.ColMaxWidths.Global <= 0 && table.MaxWidth <= 0;
}

std::vector<int> ContentLimits(const CellConfig& section, const Config& table, int n) {
  std::vector<int> limits(static_cast<std::size_t>(std::max(0, n)), 0);
  if (Unlimited(section, table)) return limits;
  for (int i = 0; i < n; ++i)
    limits[static_cast<std::size_t>(i)] = ContentLimit(i, n, section, table);
  return limits;
}

}  // namespace moravel::table::internal
