/*
 * Resolves a table's configuration into the flat per-section and per-column values that the later
 * stages read. ResolveSettings drives it: it starts from the behaviour flags, resolves header, row
 * and footer through the same ResolveSection, then adds the widths and what the renderer draws.
 * Within a section the alignments come before the wrapping step, which reads them to find the
 * decimal columns. The callbacks stay pointers into the configuration, so it must outlive the
 * settings or Bind must repoint them.
 */
#include "moravel/internal/settings.h"

#include <algorithm>
#include <cstddef>

#include "moravel/internal/layout.h"
#include "moravel/internal/limits.h"
#include "moravel/internal/merge.h"
#include "moravel/internal/padding_lines.h"
#include "moravel/text/number.h"
#include "moravel/text/width.h"

namespace moravel::table::internal {

// Returns a reference into `padding`, so the result lives no longer than that record. A negative
// `col` turns into a huge index and gets the Global padding.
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

// The tail test comes first: -1 (not a decimal column) and 0 both answer false without parsing the
// text. With a column tail of 3, a number whose own tail is 1 is padded and one with 3 is not.
bool SectionSettings::PadsDecimal(std::size_t col, std::string_view text) const {
  const int tail = DecimalTail(col);
  return tail > 0 && text::IsNumber(text) && text::DecimalTail(text) < tail;
}

int SectionSettings::Limit(int col, int n) const {
  if (unlimited) return 0;
  const auto at = static_cast<std::size_t>(col);
  // A negative column also ends here, since the cast makes it larger than any size.
  if (at >= limits.size()) return 0;
  // A row of fewer cells: MaxWidth's share depends on their count.
  if (n != static_cast<int>(limits.size()) && shared_limits.max_width > 0) {
    // The stored limits were worked out for a full row, so a row of 2 cells in a 5-column table is
    // computed afresh from its own count.
    return shared_limits.Limit(col, n, PaddingWidth(at));
  }
  return limits[at];
}

namespace {

// The footer's bottom padding line repeats per column its own Bottom text,
// else the global one, else a space.
std::vector<std::string> FooterBottomTexts(const CellPadding& padding, int num_cols) {
  std::vector<std::string> texts;
  // The clamp keeps a negative count from becoming a huge unsigned bound.
  for (std::size_t j = 0; j < static_cast<std::size_t>(std::max(0, num_cols)); ++j) {
    if (j < padding.PerColumn.size() && !padding.PerColumn[j].Bottom.empty()) {
      texts.push_back(padding.PerColumn[j].Bottom);
    } else if (!padding.Global.Bottom.empty()) {
      texts.push_back(padding.Global.Bottom);
    } else {
      texts.emplace_back(" ");
    }
  }
  return texts;
}

// The section's wrap modes and break characters, and which columns align on
// the decimal point.
void ResolveWrapping(const CellConfig& section, int num_cols, SectionSettings& s) {
  const CellWrapping& wrapping = section.Wrapping;
  s.wrap = WrapModeOf(wrapping.Global.Mode.value_or(section.Formatting.AutoWrap));
  const auto n = static_cast<std::size_t>(std::max(0, num_cols));
  // Each column starts with the section's values, and the loop below overrides them; entries past
  // the table's columns are ignored.
  s.wraps.assign(n, s.wrap);
  s.break_after.assign(n, wrapping.Global.BreakAfter);
  for (std::size_t j = 0; j < n && j < wrapping.PerColumn.size(); ++j) {
    const ColumnWrap& own = wrapping.PerColumn[j];
    if (own.Mode) s.wraps[j] = WrapModeOf(*own.Mode);
    // Mode and break characters override separately, so an entry may set one and inherit the
    // other. An empty BreakAfter means inherit and cannot clear the global characters.
    if (!own.BreakAfter.empty()) s.break_after[j] = own.BreakAfter;
  }
  s.decimal.assign(n, false);
  // Tails start at 0, so PadsDecimal answers false until the real ones are filled in.
  s.decimal_tails.assign(n, 0);
  for (std::size_t j = 0; j < n; ++j) {
    s.decimal[j] = s.aligns.Get(static_cast<int>(j)) == renderer::kAlignDecimal;
    s.any_decimal |= s.decimal[j];
  }
}

}  // namespace

SectionSettings ResolveSection(const CellConfig& section, const Config& table, int num_cols,
                               Position position) {
  SectionSettings s;
  s.callbacks = &section.Callbacks;
  s.merge_mode = SectionMergeMode(section);
  s.merge = MergeBitsOf(s.merge_mode);
  s.merge_by_column = section.Merging.ByColumnIndex;
  s.merge_by_row = section.Merging.ByRowIndex;
  s.auto_format = section.Formatting.AutoFormat.Enabled();
  s.unlimited = Unlimited(section, table);
  s.aligns = buildAligns(section, num_cols);
  ResolveWrapping(section, num_cols, s);
  s.paddings = buildPadding(section.Padding.Global, section.Padding.PerColumn, num_cols);
  // The extra entry gives PaddingWidth a last element to fall back on, even with no columns. One
  // column and three PerColumn entries ask for max(1, 3 + 1) = 4 widths.
  s.padding_widths = PaddingWidths(
      section, std::max(num_cols, static_cast<int>(section.Padding.PerColumn.size()) + 1));
  s.limits = ContentLimits(section, table, num_cols);
  // When unlimited, the shared limits keep their defaults; Limit returns 0 before reading them.
  if (!s.unlimited) s.shared_limits = ResolveSharedLimits(section, table, num_cols);
  s.col_max_widths = section.ColMaxWidths;
  s.top_padding = HasTopPadding(section);
  s.bottom_padding = HasBottomPadding(position, section);
  s.top_text = section.Padding.Global.Top;
  s.bottom_text = section.Padding.Global.Bottom;
  if (position == Position::kFooter && s.bottom_padding) {
    s.bottom_texts = FooterBottomTexts(section.Padding, num_cols);
  }
  return s;
}

std::vector<ColumnWidth> ResolveWidths(const CellWidth& widths, int num_cols) {
  std::vector<ColumnWidth> out(static_cast<std::size_t>(std::max(0, num_cols)));
  for (std::size_t j = 0; j < out.size(); ++j) {
    // A negative width is stored as set, though Fixed() is then false. Entries for columns past
    // the table are never looked up.
    if (const int* w = widths.PerColumn.Find(static_cast<int>(j))) out[j] = {true, *w};
  }
  return out;
}

// Only the callback pointers change; nothing else is resolved again, so `to` must hold the same
// configuration the settings came from.
void Settings::Bind(const Config& to) {
  header.callbacks = &to.Header.Callbacks;
  row.callbacks = &to.Row.Callbacks;
  footer.callbacks = &to.Footer.Callbacks;
}

VerticalLines VerticalLinesOf(const renderer::Rendition* rendition) {
  // Without symbols the glyph has no width to measure, so the borders read as off too, whatever
  // the rendition says.
  if (rendition == nullptr || !rendition->Symbols) return {};
  return VerticalLines{.glyph = text::Width(rendition->Symbols->Column()),
                       .left = rendition->Borders.Left.Enabled(),
                       .right = rendition->Borders.Right.Enabled(),
                       .between = rendition->Settings.Separators.BetweenColumns.Enabled()};
}

Settings ResolveBehavior(const Behavior& behavior) {
  Settings s;
  s.trim_space = behavior.TrimSpace.Enabled();
  s.trim_tab = behavior.TrimTab.Enabled();
  s.trim_line = behavior.TrimLine.Enabled();
  s.auto_hide = behavior.AutoHide.Enabled();
  // Not the same as Enabled(): an unset AutoHide is neither enabled nor disabled, which gives
  // auto_hide false and seek_empty true.
  s.seek_empty = !behavior.AutoHide.Disabled();
  s.compact_merge = behavior.Compact.Merge.Enabled();
  s.fewest_lines = behavior.FewestLines.Enabled();
  return s;
}

Settings ResolveSettings(const Config& config, int num_cols, const renderer::Rendition* rendition) {
  // This must come first, as it yields a whole Settings that the steps below fill in.
  Settings s = ResolveBehavior(config.Behavior);
  s.num_cols = num_cols;
  s.header = ResolveSection(config.Header, config, num_cols, Position::kHeader);
  s.row = ResolveSection(config.Row, config, num_cols, Position::kRow);
  s.footer = ResolveSection(config.Footer, config, num_cols, Position::kFooter);
  s.budget = config.Widths.Global;
  s.constrained = config.Widths.Constrained();
  s.widths = ResolveWidths(config.Widths, num_cols);
  s.verticals = VerticalLinesOf(rendition);
  s.separator = s.verticals.Separator();
  if (rendition != nullptr) {
    const renderer::Settings& drawn = rendition->Settings;
    // A border line needs both its border and its line switch on. These switches do not depend on
    // Symbols, unlike the vertical lines.
    s.lines = LineSwitches{
        .top_border = rendition->Borders.Top.Enabled() && drawn.Lines.ShowTop.Enabled(),
        .bottom_border = rendition->Borders.Bottom.Enabled() && drawn.Lines.ShowBottom.Enabled(),
        .header_line = drawn.Lines.ShowHeaderLine.Enabled(),
        .footer_line = drawn.Lines.ShowFooterLine.Enabled(),
        .between_rows = drawn.Separators.BetweenRows.Enabled()};
  }
  return s;
}

}  // namespace moravel::table::internal
