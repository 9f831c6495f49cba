#include "moravel/internal/layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/renderer/blueprint.h"

namespace moravel::table::base {

// Shows a width map as {col: width, ...} in failure messages.
void PrintTo(const Mapper<int, int>& widths, std::ostream* os) {
  *os << "{";
  for (const auto& [col, w] : widths) *os << " " << col << ": " << w;
  *os << " }";
}

}  // namespace moravel::table::base

namespace moravel::table::internal {
namespace {

// Texts of the given display widths, of one-letter words ("x x x"), so that
// wrapping can fit them into any room.
std::string_view Text(int width) {
  static const std::string kWords = [] {
    std::string words;
    for (int i = 0; i < 200; ++i) words.push_back(i % 2 == 0 ? 'x' : ' ');
    return words;
  }();
  return std::string_view(kWords).substr(0, static_cast<std::size_t>(width));
}

CellLine Line(std::initializer_list<int> widths) {
  CellLine line;
  for (int w : widths) line.push_back(Text(w));
  return line;
}

class WidthsTest : public ::testing::Test {
 protected:
  // Computes the widths of `rows` (and `header`) under the defaults merged
  // with `config`, with a renderer whose column separator is one column wide.
  Widths Compute(const Config& config, const VisualLines& header, const RowLines& rows,
                 bool separators = true, int row_mode = WrapNormal) {
    Config merged = mergeConfig(defaultConfig(), config);
    // Set directly: the merge keeps the default where the mode given is 0.
    merged.Row.Formatting.AutoWrap = row_mode;
    // The merge skips zero widths; a fixed width of 0 is set directly.
    for (const auto& [col, w] : config.Widths.PerColumn) merged.Widths.PerColumn.Set(col, w);
    renderer::Rendition rendition = renderer::defaultBlueprint();
    rendition.Settings.Separators.BetweenColumns = separators ? kOn : kOff;
    int num_cols = 0;
    for (const CellLine& l : header) num_cols = std::max(num_cols, static_cast<int>(l.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t k = 0; k < rows[r].size(); ++k)
        num_cols = std::max(num_cols, static_cast<int>(rows[r][k].size()));
    }
    const VisualLines no_footer;
    const Settings settings = ResolveSettings(merged, num_cols, &rendition);
    const Layout layout = calculateAndNormalizeWidths({.numCols = num_cols,
                                                       .headerLines = header,
                                                       .rowLines = rows,
                                                       .footerLines = no_footer,
                                                       .settings = settings},
                                                      grown_);
    // Every section gets the same widths.
    EXPECT_EQ(layout.header, layout.row);
    EXPECT_EQ(layout.footer, layout.row);
    return layout.row;
  }

