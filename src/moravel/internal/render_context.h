// The records one render of a table carries from stage to stage, and the
// per-column settings every stage resolves the same way.
//
// Internal to the table engine: do not include from a public header.
//
// The prepared lines themselves (LineView, RowLines) have their own room,
// row_lines.h, included here.
//
// The pipeline (moravel/render.cc) fills a renderContext stage by stage:
// preparation gives the visual lines, the layout stage the widths, and the
// drawing stage reads everything. A mergeContext beside it carries the merge
// flags per cell; with merging off it stays empty and every reader takes a
// missing entry as "no merge". Both live for one render only.
#ifndef MORAVEL_TABLE_INTERNAL_RENDER_CONTEXT_H_
#define MORAVEL_TABLE_INTERNAL_RENDER_CONTEXT_H_

#include <iterator>
#include <memory>
#include <vector>

#include "moravel/base/logger.h"
#include "moravel/base/mapper.h"
#include "moravel/config.h"
#include "moravel/internal/merge.h"
#include "moravel/internal/row_lines.h"
#include "moravel/renderer/renderer.h"
#include "moravel/renderer/types.h"
#include "moravel/text/text_arena.h"

namespace moravel::table::internal {

using renderer::CellLine;
using renderer::Location;
using renderer::MergeState;
using renderer::Position;
using renderer::Widths;

// Column index to merge flags; a missing entry means "no merge".
using MergeMap = Mapper<int, MergeState>;

// Column index to alignment and to padding, one entry per column.
using AlignMap = Mapper<int, Align>;
using PaddingMap = Mapper<int, Padding>;

// The widths of one render: one map per section (each column's width,
// padding included), the columns hidden for want of content, and room for
// what the extensions add.
//
// A horizontal merge widens the columns it covers when its text needs more
// room, and the flags of each cell travel in mergeContext. A streamed table
// fixes these maps once, up front, and draws row after row against them.
struct Layout {
  Widths header{};
  Widths row{};
  Widths footer{};
  std::vector<bool> emptyColumns{};  // true where no row has content in the column
  int visibleColCount = 0;
  // Some column ended narrower than the text prepared for it: the text must
  // be fitted again to the room its column got (a width budget).
  bool refit = false;
  // The widths the header's and the footer's content lines are drawn with
  // when a horizontal merge starts there: the merge's first column holds the
  // whole merge's width. Empty when the section has no horizontal merge.
  Widths headerSpans{};
  Widths footerSpans{};

  const Widths& For(Position position) const {
    return position == Position::kHeader ? header : position == Position::kRow ? row : footer;
  }
  // The widths a content line of `position` is drawn with.
  const Widths& ContentFor(Position position) const {
    if (position == Position::kHeader && !headerSpans.Empty()) return headerSpans;
    if (position == Position::kFooter && !footerSpans.Empty()) return footerSpans;
    return For(position);
  }
};

struct renderContext {
  std::shared_ptr<renderer::Renderer> renderer{};
  renderer::Rendition cfg{};  // the renderer's configuration at the start of the render
  int numCols = 0;            // fixed for the whole render
  VisualLines headerLines{};
  RowLines rowLines{};  // one entry per stored row
  VisualLines footerLines{};
  internal::Layout layout{};
  base::Logger logger{};
  text::TextArena arena{};  // owns texts that preparation changed
};

// The merges of each section (see merge.h), and the header's and the
// footer's flags as maps. A row's map is made when a drawn line asks for it.
struct mergeContext {
  SectionMerges header{};
  SectionMerges rows{};
  SectionMerges footer{};
  MergeMap headerMerges{};
  MergeMap footerMerges{};
};

// Returns the entry of column `i` in `map`, nullptr when it has none. The
// maps of a render are keyed 0..n-1 almost always, so slot i is looked at
// first and a search made only when it holds another key.
template <typename V>
const V* FindColumn(const Mapper<int, V>& map, int i) {
  if (i >= 0 && i < map.Len()) {
    const auto& entry = *std::next(map.begin(), i);
    if (entry.first == i) return &entry.second;
  }
  return map.Find(i);
}

// An empty MergeMap, for a line that has no merges.
inline const MergeMap& EmptyMerges() {
  static const MergeMap kEmpty;
  return kEmpty;
}

// Rows handed to the drawing stage with their merge flags.
struct DrawnRows {
  const RowLines& lines;
  const SectionMerges& merges;
};

// What one drawing call sees: the plan's header and footer lines, layout
// and their merges, and the rows it is handed with their merge flags. A
// batch render hands every row of its plan; a stream the window of the row
// it draws and the one before it.
struct Sections {
  const renderContext& ctx;
  const mergeContext& mctx;
  const RowLines& rows;
  const SectionMerges& rowMerges;
};

// Returns the merge flags of row `row`; EmptyMerges() when rows have no
// merges or `row` is negative.
inline const MergeMap& RowMerges(const Sections& s, int row) {
  return row >= 0 && !s.rowMerges.Empty() ? s.rowMerges.Row(row) : EmptyMerges();
}

// Returns the merge flags of a section's line: the header's or the footer's
// map, or those of row `row` (see RowMerges).
inline const MergeMap& MergesOf(const Sections& s, Position position, int row) {
  switch (position) {
    case Position::kHeader: return s.mctx.headerMerges;
    case Position::kFooter: return s.mctx.footerMerges;
    case Position::kRow: break;
  }
  return RowMerges(s, row);
}

// Returns one alignment per column 0..num_cols-1: the section's per-column
// entry where it is set, else its general alignment. The older fields win
// when set: Formatting.Alignment over Alignment.Global, ColumnAligns over
// Alignment.PerColumn.
AlignMap buildAligns(const CellConfig& config, int num_cols);

// Returns one padding per column 0..num_cols-1: the per-column entry where it
// is Paddable, else `global`.
PaddingMap buildPadding(const Padding& global, const std::vector<Padding>& per_column,
                        int num_cols);

// Returns per column 0..num_cols-1 the display width of the section's left
// and right padding together.
std::vector<int> PaddingWidths(const CellConfig& section, int num_cols);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_RENDER_CONTEXT_H_
