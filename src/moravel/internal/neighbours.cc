/*
 * Finds the line above or below a drawn line and the last line of a section. FindAdjacent moves
 * the cursor's line index one step and passes it to the helper for the cursor's section, which
 * returns a line there or crosses into the next section. buildAdjacentCells turns that line into
 * cells with the widths and merges of the section it came from. LastLine and LastLineAboveFooter
 * instead move a cursor to a line and copy its text views, so the texts behind them must stay
 * alive while the cursor is used.
 */
#include "moravel/internal/neighbours.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "moravel/internal/cell_map.h"
#include "moravel/internal/padding_lines.h"

namespace moravel::table::internal {
namespace {

// Signed, because line indexes are compared with it and can be negative: a top padding line has
// index -1, and the step above it gives -2.
int Size(const auto& container) { return static_cast<int>(container.size()); }

bool InRange(int i, int size) { return i >= 0 && i < size; }

// The line found above or below a drawn line: its cells, its section and its
// merge flags.
struct AdjacentLine {
  // `merges` points at flags held by the Sections' contexts, so a found line is of use only as
  // long as those live.
  LineView line{};
  Position section = Position::kRow;
  const MergeMap* merges = nullptr;
};

using Adjacent = std::optional<AdjacentLine>;

Adjacent LastHeaderLine(const Sections& s) {
  if (s.ctx.headerLines.empty()) return std::nullopt;
  return AdjacentLine{s.ctx.headerLines.back(), Position::kHeader, &s.mctx.headerMerges};
}

Adjacent FirstFooterLine(const Sections& s) {
  if (s.ctx.footerLines.empty()) return std::nullopt;
  return AdjacentLine{s.ctx.footerLines.front(), Position::kFooter, &s.mctx.footerMerges};
}

// The line next to line t - direction of row r: t itself when it lies in the
// row, else the last line of what comes before or the first of what follows.
Adjacent AdjacentFromRow(const Sections& s, int r, int t, bool above) {
  if (!InRange(r, Size(s.rows))) return std::nullopt;
  const RowLines::Row lines = s.rows[static_cast<std::size_t>(r)];
  // Covers steps from padding lines into their own row as well. In a row of 2 lines, the top
  // padding line looking down gives 0 and the bottom one, at index 2, looking up gives 1.
  if (InRange(t, Size(lines))) {
    return AdjacentLine{lines[static_cast<std::size_t>(t)], Position::kRow, &RowMerges(s, r)};
  }
  if (above) {
    // Still past the end after a step up, so the cursor stood beyond the bottom padding line and
    // has no neighbour. In a row without lines, a step up from index 0 gives -1 and goes on to the
    // row before.
    if (t >= Size(lines)) return std::nullopt;
    if (r == 0) return LastHeaderLine(s);
    const RowLines::Row prev = s.rows[static_cast<std::size_t>(r) - 1];
    if (prev.empty()) return std::nullopt;
    return AdjacentLine{prev.back(), Position::kRow, &RowMerges(s, r - 1)};
  }
  if (t < 0) return std::nullopt;
  if (InRange(r + 1, Size(s.rows)) && !s.rows[static_cast<std::size_t>(r) + 1].empty()) {
    return AdjacentLine{s.rows[static_cast<std::size_t>(r) + 1].front(), Position::kRow,
                        &RowMerges(s, r + 1)};
  }
  return FirstFooterLine(s);
}

Adjacent AdjacentFromFooter(const Sections& s, int t, bool above) {
  const VisualLines& lines = s.ctx.footerLines;
  if (InRange(t, Size(lines))) {
    return AdjacentLine{lines[static_cast<std::size_t>(t)], Position::kFooter,
                        &s.mctx.footerMerges};
  }
  if (!above || t >= Size(lines)) return std::nullopt;
  // Only a table without rows lets the footer see the header; a last row that has no lines does
  // not.
  if (s.rows.empty()) return LastHeaderLine(s);
  const RowLines::Row last = s.rows.back();
  if (last.empty()) return std::nullopt;
  return AdjacentLine{last.back(), Position::kRow, &RowMerges(s, Size(s.rows) - 1)};
}

Adjacent AdjacentFromHeader(const Sections& s, int t, bool above) {
  const VisualLines& lines = s.ctx.headerLines;
  if (InRange(t, Size(lines))) {
    return AdjacentLine{lines[static_cast<std::size_t>(t)], Position::kHeader,
                        &s.mctx.headerMerges};
  }
  if (above || t < 0) return std::nullopt;
  // A missing first row and one without lines are treated alike: the footer comes next.
  if (!s.rows.empty() && !s.rows.front().empty()) {
    return AdjacentLine{s.rows.front().front(), Position::kRow, &RowMerges(s, 0)};
  }
  return FirstFooterLine(s);
}

Adjacent FindAdjacent(const Sections& s, const lineContext& lc, int direction) {
  const int t = lc.lineIdx + direction;
  const bool above = direction < 0;
  switch (lc.position) {
    case Position::kRow: return AdjacentFromRow(s, lc.rowIdx, t, above);
    case Position::kFooter: return AdjacentFromFooter(s, t, above);
    case Position::kHeader: return AdjacentFromHeader(s, t, above);
  }
  return std::nullopt;
}

}  // namespace

// Blank continuation lines of a row are dropped when lines are trimmed. A
// cell that continues a vertical or hierarchical merge is drawn blank.
bool SkipsLine(const Sections& s, const Settings& settings, Position position, int row,
               LineView source) {
  // The caller must leave out the first line of a row, since nothing here tells it from a
  // continuation line.
  if (position != Position::kRow || !settings.trim_line) return false;
  const MergeMap& merges = RowMerges(s, row);
  for (std::size_t c = 0; c < source.size(); ++c) {
    if (settings.Trim(source[c]).empty()) continue;
    const MergeState* m = merges.Empty() ? nullptr : FindColumn(merges, static_cast<int>(c));
    // A cell that starts a merge shows its text and so keeps the line. Horizontal merges are not
    // considered: text in such a cell also keeps it.
    const bool continued = m != nullptr && ((m->Vertical.Present && !m->Vertical.Start) ||
                                            (m->Hierarchical.Present && !m->Hierarchical.Start));
    if (!continued) return false;
  }
  return true;
}

bool IsPaddingLine(const Sections& s, const SectionSettings& section, const lineContext& line) {
  if (line.position == Position::kRow && !InRange(line.rowIdx, Size(s.rows))) return false;
  const int count = LineCount(s, line.position, line.rowIdx);
  return (line.lineIdx == -1 && section.top_padding) ||
         (line.lineIdx == count && section.bottom_padding);
}

bool buildAdjacentCells(const Sections& s, const lineContext& line, int direction,
                        renderer::CellMap& out) {
  const std::optional<AdjacentLine> found = FindAdjacent(s, line, direction);
  if (!found) {
    out.Clear();
    return false;
  }
  const MergeMap& merges = found->merges ? *found->merges : EmptyMerges();
  // The layout is that of the section found, not of the cursor: the first row looking up gets the
  // header's widths.
  FillBareCells(found->line, merges, &s.ctx.layout.For(found->section), s.ctx.numCols, out);
  return true;
}

void LastLine(const Sections& s, const Settings& settings, Position position, int row,
              lineContext& lc, std::vector<std::string>& pad_texts) {
  const SectionSettings& section = settings.For(position);
  const int count = LineCount(s, position, row);
  if (section.bottom_padding) {
    // Filled before the line is assigned, because `lc.line` only views these strings. Changing
    // `pad_texts` later would leave the cursor with stale views.
    pad_texts = BottomPaddingTexts(s, settings, position, row);
    SetCursor(lc, position, row, count, Location::kEnd);
    AssignLine(lc.line, pad_texts);
    return;
  }
  for (int k = count - 1; k >= 0; --k) {
    const LineView source = LineAt(s, position, row, k);
    if (k > 0 && SkipsLine(s, settings, position, row, source)) continue;
    SetCursor(lc, position, row, k, Location::kEnd);
    AssignLine(lc.line, source, s.ctx.numCols);
    return;
  }
  // Reached only when the section has no lines at all, hence index -1 with or without top padding.
  SetCursor(lc, position, row, -1, Location::kEnd);
  if (section.top_padding) {
    pad_texts = TopPaddingTexts(s, settings, position, row);
    AssignLine(lc.line, pad_texts);
  } else {
    // A section without lines: the line below it sees empty cells.
    AssignLine(lc.line, LineView(), s.ctx.numCols);
  }
}

void LastLineAboveFooter(const Sections& s, lineContext& lc) {
  if (!s.rows.empty()) {
    const RowLines::Row lines = s.rows.back();
    // A last row without lines gives index -1. The last line is taken as it stands, with no call
    // to SkipsLine, so it may be blank.
    SetCursor(lc, Position::kRow, Size(s.rows) - 1, Size(lines) - 1, Location::kEnd);
    AssignLine(lc.line, lines.empty() ? LineView() : lines.back(), s.ctx.numCols);
    return;
  }
  SetCursor(lc, Position::kHeader, 0, Size(s.ctx.headerLines) - 1, Location::kEnd);
  AssignLine(lc.line, s.ctx.headerLines.back(), s.ctx.numCols);
}

}  // namespace moravel::table::internal
