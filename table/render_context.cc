/*
 * Settles how many columns a table works with and spreads cell settings over them. buildAligns and
 * buildPadding take their count from getNumColsToUse, which scans the stored cells through
 * maxColumns only when no earlier count applies.
 */
#include <algorithm>

#include "moravel/table.h"

namespace moravel::table {

int Table::maxColumns() const {
  int n = headers_.empty() ? 0 : static_cast<int>(headers_.front().size());
  for (const CellRow& row : rows_) n = std::max(n, row.size());
  if (!footers_.empty()) n = std::max(n, static_cast<int>(footers_.front().size()));
  return n;
}

// A streaming count holds once something has been printed, then a fixed batch count; both win over
// a fresh scan.
int Table::getNumColsToUse() const {
  if (config_.Stream.Enable && hasPrinted_) return streamNumCols_;
  if (isBatchRenderNumColsSet_) return batchRenderNumCols_;
  return maxColumns();
}

AlignMap Table::buildAligns(const CellConfig& config) const {
  const Align& general =
      config.Formatting.Alignment.empty() ? config.Alignment.Global : config.Formatting.Alignment;
  // A non-empty ColumnAligns replaces PerColumn as a whole: {"right"} over {"center", "center"}
  // leaves column 1 with the general alignment.
  const std::vector<Align>& per_column =
      config.ColumnAligns.empty() ? config.Alignment.PerColumn : config.ColumnAligns;
  AlignMap aligns;
  const int n = getNumColsToUse();
  for (int i = 0; i < n; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    aligns.Set(i, idx < per_column.size() && !per_column[idx].empty() ? per_column[idx] : general);
  }
  return aligns;
}

PaddingMap Table::buildPadding(const Padding& global,
                               const std::vector<Padding>& per_column) const {
  PaddingMap padding;
  const int n = getNumColsToUse();
  for (int i = 0; i < n; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    padding.Set(i,
                idx < per_column.size() && per_column[idx].Paddable() ? per_column[idx] : global);
  }
  return padding;
}

}  // namespace moravel::table
