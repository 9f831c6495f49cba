#include "moravel/internal/neighbours.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "moravel/internal/cell_map.h"
#include "moravel/internal/padding_lines.h"
#include "moravel/internal/trim.h"

namespace moravel::table::internal {
namespace {

int Size(const auto& container) { return static_cast<int>(container.size()); }

bool InRange(int i, int size) { return i >= 0 && i < size; }

// The line found above or below a drawn line: its cells, its section and its
// merge flags.
struct AdjacentLine {
  LineView line{};
  Position section = Position::kRow;
  const MergeMap* merges = nullptr;
};

using Adjacent = std::optional<AdjacentLine>;

Adjacent LastHeaderLine(const renderContext& ctx, const mergeContext& mctx) {
  if (ctx.headerLines.empty()) return std::nullopt;
  return AdjacentLine{ctx.headerLines.back(), Position::kHeader, &mctx.headerMerges};
}

Adjacent FirstFooterLine(const renderContext& ctx, const mergeContext& mctx) {
  if (ctx.footerLines.empty()) return std::nullopt;
  return AdjacentLine{ctx.footerLines.front(), Position::kFooter, &mctx.footerMerges};
}

// The line next to line t - direction of row r: t itself when it lies in the
// row, else the last line of what comes before or the first of what follows.
Adjacent AdjacentFromRow(const renderContext& ctx, const mergeContext& mctx, int r, int t,
                         bool above) {
  if (!InRange(r, Size(ctx.rowLines))) return std::nullopt;
  const RowLines::Row lines = ctx.rowLines[static_cast<std::size_t>(r)];
  if (InRange(t, Size(lines))) {
    return AdjacentLine{lines[static_cast<std::size_t>(t)], Position::kRow, &RowMerges(mctx, r)};
  }
  if (above) {
    if (t >= Size(lines)) return std::nullopt;
    if (r == 0) return LastHeaderLine(ctx, mctx);
    const RowLines::Row prev = ctx.rowLines[static_cast<std::size_t>(r) - 1];
    if (prev.empty()) return std::nullopt;
    return AdjacentLine{prev.back(), Position::kRow, &RowMerges(mctx, r - 1)};
  }
  if (t < 0) return std::nullopt;
  if (InRange(r + 1, Size(ctx.rowLines)) &&
      !ctx.rowLines[static_cast<std::size_t>(r) + 1].empty()) {
    return AdjacentLine{ctx.rowLines[static_cast<std::size_t>(r) + 1].front(), Position::kRow,
                        &RowMerges(mctx, r + 1)};
  }
  return FirstFooterLine(ctx, mctx);
}

Adjacent AdjacentFromFooter(const renderContext& ctx, const mergeContext& mctx, int t, bool above) {
  const VisualLines& lines = ctx.footerLines;
  if (InRange(t, Size(lines))) {
    return AdjacentLine{lines[static_cast<std::size_t>(t)], Position::kFooter, &mctx.footerMerges};
  }
  if (!above || t >= Size(lines)) return std::nullopt;
  if (ctx.rowLines.empty()) return LastHeaderLine(ctx, mctx);
  const RowLines::Row last = ctx.rowLines.back();
  if (last.empty()) return std::nullopt;
  return AdjacentLine{last.back(), Position::kRow, &RowMerges(mctx, Size(ctx.rowLines) - 1)};
}

Adjacent AdjacentFromHeader(const renderContext& ctx, const mergeContext& mctx, int t, bool above) {
  const VisualLines& lines = ctx.headerLines;
  if (InRange(t, Size(lines))) {
    return AdjacentLine{lines[static_cast<std::size_t>(t)], Position::kHeader, &mctx.headerMerges};
  }
  if (above || t < 0) return std::nullopt;
  if (!ctx.rowLines.empty() && !ctx.rowLines.front().empty()) {
    return AdjacentLine{ctx.rowLines.front().front(), Position::kRow, &RowMerges(mctx, 0)};
  }
  return FirstFooterLine(ctx, mctx);
}

Adjacent FindAdjacent(const renderContext& ctx, const mergeContext& mctx, const lineContext& lc,
                      int direction) {
  const int t = lc.lineIdx + direction;
  const bool above = direction < 0;
  switch (lc.position) {
    case Position::kRow: return AdjacentFromRow(ctx, mctx, lc.rowIdx, t, above);
    case Position::kFooter: return AdjacentFromFooter(ctx, mctx, t, above);
    case Position::kHeader: return AdjacentFromHeader(ctx, mctx, t, above);
  }
  return std::nullopt;
}

}  // namespace

// Blank continuation lines of a row are dropped when lines are trimmed. A
// cell that continues a vertical or hierarchical merge is drawn blank.
bool SkipsLine(const mergeContext& mctx, const Config& config, Position position, int row,
               LineView source) {
  if (position != Position::kRow || !config.Behavior.TrimLine.Enabled()) return false;
  const MergeMap& merges = RowMerges(mctx, row);
  for (std::size_t c = 0; c < source.size(); ++c) {
    if (Trimmer(source[c], config.Behavior).empty()) continue;
    const MergeState* m = merges.Empty() ? nullptr : FindColumn(merges, static_cast<int>(c));
    const bool continued = m != nullptr && ((m->Vertical.Present && !m->Vertical.Start) ||
                                            (m->Hierarchical.Present && !m->Hierarchical.Start));
    if (!continued) return false;
  }
  return true;
}

bool IsPaddingLine(const renderContext& ctx, const CellConfig& section, const lineContext& line) {
  if (line.position == Position::kRow && !InRange(line.rowIdx, Size(ctx.rowLines))) return false;
  const int count = LineCount(ctx, line.position, line.rowIdx);
  return (line.lineIdx == -1 && HasTopPadding(section)) ||
         (line.lineIdx == count && HasBottomPadding(line.position, section));
}

bool buildAdjacentCells(const renderContext& ctx, const mergeContext& mctx, const lineContext& line,
                        int direction, renderer::CellMap& out) {
  const std::optional<AdjacentLine> found = FindAdjacent(ctx, mctx, line, direction);
  if (!found) {
    out.Clear();
    return false;
  }
  const MergeMap& merges = found->merges ? *found->merges : EmptyMerges();
  FillBareCells(found->line, merges, &ctx.layout.For(found->section), ctx.numCols, out);
  return true;
}

void LastLine(const renderContext& ctx, const mergeContext& mctx, const Config& config,
              Position position, int row, lineContext& lc, std::vector<std::string>& pad_texts) {
  const CellConfig& section = SectionConfig(config, position);
  const int count = LineCount(ctx, position, row);
  if (HasBottomPadding(position, section)) {
    pad_texts = BottomPaddingTexts(ctx, mctx, config, position, row);
    SetCursor(lc, position, row, count, Location::kEnd);
    AssignLine(lc.line, pad_texts);
    return;
  }
  for (int k = count - 1; k >= 0; --k) {
    const LineView source = LineAt(ctx, position, row, k);
    if (k > 0 && SkipsLine(mctx, config, position, row, source)) continue;
    SetCursor(lc, position, row, k, Location::kEnd);
    AssignLine(lc.line, source, ctx.numCols);
    return;
  }
  SetCursor(lc, position, row, -1, Location::kEnd);
  if (HasTopPadding(section)) {
    pad_texts = TopPaddingTexts(ctx, mctx, config, position, row);
    AssignLine(lc.line, pad_texts);
  } else {
    // A section without lines: the line below it sees empty cells.
    AssignLine(lc.line, LineView(), ctx.numCols);
  }
}

void LastLineAboveFooter(const renderContext& ctx, lineContext& lc) {
  if (!ctx.rowLines.empty()) {
    const RowLines::Row lines = ctx.rowLines.back();
    SetCursor(lc, Position::kRow, Size(ctx.rowLines) - 1, Size(lines) - 1, Location::kEnd);
    AssignLine(lc.line, lines.empty() ? LineView() : lines.back(), ctx.numCols);
    return;
  }
  SetCursor(lc, Position::kHeader, 0, Size(ctx.headerLines) - 1, Location::kEnd);
  AssignLine(lc.line, ctx.headerLines.back(), ctx.numCols);
}

}  // namespace moravel::table::internal
