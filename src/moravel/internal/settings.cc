#include "moravel/internal/settings.h"

#include <cstddef>

#include "moravel/internal/limits.h"
#include "moravel/internal/merge.h"

namespace moravel::table::internal {

const Padding& ColumnPadding(const CellPadding& padding, int col) {
  const auto idx = static_cast<std::size_t>(col);
  return idx < padding.PerColumn.size() && padding.PerColumn[idx].Paddable()
             ? padding.PerColumn[idx]
             : padding.Global;
}

MergeBits MergeBitsOf(int mode) {
  return MergeBits{.vertical = (mode & kMergeVertical) != 0,
                   .horizontal = (mode & kMergeHorizontal) != 0,
                   .hierarchical = (mode & kMergeHierarchical) != 0};
}

int SectionSettings::Limit(int col, int n, const Config& table) const {
  if (unlimited) return 0;
  if (n == static_cast<int>(limits.size())) return limits[static_cast<std::size_t>(col)];
  // A row of another cell count: MaxWidth's share depends on it.
  return ContentLimit(col, n, *config, table);
}

SectionSettings ResolveSection(const CellConfig& section, const Config& table, int num_cols) {
  SectionSettings s;
  s.config = &section;
  s.wrap = WrapModeOf(section.Formatting.AutoWrap);
  s.merge = MergeBitsOf(SectionMergeMode(section));
  s.auto_format = section.Formatting.AutoFormat.Enabled();
  s.unlimited = Unlimited(section, table);
  s.aligns = buildAligns(section, num_cols);
  s.paddings = buildPadding(section.Padding.Global, section.Padding.PerColumn, num_cols);
  s.padding_widths = PaddingWidths(section, num_cols);
  s.limits = ContentLimits(section, table, num_cols);
  return s;
}

void Settings::Bind(const Config& to) {
  config = &to;
  header.config = &to.Header;
  row.config = &to.Row;
  footer.config = &to.Footer;
}

Settings ResolveSettings(const Config& config, int num_cols) {
  Settings s;
  s.config = &config;
  s.num_cols = num_cols;
  s.header = ResolveSection(config.Header, config, num_cols);
  s.row = ResolveSection(config.Row, config, num_cols);
  s.footer = ResolveSection(config.Footer, config, num_cols);
  s.trim_space = config.Behavior.TrimSpace.Enabled();
  s.trim_tab = config.Behavior.TrimTab.Enabled();
  s.auto_hide = config.Behavior.AutoHide.Enabled();
  return s;
}

}  // namespace moravel::table::internal
