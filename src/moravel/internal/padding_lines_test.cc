#include "moravel/internal/padding_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moravel/internal/render_context.h"

namespace moravel::table::internal {
namespace {

TEST(PaddingLineContentsTest, RepeatsThePaddingToTheWidth) {
  struct Case {
    const char* name;
    std::string padding;
    renderer::Widths widths;
    MergeMap merges;
    std::vector<std::string> want;
  };
  const MergeMap continued{{1, MergeState{.Horizontal = {.Present = true, .Start = false}}}};
  // clang-format off
  const Case cases[] = {
      {"one column glyph", "-", {{0, 3}, {1, 1}, {2, 0}}, {}, {"---", "-", ""}},
      {"wide glyph repeats width/2 times",
       "你",
       {{0, 5}, {1, 1}, {2, 4}},
       {},
       {"你你", "你", "你你"}},
      {"two-glyph string", "ab", {{0, 5}, {1, 2}, {2, -1}}, {}, {"abab", "ab", ""}},
      {"zero-width string counts as one column", "\u0301", {{0, 2}}, {}, {"\u0301\u0301", "", ""}},
      {"merge continuation stays empty",
       "=",
       {{0, 2}, {1, 2}, {2, 2}},
       continued,
       {"==", "", "=="}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(buildPaddingLineContents(c.padding, &c.widths, 3, c.merges), c.want);
  }
}

// The footer's bottom padding line: each column its own padding, cut where
// a wide glyph would cross the column's edge and filled with spaces to the
// exact width; the other sections repeat their global padding.
TEST(PaddingLineContentsTest, FooterBottomLineFillsEachColumnExactly) {
  renderContext ctx;
  ctx.numCols = 3;
  ctx.layout.row = {{0, 5}, {1, 5}, {2, 5}};
  ctx.layout.footer = {{0, 5}, {1, 3}, {2, 4}};
  const mergeContext mctx;
  const Sections drawn{ctx, mctx, ctx.rowLines, mctx.rows};
  Config config;
  config.Footer.Padding.Global.Bottom = "=";
  config.Footer.Padding.PerColumn = {Padding{.Bottom = "你"}, Padding{}, Padding{.Bottom = "ab"}};
  config.Row.Padding.Global.Bottom = "你";
  EXPECT_EQ(BottomPaddingTexts(drawn, ResolveSettings(config, 3), Position::kFooter, 0),
            (std::vector<std::string>{"你你 ", "===", "abab"}));
  EXPECT_EQ(BottomPaddingTexts(drawn, ResolveSettings(config, 3), Position::kRow, 0),
            (std::vector<std::string>{"你你", "你你", "你你"}));
  EXPECT_TRUE(HasBottomPadding(Position::kFooter, config.Footer));

  // Without a global Bottom, one column's own padding still gives the footer
  // its line, and the other columns are filled with spaces.
  config.Footer.Padding.Global.Bottom.clear();
  EXPECT_TRUE(HasBottomPadding(Position::kFooter, config.Footer));
  EXPECT_EQ(BottomPaddingTexts(drawn, ResolveSettings(config, 3), Position::kFooter, 0),
            (std::vector<std::string>{"你你 ", "   ", "abab"}));
  config.Footer.Padding.PerColumn.clear();
  EXPECT_FALSE(HasBottomPadding(Position::kFooter, config.Footer));
  EXPECT_FALSE(HasBottomPadding(Position::kHeader, config.Header));
}

}  // namespace
}  // namespace moravel::table::internal
