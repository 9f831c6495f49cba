/*
 * Resolves a section's alignment and padding into one entry per column, with both padding
 * functions asking ColumnPadding so that the padding and its measured width follow the same
 * fallback.
 */
#include "moravel/internal/render_context.h"

#include <cstddef>
#include <vector>

#include "moravel/internal/settings.h"
#include "moravel/text/width.h"

namespace moravel::table::internal {

AlignMap buildAligns(const CellConfig& config, int num_cols) {
  const Align& general =
      config.Formatting.Alignment.empty() ? config.Alignment.Global : config.Formatting.Alignment;
  // The choice is between whole lists, not entries: once ColumnAligns has any entry, PerColumn is
  // ignored, even for columns that ColumnAligns does not reach.
  const std::vector<Align>& per_column =
      config.ColumnAligns.empty() ? config.Alignment.PerColumn : config.ColumnAligns;
  AlignMap aligns;
  for (int i = 0; i < num_cols; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    // The bounds check comes first because the list may be shorter than num_cols.
    aligns.Set(i, idx < per_column.size() && !per_column[idx].empty() ? per_column[idx] : general);
  }
  return aligns;
}

PaddingMap buildPadding(const Padding& global, const std::vector<Padding>& per_column,
                        int num_cols) {
  const CellPadding padding{.Global = global, .PerColumn = per_column};
  PaddingMap map;
  for (int i = 0; i < num_cols; ++i) map.Set(i, ColumnPadding(padding, i));
  return map;
}

std::vector<int> PaddingWidths(const CellConfig& section, int num_cols) {
  std::vector<int> widths;
  for (int col = 0; col < num_cols; ++col) {
    const Padding& pad = ColumnPadding(section.Padding, col);
    widths.push_back(text::Width(pad.Left) + text::Width(pad.Right));
  }
  return widths;
}

}  // namespace moravel::table::internal
