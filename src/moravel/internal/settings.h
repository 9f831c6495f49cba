// Settings: the configuration resolved once per plan into the values the
// stages read. Modes become enums and flags, and every per-column choice
// (alignment, padding, its width, the content limit) is made once per
// column, not once per cell.
//
// Internal to the table engine: do not include from a public header.
//
// The configuration records stay as they are at the API boundary (config.h);
// a plan (plan.h) resolves them here, and the stages after it read these
// values.
#ifndef MORAVEL_TABLE_INTERNAL_SETTINGS_H_
#define MORAVEL_TABLE_INTERNAL_SETTINGS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/mapper.h"
#include "moravel/config.h"
#include "moravel/internal/fit.h"
#include "moravel/internal/limits.h"
#include "moravel/internal/render_context.h"
#include "moravel/internal/trim.h"
#include "moravel/renderer/renderer.h"
#include "moravel/text/measured_width.h"

namespace moravel::table::internal {

// The padding of column `col`: its PerColumn entry where that is Paddable,
// else the Global one. The one rule every stage pads by.
const Padding& ColumnPadding(const CellPadding& padding, int col);

// A section's merge mode (SectionMergeMode) as flags.
struct MergeBits {
  bool vertical = false;
  bool horizontal = false;
  bool hierarchical = false;
  bool Any() const { return vertical || horizontal || hierarchical; }
};
MergeBits MergeBitsOf(int mode);

// One section's settings for a table of a given column count.
struct SectionSettings {
  // The section's callbacks, which stay the caller's; rebound when the
  // configuration they belong to moves (Settings::Bind).
  const CellCallbacks* callbacks = nullptr;
  // The section's wrap mode (Wrapping.Global, else Formatting.AutoWrap) and
  // per column its own (a PerColumn entry's, else the section's).
  WrapMode wrap = WrapMode::kNormal;
  std::vector<WrapMode> wraps{};
  // Per column the characters a wide word breaks after (Wrapping); empty
  // where none.
  std::vector<std::string> break_after{};
  // Per column, aligned on the decimal point ("decimal"), and the widest
  // decimal part (text::DecimalTail) of its numbers, which the plan finds in
  // the rows it has; every number of the column is padded to it on the
  // right.
  std::vector<bool> decimal{};
  std::vector<int> decimal_tails{};
  bool any_decimal = false;
  MergeBits merge{};
  int merge_mode = kMergeNone;  // SectionMergeMode, as the merge scanner takes it
  // Merging.ByColumnIndex and ByRowIndex (copies: a plan moves).
  std::optional<base::Mapper<int, bool>> merge_by_column{};
  base::Mapper<int, bool> merge_by_row{};
  bool auto_format = false;
  // No limit of any kind applies to the section's cells (limits all 0).
  bool unlimited = true;
  AlignMap aligns{};
  PaddingMap paddings{};
  // Per column, left and right padding together: the num_cols columns and
  // at least one past the last PerColumn entry, which pads as every column
  // after it does (a line longer than the table is padded alike).
  std::vector<int> padding_widths{};
  std::vector<int> limits{};     // per column, ContentLimits of a full row
  SharedLimits shared_limits{};  // what a row of fewer cells changes
  CellWidth col_max_widths{};    // ColMaxWidths, handed to the renderer with each line
  // Padding lines: whether the section draws a line above and below its
  // content lines (HasTopPadding, HasBottomPadding), the global Top and
  // Bottom texts they repeat and, for the footer's bottom line, each
  // column's own text (its Bottom, else the global one, else a space).
  bool top_padding = false;
  bool bottom_padding = false;
  std::string top_text{};
  std::string bottom_text{};
  std::vector<std::string> bottom_texts{};

