/*
 * Turns the measured cells of the header, rows and footer into one set of column widths, and
 * derives from such widths the room for text and the width of merged cells and drawn lines. The
 * main path measures, raises the table's grown widths, takes natural widths, widens them for
 * merged texts, applies the budget and hides empty columns last. Each step works on the result of
 * the one before, so the order matters. A width of 0 means a hidden column throughout, which is
 * why shown columns are kept at 1 or more.
 */
#include "moravel/internal/layout.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/internal/budget.h"
#include "moravel/internal/column_maxima.h"

namespace moravel::table::internal {
namespace {

// Every horizontal merge's need for room, from all three sections.
std::vector<SpanNeed> AllNeeds(const LayoutInput& in) {
  std::vector<SpanNeed> needs;
  for (const SectionMerges* m : {in.headerMerges, in.rowMerges, in.footerMerges}) {
    if (m != nullptr) needs.insert(needs.end(), m->Needs().begin(), m->Needs().end());
  }
  return needs;
}

// True when some horizontal merge of `needs` has less room in `widths` than
// its text needs.
bool SpanShort(const std::vector<SpanNeed>& needs, const std::vector<int>& widths, int separator) {
  for (const SpanNeed& need : needs) {
    const int room = renderer::SpanWidth(widths, need.first, need.span, separator);
    // A room of 0 means that no column of the span is shown, so there is no text to fit again.
    if (room > 0 && room < need.width) return true;
  }
  return false;
}

// Sets the widths the header's and the footer's merged cells are drawn with.
void SetSpanWidths(Layout& layout, const LayoutInput& in) {
  // Reads the section widths as they stand, so it must run after their last change; widenToFit
  // calls it again for that reason. Only row 0 of each merge map is used.
  const int separator = in.settings.separator;
  if (in.headerMerges != nullptr && in.headerMerges->HasHorizontal(0)) {
    layout.headerSpans = MergedWidths(layout.header, in.headerMerges->Row(0), separator);
  }
  if (in.footerMerges != nullptr && in.footerMerges->HasHorizontal(0)) {
    layout.footerSpans = MergedWidths(layout.footer, in.footerMerges->Row(0), separator);
  }
}

// The widest cell of each column in each section, padding included.
struct SectionMaxima {
  ColumnMaxima<TextWidth> header;
  ColumnMaxima<TextWidth> rows;
  ColumnMaxima<TextWidth> footer;
};

// Both calculateAndNormalizeWidths and widenToFit measure through here, so they agree on what a
// column needs.
SectionMaxima MeasureSections(const LayoutInput& in) {
  const Settings& settings = in.settings;
  SectionMaxima m{ColumnMaxima(settings.header, TextWidth{}),
                  ColumnMaxima(settings.row, TextWidth{}),
                  ColumnMaxima(settings.footer, TextWidth{})};
  m.header.Add(in.headerLines, in.headerMerges);
  m.rows.Add(in.rowLines, in.rowMerges);
  m.footer.Add(in.footerLines, in.footerMerges);
  return m;
}

// Per column, its fixed width (never below its floor; 0 hides it) or the
// widest of the grown widths of its sections, at least 1.
std::vector<int> NaturalWidths(const Settings& settings, const GrownWidths& grown,
                               const std::vector<int>& floor) {
  std::vector<int> natural(floor.size());
  for (std::size_t j = 0; j < natural.size(); ++j) {
    const int col = static_cast<int>(j);
    const ColumnWidth fixed = settings.Width(col);
    const int widest = std::max({grown.header.Get(col), grown.row.Get(col), grown.footer.Get(col)});
    if (fixed.Fixed()) {
      // A fixed 0 skips the floor, which would otherwise bring the hidden column back. Any other
      // fixed width gives way to it: fixed at 4 with a floor of 10, the column gets 10.
      natural[j] = fixed.width == 0 ? 0 : std::max(fixed.width, floor[j]);
    } else {
      natural[j] = std::max(1, widest);
    }
  }
  return natural;
}

}  // namespace

Widths MergedWidths(const Widths& widths, const MergeMap& merges, int separator) {
  // Spans are summed from the untouched input, not from the copy, so a merge already written
  // cannot inflate another. With widths 3, 4, 5, a separator of 1 and the first two columns
  // merged, the result is 8, 4, 5.
  Widths out = widths;
  for (const auto& [col, m] : merges) {
    if (!m.Horizontal.Present || !m.Horizontal.Start) continue;
    out.Set(col, renderer::SpanWidth(widths, col, m.Horizontal.Span, separator));
  }
  return out;
}

int DrawnWidth(const Widths& widths, const VerticalLines& verticals) {
  int width = 0;
  if (verticals.left) width += verticals.glyph;
  if (verticals.right) width += verticals.glyph;
  int shown = 0;
  for (const auto& [col, w] : widths) {
    if (w <= 0) continue;
    width += w;
    ++shown;
  }
  // A hidden column takes its separator with it. Widths 3, 0, 5 with both borders and one-column
  // glyphs give 2 + 8 + 1 = 11.
  if (shown > 1) width += verticals.Separator() * (shown - 1);
  return width;
}

std::vector<bool> ZeroWidthColumns(const Settings& settings, const std::vector<bool>& empty,
                                   int num_cols) {
  const auto n = static_cast<std::size_t>(std::max(0, num_cols));
  std::vector<bool> zero(n, false);
  // Flags that do not match the column count are ignored rather than indexed; then only columns
  // fixed at 0 are reported.
  const bool hide = settings.auto_hide && empty.size() == n;
  for (std::size_t j = 0; j < n; ++j) {
    zero[j] = settings.Width(static_cast<int>(j)).Zero() || (hide && empty[j]);
  }
  return zero;
}

Layout calculateAndNormalizeWidths(const LayoutInput& in, GrownWidths grown) {
  const Settings& settings = in.settings;
  const auto n = static_cast<std::size_t>(std::max(0, in.numCols));
  // This render's content widths, then the table's, which only grow.
  auto [header, rows, footer] = MeasureSections(in);
  // This has to come before NaturalWidths, which reads only the grown widths. The local maxima
  // still serve below to tell whether this render's own text fits.
  header.RaiseTo(grown.header);
  rows.RaiseTo(grown.row);
  footer.RaiseTo(grown.footer);

  // Fixed and budgeted widths may be narrower than the text: then each
  // column keeps at least the room its text needs to be shown whole.
  const std::vector<int> floor =
      settings.constrained ? ColumnFloors(in, n) : std::vector<int>(n, 1);
  std::vector<int> natural = NaturalWidths(settings, grown, floor);
  const base::Logger& log = in.logger;
  if (log.Enabled())
    log.Log("widths: " + std::to_string(n) + " columns, natural " + JoinedWidths(natural));

  Layout layout;
  auto [empty_columns, visible] = EmptyColumns(in.rowLines, in.numCols, settings);
  layout.emptyColumns = std::move(empty_columns);
  layout.visibleColCount = visible;
  // Merged texts widen the columns they span by what they lack.
  const std::vector<SpanNeed> needs = AllNeeds(in);
  // Columns due to be hidden still have their natural width here, so the widening must be told to
  // pass them over, or a merge would gain room that is never drawn.
  const std::vector<bool> zero = needs.empty()
                                     ? std::vector<bool>()
                                     : ZeroWidthColumns(settings, layout.emptyColumns, in.numCols);
  if (!needs.empty()) {
    WidenShownForSpans(natural, needs, settings, zero);
    if (log.Enabled()) log.Log("widths: widened for merged cells to " + JoinedWidths(natural));
  }
  // The budget comes after the widening and may take back what a merge was given, so SpanShort
  // checks the merges again on the final widths.
  const std::vector<int> widths =
      settings.budget > 0 ? FitBudget(in, natural, floor, grown.header, zero) : natural;
  const bool hide = settings.auto_hide;
  for (std::size_t j = 0; j < n; ++j) {
    const int col = static_cast<int>(j);
    layout.row.Set(col, hide && layout.emptyColumns[j] ? 0 : widths[j]);
    // Text this render drew at a width its column did not get is fitted
    // again (see refitLines in prepare.h).
    const int needed = std::max({header.At(j), rows.At(j), footer.At(j)});
    // One short column is enough to set the flag. A text of 8 with padding 2 needs 10, so a column
    // cut to 3 by the budget asks for a refit; a column at 0 shows nothing and does not.
    layout.refit |= widths[j] > 0 && widths[j] < needed;
  }
  layout.refit |= SpanShort(needs, widths, settings.separator);
  // The copies are taken once every column of the row widths is set, and before SetSpanWidths
  // reads them.
  layout.header = layout.row;
  layout.footer = layout.row;
  if (log.Enabled() && hide && visible < in.numCols) {
    log.Log("widths: " + std::to_string(in.numCols - visible) + " empty columns hidden");
  }
  SetSpanWidths(layout, in);
  return layout;
}

std::vector<int> contentRoom(const Widths& widths, std::span<const int> padding_widths,
                             int num_cols) {
  std::vector<int> room(static_cast<std::size_t>(std::max(0, num_cols)));
  for (std::size_t j = 0; j < room.size(); ++j) {
    const int pad = j < padding_widths.size() ? padding_widths[j] : 0;
    room[j] = std::max(0, widths.Get(static_cast<int>(j)) - pad);
  }
  return room;
}

std::vector<int> SpanRoom(const Widths& widths, const MergeMap& merges,
                          std::span<const int> padding_widths, int num_cols, int separator) {
  std::vector<int> room = contentRoom(widths, padding_widths, num_cols);
  for (const auto& [first, merge] : merges) {
    const renderer::MergeStateOption& across = merge.Horizontal;
    if (!across.Present || !across.Start || first < 0 || first >= num_cols) continue;
    // A span running past the table ends at the last column, which keeps the writes below in
    // range: starting at 2 with span 3 among 4 columns, it stops at 3.
    const int last = std::min(first + across.Span - 1, num_cols - 1);
    const int pad = static_cast<std::size_t>(first) < padding_widths.size()
                        ? padding_widths[static_cast<std::size_t>(first)]
                        : 0;
    const int span_room =
        std::max(0, renderer::SpanWidth(widths, first, last - first + 1, separator) - pad);
    for (int col = first; col <= last; ++col) {
      // Hidden columns keep the 0 that contentRoom gave them. Two merged columns of width 5 with
      // padding 2 and a separator of 1 go from 3 each to 5 + 1 + 5 - 2 = 9 each.
      if (widths.Get(col) > 0) room[static_cast<std::size_t>(col)] = span_room;
    }
  }
  return room;
}

void widenToFit(Layout& layout, const LayoutInput& in) {
  auto [header, rows, footer] = MeasureSections(in);
  for (int j = 0; j < in.numCols; ++j) {
    const auto at = static_cast<std::size_t>(j);
    const int needed = std::max({header.At(at), rows.At(at), footer.At(at)});
    // Each section is raised to the maximum over all three, so widths that were equal stay equal.
    // The budget is not consulted here, so the table may grow past it.
    for (Widths* widths : {&layout.header, &layout.row, &layout.footer}) {
      int& w = widths->Slot(j);
      if (w > 0 && w < needed) w = needed;
    }
  }
  // The merged widths were summed from the old column widths and have to follow them.
  SetSpanWidths(layout, in);
}

std::pair<std::vector<bool>, int> getEmptyColumnInfo(const RowLines& row_lines, int num_cols,
                                                     const Behavior& behavior) {
  return EmptyColumns(row_lines, num_cols, ResolveBehavior(behavior));
}

std::pair<std::vector<bool>, int> EmptyColumns(const RowLines& row_lines, int num_cols,
                                               const Settings& settings) {
  const auto n = static_cast<std::size_t>(num_cols > 0 ? num_cols : 0);
  std::vector<bool> empty(n, true);
  if (!settings.seek_empty) {
    empty.assign(n, false);
    return {std::move(empty), num_cols};
  }
  // Counts the columns with no text found yet, so the scan can stop as soon as it reaches 0. A
  // column is counted down once, when its flag clears.
  std::size_t remaining = n;
  for (std::size_t r = 0; r < row_lines.size(); ++r) {
    const RowLines::Row lines = row_lines[r];
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const RowLines::Line line = lines[k];
      for (std::size_t col = 0; col < line.size() && col < n; ++col) {
        // What counts as text depends on the trim settings: a cell of one space is empty with
        // space trimming on and content with it off.
        if (empty[col] && !settings.Trim(line[col]).empty()) {
          empty[col] = false;
          --remaining;
        }
      }
      if (remaining == 0) return {std::move(empty), num_cols};
    }
  }
  // With four columns and text only in the first, 3 remain and 1 is reported as visible. Without
  // any row lines every column is empty and the count is 0.
  return {std::move(empty), static_cast<int>(n - remaining)};
}

}  // namespace moravel::table::internal