  Widths header_grown_, row_grown_, footer_grown_;
  GrownWidths grown_{header_grown_, row_grown_, footer_grown_};
};

const Config kNormalHeader{.Header = {.Formatting = {.AutoWrap = WrapNormal}}};
// Rows without padding: a cell's width is its text's.
const Config kBareRows{.Header = {.Formatting = {.AutoWrap = WrapNormal}},
                       .Row = {.Padding = {.Global = {.Overwrite = true}}}};

TEST_F(WidthsTest, NaturalWidthsArePaddedMaxima) {
  // Padding of one space each side; the widest part of a multi-line cell counts.
  const Widths w = Compute(Config{}, {Line({4, 1})}, {{Line({2, 0})}, {{"ab\nabcdef", ""}}});
  EXPECT_EQ(w, (Widths{{0, 8}, {1, 3}}));
}

TEST_F(WidthsTest, HeaderAlone) {
  EXPECT_EQ(Compute(Config{}, {{"币种", "USD"}}, {}), (Widths{{0, 6}, {1, 5}}));
}

TEST_F(WidthsTest, EmptyPaddingStillGivesWidthOne) {
  const Config no_padding{.Row = {.Padding = {.Global = {.Overwrite = true}}}};
  EXPECT_EQ(Compute(no_padding, {}, {{{"", "ab"}}}), (Widths{{0, 1}, {1, 2}}));
}

TEST_F(WidthsTest, FixedPerColumnWidths) {
  const Config fixed{.Widths = {.PerColumn = {{0, 0}, {1, 3}, {2, -4}}}};
  EXPECT_EQ(Compute(fixed, {}, {{Line({5, 8, 6})}}), (Widths{{0, 0}, {1, 3}, {2, 8}}));
}

TEST_F(WidthsTest, GlobalBudget) {
  struct Case {
    const char* name;
    Config config;
    VisualLines header;
    std::vector<int> row;  // content widths
    bool separators;
    Widths want;
  };
  auto with_global = [](Config c, int global) {
    c.Widths.Global = global;
    return c;
  };
  // clang-format off
  const Case cases[] = {
      {"proportional shares, one column given back",
       with_global(kBareRows, 40),
       {},
       {10, 20, 30},
       true,
       {{0, 6}, {1, 13}, {2, 19}}},
      {"enough room leaves widths alone",
       with_global(kBareRows, 62),
       {},
       {10, 20, 30},
       true,
       {{0, 10}, {1, 20}, {2, 30}}},
      {"separators off are not counted",
       with_global(kBareRows, 60),
       {},
       {10, 20, 30},
       false,
       {{0, 10}, {1, 20}, {2, 30}}},
      // Scaled, the truncated header gets 3, 3 and 3 with one column handed
      // back to the first: each column keeps its padding and a character.
      {"scaled header minimums",
       with_global(Config{}, 12),
       {Line({8, 8, 8})},
       {1, 1, 1},
       true,
       {{0, 4}, {1, 3}, {2, 3}}},
      {"budget below the column count",
       with_global(kBareRows, 2),
       {},
       {10, 20, 30},
       true,
       {{0, 1}, {1, 1}, {2, 1}}},
      {"header minimum beats a smaller fixed width",
       [] {
         Config c{.Widths = {.Global = 30, .PerColumn = {{0, 3}}}};
         c.Header.Formatting.AutoWrap = WrapNone;
         return c;
       }(),
       {Line({8, 1, 1})},
       {1, 18, 18},
       true,
       {{0, 10}, {1, 9}, {2, 9}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    header_grown_.Clear();
    row_grown_.Clear();
    CellLine row;
    for (int w : c.row) row.push_back(Text(w));
    EXPECT_EQ(Compute(c.config, c.header, {{row}}, c.separators), c.want);
  }
}

TEST_F(WidthsTest, BudgetHoldsAndOnlyWrapNoneWidens) {
  const VisualLines header;
  const RowLines rows = {{{"abcdefgh", "a b c d e f g h i j"}}};
  struct Case {
    const char* name;
    int mode;
    Widths want;
  };
  // clang-format off
  const Case cases[] = {
      {"a word wider than its share is broken, not widened for", WrapNormal, {{0, 3}, {1, 6}}},
      {"a broken column shares the budget alike", WrapBreak, {{0, 3}, {1, 6}}},
      {"a column that is never fitted keeps its text's width", WrapNone, {{0, 10}, {1, 21}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Compute(Config{.Widths = {.Global = 10}}, header, rows, true, c.mode), c.want);
  }
  // A fixed width stays as it is for wrapped text, and gives way to WrapNone.
  EXPECT_EQ(
      Compute(Config{.Widths = {.PerColumn = {{0, 4}, {1, 4}}}}, header, rows, true, WrapNormal),
      (Widths{{0, 4}, {1, 4}}));
  EXPECT_EQ(
      Compute(Config{.Widths = {.PerColumn = {{0, 4}, {1, 4}}}}, header, rows, true, WrapNone),
      (Widths{{0, 10}, {1, 21}}));
  // Never less than the padding and one character, two for a wide one.
  EXPECT_EQ(Compute(Config{.Widths = {.PerColumn = {{0, 1}, {1, 1}}}}, header, {{{"ab", "美元"}}},
                    true, WrapNormal),
            (Widths{{0, 3}, {1, 4}}));
}

TEST_F(WidthsTest, ContentWidthsOnlyGrowBetweenRenders) {
  EXPECT_EQ(Compute(Config{}, {}, {{Line({6})}}), (Widths{{0, 8}}));
  EXPECT_EQ(Compute(Config{}, {}, {{Line({2})}}), (Widths{{0, 8}}));
}

TEST_F(WidthsTest, NaturalWidthsUseThePerColumnPadding) {
  // An unset per-column padding falls back to the global one.
  Config padded;
  padded.Row.Padding = {.Global = {.Left = " ", .Right = " "},
                        .PerColumn = {Padding{}, Padding{.Left = "<<", .Right = ">>"}}};
  EXPECT_EQ(Compute(padded, {}, {{CellLine{"ab", "ab", "美元"}}}),
            (Widths{{0, 4}, {1, 6}, {2, 6}}));
}

TEST_F(WidthsTest, AutoHideZeroesTheEmptyColumnsInEverySection) {
  const Config hide{.Behavior = {.AutoHide = kOn, .TrimSpace = kOn, .TrimTab = kOn}};
  const Config merged = mergeConfig(defaultConfig(), hide);
  const VisualLines header = {{"a", "title", "c"}};
  const RowLines rows = {{{"x", "  ", "z"}}};
  const VisualLines no_footer;
  const Settings settings = ResolveSettings(merged, 3);
  const Layout layout = calculateAndNormalizeWidths({.numCols = 3,
                                                     .headerLines = header,
                                                     .rowLines = rows,
                                                     .footerLines = no_footer,
                                                     .settings = settings},
                                                    grown_);
  EXPECT_EQ(layout.emptyColumns, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(layout.visibleColCount, 2);
  for (Position p : {Position::kHeader, Position::kRow, Position::kFooter}) {
    SCOPED_TRACE(renderer::String(p));
    EXPECT_EQ(layout.For(p), (Widths{{0, 3}, {1, 0}, {2, 3}}));
  }
}

TEST(EmptyColumnInfoTest, FollowsAutoHideAndTrimming) {
  struct Case {
    const char* name;
    State auto_hide, trim_space;
    std::vector<bool> want;
    int visible;
  };
  // clang-format off
  const Case cases[] = {
      {"off: nothing is empty", kOff, kOn, {false, false, false, false}, 4},
      {"undefined: computed, blanks trimmed", kUnset, kOn, {false, true, true, true}, 1},
      {"on, no trimming: a blank is content", kOn, kUnset, {false, false, true, true}, 2},
  };
  // clang-format on
  // Row two has a cell beyond the column count, which is ignored.
  const RowLines rows = {{{"a", " ", ""}}, {{"", "", "", "", "beyond"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Behavior behavior = defaultConfig().Behavior;
    behavior.AutoHide = c.auto_hide;
    behavior.TrimSpace = c.trim_space;
    const auto [flags, visible] = getEmptyColumnInfo(rows, 4, behavior);
    EXPECT_EQ(flags, c.want);
    EXPECT_EQ(visible, c.visible);
  }
}

}  // namespace
}  // namespace moravel::table::internal
