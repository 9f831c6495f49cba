#include "moravel/internal/budget.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "moravel/internal/merge.h"
#include "moravel/renderer/blueprint.h"

namespace moravel::table::internal {
namespace {

int Sum(const std::vector<int>& widths) {
  int sum = 0;
  for (int w : widths) sum += w;
  return sum;
}

TEST(ShareBudgetTest, SharesTheTargetAboveTheMinimums) {
  struct Case {
    const char* name;
    std::vector<int> natural, minimum, floor;
    int target;
    std::vector<int> want;
  };
  // clang-format off
  const Case cases[] = {
      // 35 above the minimums shared as 9, 19 and 29: 5.5, 11.7 and 17.8
      // round to 6, 12 and 18, one too many, taken back from the first.
      {"in proportion to how far each is above its minimum",
       {10, 20, 30}, {1, 1, 1}, {1, 1, 1}, 38, {6, 13, 19}},
      {"a column at its minimum takes no share",
       {4, 20, 30}, {4, 1, 1}, {1, 1, 1}, 24, {4, 8, 12}},
      {"none above its minimum: evenly, lowest columns first",
       {3, 3, 3}, {3, 3, 3}, {1, 1, 1}, 14, {5, 5, 4}},
      // Scaled by 9/30: 3, 3 and 3, the column handed back to the first.
      {"minimums that do not fit are scaled together",
       {10, 10, 10}, {10, 10, 10}, {3, 3, 3}, 10, {4, 3, 3}},
      {"a floor holds past the target",
       {10, 20, 30}, {5, 5, 5}, {5, 5, 5}, 3, {5, 5, 5}},
      // Scaled to 0, 0 and 3, raised to 1, 1 and 3; the excess comes from
      // the one column that can give it.
      {"no column below one while the target is positive",
       {2, 2, 40}, {2, 2, 40}, {0, 0, 0}, 3, {1, 1, 1}},
      {"a floor that binds takes its room from the columns above theirs",
       {10, 20, 30}, {1, 1, 1}, {9, 1, 1}, 38, {9, 11, 18}},
      {"a target of zero lets the columns go to zero",
       {10, 20}, {10, 20}, {0, 0}, 0, {0, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> got = ShareBudget(c.natural, c.minimum, c.floor, c.target);
    EXPECT_EQ(got, c.want);
    for (std::size_t j = 0; j < got.size(); ++j) EXPECT_GE(got[j], c.floor[j]) << "column " << j;
    if (Sum(c.minimum) <= c.target) {
      EXPECT_EQ(Sum(got), c.target);
    }
  }
}

TEST(ColumnFloorsTest, HoldsThePaddingAndTheNarrowestText) {
  struct Case {
    const char* name;
    int mode;
    Config config;
    std::vector<int> want;
  };
  // Rows: an ASCII word, a wide pair and an empty cell; one-column padding
  // each side (the default).
  const RowLines rows = {{{"abcdef", "美元", ""}}};
  // clang-format off
  const Case cases[] = {
      {"wrapped text needs its widest character", WrapNormal, {}, {3, 4, 3}},
      {"unwrapped text needs its whole line", WrapNone, {}, {8, 6, 3}},
      {"a fixed column needs no character more than its text", WrapNormal,
       {.Widths = {.PerColumn = {{0, 1}, {2, 1}}}}, {3, 4, 2}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config config = mergeConfig(defaultConfig(), c.config);
    config.Row.Formatting.AutoWrap = c.mode;
    const VisualLines none;
    const renderer::Rendition rendition = renderer::defaultBlueprint();
    const Settings settings = ResolveSettings(config, 3, &rendition);
    EXPECT_EQ(ColumnFloors({.numCols = 3,
                            .headerLines = none,
                            .rowLines = rows,
                            .footerLines = none,
                            .settings = settings},
                           3),
              c.want);
  }
}

}  // namespace
}  // namespace moravel::table::internal
