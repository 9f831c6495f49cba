/*
 * Checks the three ways to fill a cell map: in full, with the styles kept, and with the styles
 * emptied. Each test runs several fills over one map, since the point is what a later fill keeps
 * or drops.
 */
#include "moravel/internal/cell_map.h"

#include <gtest/gtest.h>

#include "moravel/internal/render_context.h"

namespace moravel::table::internal {
namespace {

using renderer::CellMap;

TEST(CellMapTest, CoreCellsExtendAShortLineAndIgnoreExtraCells) {
  const AlignMap aligns{{0, "right"}};
  const PaddingMap paddings{{1, Padding{.Left = "<", .Right = ">"}}};
  const MergeMap merges{{2, MergeState{.Horizontal = {.Present = true, .Start = true}}}};
  const renderer::Widths widths{{0, 3}, {2, 5}};
  CellMap out;
  // One text for three columns: cells 1 and 2 are still made, with empty texts, and column 1,
  // absent from the widths, gets 0.
  buildCoreCellContexts(CellLine{"x"}, merges, &widths, aligns, paddings, 3, out);
  ASSERT_EQ(out.Len(), 3);
  EXPECT_EQ(out.Get(0).Data, "x");
  EXPECT_EQ(out.Get(0).Align, "right");
  EXPECT_EQ(out.Get(0).Width, 3);
  EXPECT_EQ(out.Get(1).Data, "");
  EXPECT_EQ(out.Get(1).Padding.Left, "<");
  EXPECT_EQ(out.Get(1).Align, "");
  EXPECT_EQ(out.Get(1).Width, 0);
  EXPECT_TRUE(out.Get(2).Merge.Horizontal.Start);
  EXPECT_TRUE(out.Get(2).Padding.Empty());

  // Refilled in place: what the earlier line set does not leak.
  buildCoreCellContexts(CellLine{"p", "q", "r", "s"}, {}, nullptr, {}, {}, 2, out);
  // The column count decides, not the line: the third cell is deleted, and "r" and "s" go nowhere.
  ASSERT_EQ(out.Len(), 2);
  EXPECT_EQ(out.Get(0).Align, "");
  EXPECT_EQ(out.Get(0).Width, 0);
  EXPECT_TRUE(out.Get(1).Padding.Empty());
  EXPECT_EQ(out.Get(1).Data, "q");
}

// The drawn line's map keeps its styles when only its texts are refilled;
// a neighbour's map drops the styles a full fill left in it.
TEST(CellMapTest, RefillKeepsStylesAndBareFillClearsThem) {
  const AlignMap aligns{{0, "right"}, {1, "center"}};
  const PaddingMap paddings{{0, Padding{.Left = "<"}}, {1, Padding{.Right = ">"}}};
  const renderer::Widths widths{{0, 3}, {1, 4}};
  CellMap out;
  buildCoreCellContexts(CellLine{"a", "b"}, {}, &widths, aligns, paddings, 2, out);

  // Relies on the full fill above having set both columns' styles. The short line empties cell 1's
  // text but leaves its padding.
  RefillCellTexts(CellLine{"c"}, {}, &widths, 2, out);
  ASSERT_EQ(out.Len(), 2);
  EXPECT_EQ(out.Get(0).Data, "c");
  EXPECT_EQ(out.Get(1).Data, "");
  EXPECT_EQ(out.Get(0).Align, "right");
  EXPECT_EQ(out.Get(1).Padding.Right, ">");

  // Widths are rewritten by a bare fill too: with null here, cell 1 would fall from 4 to 0.
  FillBareCells(CellLine{"d", "e"}, {}, &widths, 2, out);
  EXPECT_EQ(out.Get(1).Data, "e");
  EXPECT_EQ(out.Get(1).Width, 4);
  for (const auto& [i, cell] : out) {
    EXPECT_EQ(cell.Align, "");
    EXPECT_TRUE(cell.Padding.Empty());
  }
}

}  // namespace
}  // namespace moravel::table::internal
