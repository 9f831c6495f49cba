// Neighbours: where a drawn line stands among the lines of a render. Offers
// the cursor of a drawn line, the visual lines of each section, the cells of
// the line above and below a line, and the last line drawn for a section
// (the line a separator or border under it sees above).
//
// Internal to the table engine: do not include from a public header.
//
// The visual lines run header, rows, footer, in order; padding lines are not
// visual lines, so the line above a row's top padding line is the previous
// row's last line. A row without lines ends the search: looking up past it
// finds no line, looking down past it finds the footer's first line.
#ifndef MORAVEL_TABLE_INTERNAL_NEIGHBOURS_H_
#define MORAVEL_TABLE_INTERNAL_NEIGHBOURS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "moravel/internal/render_context.h"
#include "moravel/internal/settings.h"
#include "moravel/renderer/types.h"

namespace moravel::table::internal {

// The cursor of one drawn line.
struct lineContext {
  Position position = Position::kHeader;
  int rowIdx = 0;   // logical row index; 0 in header and footer
  int lineIdx = 0;  // visual line in the row or section; -1 top padding, count for bottom padding
  Location location = Location::kFirst;
  CellLine line{};  // always numCols cells
};

// Points `lc` at line `line` of row `row` of the section at `position`,
// leaving its texts as they are.
inline void SetCursor(lineContext& lc, Position position, int row, int line, Location location) {
  lc.position = position;
  lc.rowIdx = row;
  lc.lineIdx = line;
  lc.location = location;
}

// Copies `source` into `out` and extends it with "" to `num_cols` cells; a
// longer source keeps its extra texts.
inline void AssignLine(CellLine& out, LineView source, int num_cols) {
  out.assign(source.begin(), source.end());
  if (static_cast<int>(out.size()) < num_cols) out.resize(static_cast<std::size_t>(num_cols));
}

// Makes `out` view `texts`, which must outlive it.
inline void AssignLine(CellLine& out, const std::vector<std::string>& texts) {
  out.assign(texts.begin(), texts.end());
}

// Returns the number of visual lines of the section at `position`: the
// header's, the footer's, or those of row `row` (0 when there is no such
// row).
inline int LineCount(const Sections& s, Position position, int row) {
  switch (position) {
    case Position::kHeader: return static_cast<int>(s.ctx.headerLines.size());
    case Position::kFooter: return static_cast<int>(s.ctx.footerLines.size());
    case Position::kRow: break;
  }
  return row >= 0 && row < static_cast<int>(s.rows.size())
             ? static_cast<int>(s.rows[static_cast<std::size_t>(row)].size())
             : 0;
}

// Returns visual line `k` of a section; `k` must be below LineCount.
inline LineView LineAt(const Sections& s, Position position, int row, int k) {
  const auto i = static_cast<std::size_t>(k);
  switch (position) {
    case Position::kHeader: return s.ctx.headerLines[i];
    case Position::kFooter: return s.ctx.footerLines[i];
    case Position::kRow: break;
  }
  return s.rows[static_cast<std::size_t>(row)][i];
}

// Returns whether `source`, a continuation line of row `row`, is left out
// of the drawing: with Behavior.TrimLine on, a row line whose every cell is
// blank once trimmed or continues a vertical or hierarchical merge (such a
// cell is drawn blank). Always false outside the rows.
bool SkipsLine(const Sections& s, const Settings& settings, Position position, int row,
               LineView source);

// Returns whether `line` is a padding line of its section: its top padding
// line (lineIdx -1) or its bottom one (lineIdx LineCount), where the
// section draws one. False for a row index outside the rows.
bool IsPaddingLine(const Sections& s, const SectionSettings& section, const lineContext& line);

// Fills `out` with the cells of the visual line above (`direction` -1) or
// below (+1) `line`: texts, widths and merges, no alignment or padding.
// Returns false, leaving `out` empty, when there is no line on that side.
// Padding lines are not visual lines: the line above a row's top padding
// line is the previous row's last line.
bool buildAdjacentCells(const Sections& s, const lineContext& line, int direction,
                        renderer::CellMap& out);

// Points `lc` at the last line drawn for a section, with Location kEnd: its
// bottom padding line, its last content line that SkipsLine keeps, its top
// padding line, or an empty line of `s.ctx.numCols` cells. `pad_texts` holds
// the texts a padding line views.
void LastLine(const Sections& s, const Settings& settings, Position position, int row,
              lineContext& lc, std::vector<std::string>& pad_texts);

// Points `lc` at the last content line above the footer, with Location kEnd:
// the last visual line of the last row (an empty line when it has none) or,
// without rows, the last header line, which must exist. Padding lines are
// passed over.
void LastLineAboveFooter(const Sections& s, lineContext& lc);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_NEIGHBOURS_H_