  // The content limit of column `col` in a row of `n` cells (0: none),
  // ContentLimit as resolved. A row has no more cells than the table has
  // columns; a column past them has none.
  int Limit(int col, int n) const;
  // The one rule of a row that passes preparation unchanged, which both
  // drivers keep where it is rather than prepare: the section formats no
  // titles (Keeps) and every cell is plain (cell_row.h) and fits its
  // column's limit (KeepsCell). A plain cell has nothing to trim, expand,
  // split or cut.
  bool Keeps() const { return !auto_format; }
  // Column `col`'s wrap mode and break characters (the section's past the
  // resolved columns).
  WrapMode Wrap(std::size_t col) const { return col < wraps.size() ? wraps[col] : wrap; }
  std::string_view BreakAfter(std::size_t col) const {
    return col < break_after.size() ? std::string_view(break_after[col]) : std::string_view();
  }
  // The decimal part column `col`'s numbers are padded to; -1 where the
  // column is not aligned on the decimal point.
  int DecimalTail(std::size_t col) const {
    return col < decimal.size() && decimal[col] ? decimal_tails[col] : -1;
  }
  // A cell of `width` in column `col` under the limit `limit` (0: none). An
  // empty cell that its mode would drop at the limit (DropsEmptyLines) is
  // prepared, so that it gives no line in either driver.
  // In a column aligned on the decimal point, a number that padding would
  // widen is prepared too (`text` is the cell's).
  bool KeepsCell(text::MeasuredWidth width, int limit, std::size_t col,
                 std::string_view text) const {
    return width.Plain() && !(width.Width() > limit && limit > 0) &&
           !(width.Width() == 0 && DropsEmptyLines(Wrap(col), limit)) &&
           (!any_decimal || !PadsDecimal(col, text));
  }
  // Whether a number in column `col` is padded to its column's decimal part.
  bool PadsDecimal(std::size_t col, std::string_view text) const;
  // Every plain row passes: no limit of any kind applies.
  bool KeepsPlain() const { return Keeps() && unlimited && !any_decimal; }
  // The display width of column `col`'s left and right padding.
  int PaddingWidth(std::size_t col) const {
    return col < padding_widths.size() ? padding_widths[col] : padding_widths.back();
  }
};

// A column's entry in Widths.PerColumn.
struct ColumnWidth {
  bool set = false;  // the column has an entry
  int width = 0;
  // Fixed: the layout takes the width as given (0 hides the column).
  bool Fixed() const { return set && width >= 0; }
  bool Zero() const { return set && width == 0; }
};

// The renderer's lines, borders and separators that the drawing stage
// decides on, on or off; all off without a renderer.
struct LineSwitches {
  bool top_border = false;     // Borders.Top and Lines.ShowTop
  bool bottom_border = false;  // Borders.Bottom and Lines.ShowBottom
  bool header_line = false;    // Lines.ShowHeaderLine
  bool footer_line = false;    // Lines.ShowFooterLine
  bool between_rows = false;   // Separators.BetweenRows
};

// The renderer's vertical lines as a content line draws them: the display
// width of its column glyph and where it stands, on or off; all off
// without a renderer. DrawnWidth (layout.h) reads them.
struct VerticalLines {
  int glyph = 0;         // Symbols.Column(); 0 without symbols
  bool left = false;     // Borders.Left
  bool right = false;    // Borders.Right
  bool between = false;  // Separators.BetweenColumns
  // The display width of the separator between two shown columns.
  int Separator() const { return between ? glyph : 0; }
};
VerticalLines VerticalLinesOf(const renderer::Rendition* rendition);

// The table's settings: one record per section and the behaviour flags.
struct Settings {
  int num_cols = 0;
  SectionSettings header{};
  SectionSettings row{};
  SectionSettings footer{};
  bool trim_space = false;
  bool trim_tab = false;
  bool trim_line = false;  // Behavior.TrimLine
  bool auto_hide = false;
  // AutoHide is not switched off: the layout looks for the empty columns
  // (Layout::emptyColumns), hiding them only when it is on.
  bool seek_empty = false;
  bool compact_merge = false;  // Behavior.Compact.Merge
  bool fewest_lines = false;   // Behavior.FewestLines
  // Widths: the budget (Global, 0 for none), whether any width is set
  // (CellWidth::Constrained) and per column its PerColumn entry. For a
  // stream the declared widths are among them (the layout's fixed widths).
  int budget = 0;
  bool constrained = false;
  std::vector<ColumnWidth> widths{};
  // The display width of the renderer's column separator
  // (verticals.Separator()); 0 without a renderer or where it draws none
  // between columns.
  int separator = 0;
  LineSwitches lines{};
  VerticalLines verticals{};

  const SectionSettings& For(Position position) const {
    return position == Position::kHeader ? header : position == Position::kRow ? row : footer;
  }
  std::string_view Trim(std::string_view text) const {
    return TrimEnds(text, trim_space, trim_tab);
  }
  // Points the sections' callbacks at `config`'s, a copy of what the
  // settings were resolved from that has moved (Plan's move).
  void Bind(const Config& config);
  // Both TrimSpace and TrimTab: every White_Space character is trimmed.
  bool TrimAll() const { return trim_space && trim_tab; }
  // Column `col`'s PerColumn width entry; none past the table's columns.
  ColumnWidth Width(int col) const {
    return col >= 0 && static_cast<std::size_t>(col) < widths.size()
               ? widths[static_cast<std::size_t>(col)]
               : ColumnWidth{};
  }
};

// Resolves `section`, the section at `position`, for `num_cols` columns
// under the table settings `table`.
SectionSettings ResolveSection(const CellConfig& section, const Config& table, int num_cols,
                               Position position = Position::kRow);

// The settings `behavior` alone decides (trimming, auto-hide, compact
// merge), no section resolved: what the record-taking forms of a stage
// need, and where ResolveSettings starts.
Settings ResolveBehavior(const Behavior& behavior);

// Resolves `widths` (Widths.PerColumn) for `num_cols` columns.
std::vector<ColumnWidth> ResolveWidths(const CellWidth& widths, int num_cols);

// Resolves `config` for a table of `num_cols` columns drawn by a renderer
// of configuration `rendition` (null for none).
Settings ResolveSettings(const Config& config, int num_cols,
                         const renderer::Rendition* rendition = nullptr);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_SETTINGS_H_
