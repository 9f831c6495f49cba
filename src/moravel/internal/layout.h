// Layout: how many display columns each column of a table occupies, which
// columns are hidden, and how wide a cell's text may be before it is fitted.
//
// Internal to the table engine: do not include from a public header.
//
// Every width here is a display width and includes the cell's left and right
// padding. The stage takes the prepared lines and gives back a Layout (see
// render_context.h); it keeps nothing between renders but what the caller
// hands it in `grown`.
//
// The floors of fixed and budgeted columns and the share of a width budget
// are budget.h's; this stage measures the natural widths and runs the steps
// in order.
//
// Merges: a horizontally merged text counts once over the columns it spans,
// which widen by what it lacks after the natural widths are known (see
// WidenForSpans in merge.h); under a width budget a merged header title
// stays a hard minimum like any other title. The width a merge covers is
// renderer::SpanWidth (renderer/types.h), wherever it is needed. A streamed
// table computes its Layout once, from the header, the first row and the
// declared widths, as a batch render would.
#ifndef MORAVEL_TABLE_INTERNAL_LAYOUT_H_
#define MORAVEL_TABLE_INTERNAL_LAYOUT_H_

#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/base/logger.h"
#include "moravel/config.h"
#include "moravel/internal/render_context.h"
#include "moravel/internal/settings.h"

namespace moravel::table::internal {

// The widest padded cell per column seen by this and every earlier render of
// one table, per section. They only grow: a table drawn twice keeps the
// widths of its first drawing as a floor, so the same table never narrows
// between renders. The table owns them; the layout stage raises them.
struct GrownWidths {
  Widths& header;
  Widths& row;
  Widths& footer;
};

// What the layout stage reads.
struct LayoutInput {
  int numCols = 0;
  const VisualLines& headerLines;
  const RowLines& rowLines;
  const VisualLines& footerLines;
  // The table's settings (settings.h), resolved for numCols columns: the
  // widths, the budget, the sections' paddings and wrap modes, AutoHide,
  // Compact.Merge and the separator's width (0 without a renderer, then no
  // column separator is counted against the width budget).
  const Settings& settings;
  // Receives each width step when enabled (the debug trace).
  base::Logger logger{};
  // The merges found in each section; none when null.
  const SectionMerges* headerMerges = nullptr;
  const SectionMerges* rowMerges = nullptr;
  const SectionMerges* footerMerges = nullptr;
};

// Returns the layout: every section gets the same widths. A column takes its
// widest padded cell (at least 1) or its Widths.PerColumn entry when that is
// 0 or more. Under Widths.Global the columns, with their separators, are
// shrunk towards the budget, in proportion to how far each is above its
// minimum; a header that is not wrapped keeps its width while the budget
// allows. With Behavior.AutoHide on, columns without row content get width 0
// in every section.
//
// A width budget holds and never loses text. A fixed or budgeted column is
// never narrower than its padding and one character (two where it holds a
// wide character), and is not widened for longer text: every cell is then
// fitted to its column's final room (fit.h), where words wider than the room
// are broken. The exception is WrapNone, whose text is never cut in a batch:
// such a column keeps the whole line's width, past a budget or a fixed
// width. When a column ends narrower than the text prepared for it,
// Layout::refit is set and the text is fitted again (prepare.h) to the room
// the column got.
// Note: a Widths.PerColumn entry of 0 hides its column, text and all.
//
// Merged cells: a horizontally merged text counts once, over its columns,
// not in each of them. Where it needs more room than its columns and the
// separators between them, they widen by the shortfall: with
// Behavior.Compact.Merge on evenly, lowest columns first; otherwise
// narrowest column first, so the columns under a merged title come out as
// even as their content allows. Hidden columns and fixed ones
// (Widths.PerColumn) are not widened. Under a budget a merge that ends
// narrower than its text also sets Layout::refit.
Layout calculateAndNormalizeWidths(const LayoutInput& in, GrownWidths grown);

// Returns per column 0..num_cols-1 the room for text in `widths`: the
// column's width less its padding, at least 0. `padding_widths` holds per
// column the display width of the section's left and right padding
// together, as PaddingWidths (render_context.h) gives it; a column without
// an entry has none.
std::vector<int> contentRoom(const Widths& widths, std::span<const int> padding_widths,
                             int num_cols);

// Returns per column 0..num_cols-1 the room for text as contentRoom does,
// except that every shown cell of a horizontal merge in `merges` gets the
// room of the whole span: renderer::SpanWidth of its columns less the first
// cell's padding. All cells of a span are so fitted alike and still compare
// equal.
std::vector<int> SpanRoom(const Widths& widths, const MergeMap& merges,
                          std::span<const int> padding_widths, int num_cols, int separator);

// Widens every column of `layout` that is drawn (width above 0) but
// narrower than a cell of `in` with its padding; the last guard that no
// drawn text is cut.
void widenToFit(Layout& layout, const LayoutInput& in);

// Returns `widths` with the first column of each horizontal merge in
// `merges` holding the merge's whole width, renderer::SpanWidth of its
// columns with `separator` between each two shown ones.
Widths MergedWidths(const Widths& widths, const MergeMap& merges, int separator);

// Returns the display width of a table's lines with column `widths`: the
// outer borders, the shown columns and the separators between them, as the
// renderer draws a content line with `verticals` (Settings::verticals, or
// VerticalLinesOf a renderer's configuration before there are settings).
int DrawnWidth(const Widths& widths, const VerticalLines& verticals);

// Returns, per column 0..num_cols-1, whether the column is drawn with no width
// before its content is measured: hidden under Behavior.AutoHide (`empty`
// from getEmptyColumnInfo) or fixed at 0 by Widths.PerColumn.
std::vector<bool> ZeroWidthColumns(const Settings& settings, const std::vector<bool>& empty,
                                   int num_cols);

// Returns, per column 0..num_cols-1, whether no row line has text there once
// trimmed, and the number of columns that have some. With AutoHide off every
// column counts as having content.
std::pair<std::vector<bool>, int> getEmptyColumnInfo(const RowLines& row_lines, int num_cols,
                                                     const Behavior& behavior);
// The same under resolved settings: AutoHide off is !settings.seek_empty.
std::pair<std::vector<bool>, int> EmptyColumns(const RowLines& row_lines, int num_cols,
                                               const Settings& settings);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_LAYOUT_H_
