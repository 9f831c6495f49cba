#include "moravel/internal/render_context.h"

#include <cstddef>
#include <vector>

#include "moravel/text/width.h"

namespace moravel::table::internal {

AlignMap buildAligns(const CellConfig& config, int num_cols) {
  const Align& general =
      config.Formatting.Alignment.empty() ? config.Alignment.Global : config.Formatting.Alignment;
  const std::vector<Align>& per_column =
      config.ColumnAligns.empty() ? config.Alignment.PerColumn : config.ColumnAligns;
  AlignMap aligns;
  for (int i = 0; i < num_cols; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    aligns.Set(i, idx < per_column.size() && !per_column[idx].empty() ? per_column[idx] : general);
  }
  return aligns;
}

PaddingMap buildPadding(const Padding& global, const std::vector<Padding>& per_column,
                        int num_cols) {
  PaddingMap padding;
  for (int i = 0; i < num_cols; ++i) {
    const auto idx = static_cast<std::size_t>(i);
    padding.Set(i,
                idx < per_column.size() && per_column[idx].Paddable() ? per_column[idx] : global);
  }
  return padding;
}

std::vector<int> PaddingWidths(const CellConfig& section, int num_cols) {
  const PaddingMap paddings =
      buildPadding(section.Padding.Global, section.Padding.PerColumn, num_cols);
  std::vector<int> widths;
  for (int col = 0; col < num_cols; ++col) {
    const Padding pad = paddings.Get(col);
    widths.push_back(text::Width(pad.Left) + text::Width(pad.Right));
  }
  return widths;
}

}  // namespace moravel::table::internal
