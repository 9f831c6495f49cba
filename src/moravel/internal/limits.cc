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

// MaxWidth as the limit of a column that has no maximum of its own and no
// share of it: none under WrapNone.
int WholeMaxWidth(const CellConfig& section, const Config& table) {
  const int mode = section.Wrapping.Global.Mode.value_or(section.Formatting.AutoWrap);
  return table.MaxWidth > 0 && mode != WrapNone ? table.MaxWidth : 0;
}

// The width column `col` takes from settings of its own, padding included:
// its Widths entry or the width budget (when Constrained), else its
// ColMaxWidths entry; 0 for none.
int OwnTotal(int col, const CellConfig& section, const Config& table) {
  if (table.Widths.Constrained()) {
    const int* per_column = table.Widths.PerColumn.Find(col);
    if (per_column != nullptr && *per_column > 0) return *per_column;
    if (table.Widths.Global > 0) return table.Widths.Global;
  }
  const int* per_column = section.ColMaxWidths.PerColumn.Find(col);
  if (per_column != nullptr && *per_column > 0) return *per_column;
  return 0;
}

// The limit of a column of own width `own` (OwnTotal), else the global
// maximum `global_max`, else `whole` (WholeMaxWidth), less its padding.
int LimitOf(int own, int global_max, int whole, int padding_width) {
  const int total = own > 0 ? own : global_max > 0 ? global_max : whole;
  if (total == 0) return 0;
  return std::max(0, total - padding_width);
}

int Limit(int col, const CellConfig& section, const Config& table, int global_max,
          int pad_left_width, int pad_right_width) {
  return LimitOf(OwnTotal(col, section, table), global_max, WholeMaxWidth(section, table),
                 pad_left_width + pad_right_width);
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

SharedLimits ResolveSharedLimits(const CellConfig& section, const Config& table, int num_cols) {
  SharedLimits shared;
  // Whether a share applies does not depend on the row, only its size does.
  if (MaxWidthShare(table, 1) < 0) return shared;
  shared.max_width = table.MaxWidth;
  shared.whole = WholeMaxWidth(section, table);
  for (int col = 0; col < num_cols; ++col) shared.own.push_back(OwnTotal(col, section, table));
  return shared;
}

int SharedLimits::Limit(int col, int n, int padding_width) const {
  return LimitOf(own[static_cast<std::size_t>(col)], max_width / n, whole, padding_width);
}

}  // namespace moravel::table::internal
