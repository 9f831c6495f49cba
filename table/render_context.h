// The records that one render of a table carries from stage to stage.
//
// prepareContexts builds a renderContext and a mergeContext; the width
// calculation fills renderContext::widths and the section renderers read
// everything. Both live for one render only.
#ifndef MORAVEL_TABLE_RENDER_CONTEXT_H_
#define MORAVEL_TABLE_RENDER_CONTEXT_H_

#include <memory>
#include <vector>

#include "table/renderer/logger.h"
#include "table/renderer/renderer.h"
#include "table/renderer/types.h"
#include "table/text_arena.h"

namespace moravel::table {

class Table;

using renderer::CellLine;
using renderer::Location;
using renderer::MergeState;
using renderer::Position;
using renderer::Widths;

// The prepared form of a header, a row or a footer: lines of one text per
// column. The texts view the table's storage or a render's TextArena.
using VisualLines = std::vector<CellLine>;
// Column index to merge flags; a missing entry means "no merge".
using MergeMap = Mapper<int, MergeState>;

struct renderContext {
  Table* table = nullptr;
  std::shared_ptr<renderer::Renderer> renderer{};
  renderer::Rendition cfg{};  // the renderer's configuration at the start of the render
  int numCols = 0;
  VisualLines headerLines{};
  std::vector<VisualLines> rowLines{};  // one entry per stored row
  VisualLines footerLines{};
  Mapper<Position, Widths> widths{};  // "header", "row" and "footer" column widths
  bool footerPrepared = false;
  std::vector<bool> emptyColumns{};  // true where no row has content in the column
  int visibleColCount = 0;
  renderer::Logger logger{};
  TextArena arena{};  // owns texts that preparation changed
};

struct mergeContext {
  MergeMap headerMerges{};
  std::vector<MergeMap> rowMerges{};  // one per row
  MergeMap footerMerges{};
  Mapper<Position, Mapper<int, bool>> horzMerges{};
};

// The cursor the section renderers pass down for one line.
struct lineContext {
  Position position = Position::kHeader;
  int rowIdx = 0;   // logical row index; 0 in header and footer
  int lineIdx = 0;  // visual line in the row or section; -1 top padding, count for bottom padding
  Location location = Location::kFirst;
  CellLine line{};  // always numCols cells
};

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_RENDER_CONTEXT_H_
