#include "moravel/internal/render_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/table.h"

namespace moravel::table::internal {
namespace {

class RenderContextTest : public ::testing::Test {
 protected:
  std::string out_;
  base::StringWriter sink_{out_};
};

TEST_F(RenderContextTest, MaxColumns) {
  auto table = NewWriter(sink_);
  EXPECT_EQ(table->maxColumns(), 0);
  table->Header("a", "b");
  table->Append("1", "2", "3");
  table->Append("1");
  EXPECT_EQ(table->maxColumns(), 3);
  table->Footer("1", "2", "3", "4");
  EXPECT_EQ(table->maxColumns(), 4);
}

TEST_F(RenderContextTest, BuildAligns) {
  CellConfig cfg;
  cfg.Alignment.Global = "left";
  cfg.Alignment.PerColumn = {"center", "center"};
  cfg.ColumnAligns = {"right"};
  EXPECT_EQ(buildAligns(cfg, 3), (AlignMap{{0, "right"}, {1, "left"}, {2, "left"}}));

  cfg.ColumnAligns.clear();
  cfg.Formatting.Alignment = "none";
  cfg.Alignment.PerColumn = {"", "center"};
  EXPECT_EQ(buildAligns(cfg, 3), (AlignMap{{0, "none"}, {1, "center"}, {2, "none"}}));
}

TEST_F(RenderContextTest, BuildPadding) {
  const Padding global{.Left = " ", .Right = " "};
  const Padding stars{.Left = "*"};
  const Padding none{.Overwrite = true};
  EXPECT_EQ(buildPadding(global, {Padding{}, stars, none, stars}, 3),
            (PaddingMap{{0, global}, {1, stars}, {2, none}}));
}

}  // namespace
}  // namespace moravel::table::internal
