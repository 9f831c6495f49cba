// Cell maps: the per-column cells (renderer::CellMap) a drawn line hands to
// the renderer as its Current, Previous and Next cells.
//
// Internal to the table engine: do not include from a public header.
//
// Every function here refills a map in place: a cell that stays keeps its
// strings' storage, and a setting equal to the one it holds is not written
// again, so the one Formatting a render reuses line after line allocates
// only while its first lines size the maps.
#ifndef MORAVEL_TABLE_INTERNAL_CELL_MAP_H_
#define MORAVEL_TABLE_INTERNAL_CELL_MAP_H_

#include "moravel/internal/render_context.h"
#include "moravel/renderer/types.h"

namespace moravel::table::internal {

// Fills `out` with exactly `num_cols` cells: the texts of `line` ("" beyond
// its end, extra texts ignored), the widths of `widths` (0 when absent or
// null), the flags of `merges` and the section's alignment and padding per
// column (empty where `aligns` or `paddings` has no entry).
void buildCoreCellContexts(LineView line, const MergeMap& merges, const Widths* widths,
                           const AlignMap& aligns, const PaddingMap& paddings, int num_cols,
                           renderer::CellMap& out);

// As buildCoreCellContexts, but leaves each cell's alignment and padding as
// they are: for a map that already holds the section's styles.
// Note: only right when `out` was last filled with the same section's
// alignments and paddings, for at least `num_cols` columns.
void RefillCellTexts(LineView line, const MergeMap& merges, const Widths* widths, int num_cols,
                     renderer::CellMap& out);

// As buildCoreCellContexts, but with empty alignments and paddings: the
// cells of a line other than the drawn one, which carry texts, widths and
// merges only.
void FillBareCells(LineView line, const MergeMap& merges, const Widths* widths, int num_cols,
                   renderer::CellMap& out);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_CELL_MAP_H_
