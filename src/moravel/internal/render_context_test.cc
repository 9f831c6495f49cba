/*
 * Checks the column count a plan settles on and the per-column alignment and padding, mainly where
 * a column has no entry of its own and falls back to the section's general setting.
 */
#include "moravel/internal/render_context.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/internal/input.h"
#include "moravel/internal/plan.h"
#include "moravel/table.h"

namespace moravel::table::internal {
namespace {

class RenderContextTest : public ::testing::Test {
 protected:
  std::string out_;
  base::StringWriter sink_{out_};
};

TEST_F(RenderContextTest, MaxColumns) {
  const Config config = defaultConfig();
  Input input;
  // Builds a new plan on each call from the input as it then stands, so the test can add a header,
  // rows and a footer in turn and watch the count follow the widest.
  const auto columns = [&] {
    Widths header, row, footer;
    GrownWidths grown{.header = header, .row = row, .footer = footer};
    return MakePlan({.config = config,
                     .header = input.headers,
                     .footer = input.footers,
                     .rows = &input.rows,
                     .unplain_rows = input.unplain_rows,
                     .columns = input.Columns(),
                     .grown = &grown})
        .ctx.numCols;
  };
  EXPECT_EQ(columns(), 0);
  input.headers = {{"a", "b"}};
  input.Store(std::vector<std::string_view>{"1", "2", "3"});
  input.Store(std::vector<std::string_view>{"1"});
  EXPECT_EQ(columns(), 3);
  input.footers = {{"1", "2", "3", "4"}};
  EXPECT_EQ(columns(), 4);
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
  // The empty entry of column 0 and the missing one of column 2 both take the general "none".
  EXPECT_EQ(buildAligns(cfg, 3), (AlignMap{{0, "none"}, {1, "center"}, {2, "none"}}));
}

TEST_F(RenderContextTest, BuildPadding) {
  const Padding global{.Left = " ", .Right = " "};
  const Padding stars{.Left = "*"};
  const Padding none{.Overwrite = true};
  // An empty Padding falls back to the global one, but Overwrite makes an equally empty one count.
  // The fourth entry lies past the three columns and is dropped.
  EXPECT_EQ(buildPadding(global, {Padding{}, stars, none, stars}, 3),
            (PaddingMap{{0, global}, {1, stars}, {2, none}}));
}

}  // namespace
}  // namespace moravel::table::internal
