/*
 * Checks the column count and the per-column settings built from it, on tables that are filled but
 * never rendered. The stored cells alone therefore decide how many entries the maps hold.
 */
#include <gtest/gtest.h>

#include <string>

#include "table/renderer/writer.h"
#include "table/table.h"

namespace moravel::table {
namespace {

class RenderContextTest : public ::testing::Test {
 protected:
  // Declared before sink_, which is constructed from it, so the string also outlives the writer.
  std::string out_;
  renderer::StringWriter sink_{out_};
};

TEST_F(RenderContextTest, MaxColumns) {
  auto table = NewWriter(sink_);
  EXPECT_EQ(table->maxColumns(), 0);
  table->Header("a", "b");
  table->Append("1", "2", "3");
  table->Append("1");
  EXPECT_EQ(table->maxColumns(), 3);
  EXPECT_EQ(table->getNumColsToUse(), 3);
  table->Footer("1", "2", "3", "4");
  EXPECT_EQ(table->maxColumns(), 4);
}

TEST_F(RenderContextTest, BuildAligns) {
  auto table = NewWriter(sink_);
  table->Append("1", "2", "3");
  CellConfig cfg;
  cfg.Alignment.Global = "left";
  cfg.Alignment.PerColumn = {"center", "center"};
  cfg.ColumnAligns = {"right"};
  // Column 1 is "left", not "center": the one-entry ColumnAligns hides PerColumn entirely, and the
  // gaps take Global.
  EXPECT_EQ(table->buildAligns(cfg), (AlignMap{{0, "right"}, {1, "left"}, {2, "left"}}));

  cfg.ColumnAligns.clear();
  cfg.Formatting.Alignment = "none";
  cfg.Alignment.PerColumn = {"", "center"};
  EXPECT_EQ(table->buildAligns(cfg), (AlignMap{{0, "none"}, {1, "center"}, {2, "none"}}));
}

TEST_F(RenderContextTest, BuildPadding) {
  auto table = NewWriter(sink_);
  table->Append("1", "2", "3");
  const Padding global{.Left = " ", .Right = " "};
  const Padding stars{.Left = "*"};
  const Padding none{.Overwrite = true};
  // The empty Padding falls back to global, the one with Overwrite set is kept although blank, and
  // the fourth entry is dropped because the table has three columns.
  EXPECT_EQ(table->buildPadding(global, {Padding{}, stars, none, stars}),
            (PaddingMap{{0, global}, {1, stars}, {2, none}}));
}

}  // namespace
}  // namespace moravel::table
