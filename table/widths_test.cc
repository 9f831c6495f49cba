/*
 * Checks the column width calculation on small tables whose results can be worked out by hand.
 * Compute merges a config into the defaults, fills a renderContext with header and row lines, runs
 * calculateAndNormalizeWidths and returns the widths shared by all sections. Cells are mostly runs
 * of one letter, so a test states content widths and expects them with padding added. The table
 * keeps measured widths between calls, so a test that needs a fresh start must replace table_.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/renderer/blueprint.h"
#include "moravel/base/writer.h"
#include "moravel/table.h"

namespace moravel::table::renderer {

// Shows a width map as {col: width, ...} in failure messages.
void PrintTo(const Widths& widths, std::ostream* os) {
  *os << "{";
  for (const auto& [col, w] : widths) *os << " " << col << ": " << w;
  *os << " }";
}

}  // namespace moravel::table::renderer

namespace moravel::table {
namespace {

// Texts of the given display widths.
std::string_view Text(int width) {
  // Static, so the returned views stay valid for the whole run. Widths above 200 would be cut to
  // 200.
  static const std::string kLetters(200, 'x');
  return std::string_view(kLetters).substr(0, static_cast<std::size_t>(width));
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
  Widths Compute(const Config& config, const VisualLines& header, RowLines rows,
                 bool separators = true) {
    Config merged = mergeConfig(defaultConfig(), config);
    // The merge skips zero widths; a fixed width of 0 is set directly.
    for (const auto& [col, w] : config.Widths.PerColumn) merged.Widths.PerColumn.Set(col, w);
    table_->SetConfig(merged);
    renderContext ctx;
    ctx.renderer = renderer::NewBlueprint();
    ctx.cfg = ctx.renderer->Config();
    ctx.cfg.Settings.Separators.BetweenColumns = separators ? kOn : kOff;
    ctx.headerLines = header;
    ctx.rowLines = std::move(rows);
    // The calculation ignores columns at or beyond numCols, so it is set to the longest header or
    // row line.
    ctx.numCols = 0;
    for (const CellLine& l : header)
      ctx.numCols = std::max(ctx.numCols, static_cast<int>(l.size()));
    for (std::size_t r = 0; r < ctx.rowLines.size(); ++r) {
      for (std::size_t k = 0; k < ctx.rowLines[r].size(); ++k)
        ctx.numCols = std::max(ctx.numCols, static_cast<int>(ctx.rowLines[r][k].size()));
    }
    EXPECT_FALSE(table_->calculateAndNormalizeWidths(ctx));
    // Every section gets the same widths.
    EXPECT_EQ(ctx.widths.Get(Position::kHeader), ctx.widths.Get(Position::kRow));
    EXPECT_EQ(ctx.widths.Get(Position::kFooter), ctx.widths.Get(Position::kRow));
    return ctx.widths.Get(Position::kRow);
  }

  // The order of these members matters: each initializer uses the one declared above it.
  std::string out_;
  base::StringWriter sink_{out_};
  std::unique_ptr<Table> table_ = NewWriter(sink_);
};

// With WrapNormal the header sets no minimum, so each column may shrink to 1.
const Config kNormalHeader{.Header = {.Formatting = {.AutoWrap = WrapNormal}}};

TEST_F(WidthsTest, NaturalWidthsArePaddedMaxima) {
  // Padding of one space each side; the widest part of a multi-line cell counts.
  const Widths w = Compute(Config{}, {Line({4, 1})}, {{Line({2, 0})}, {{"ab\nabcdef", ""}}});
  EXPECT_EQ(w, (Widths{{0, 8}, {1, 3}}));
}

TEST_F(WidthsTest, HeaderAlone) {
  // Display width counts, not bytes or characters: the two Chinese characters take 4 columns, plus
  // 2 of padding.
  EXPECT_EQ(Compute(Config{}, {{"币种", "USD"}}, {}), (Widths{{0, 6}, {1, 5}}));
}

TEST_F(WidthsTest, EmptyPaddingStillGivesWidthOne) {
  const Config no_padding{.Row = {.Padding = {.Global = {.Overwrite = true}}}};
  EXPECT_EQ(Compute(no_padding, {}, {{{"", "ab"}}}), (Widths{{0, 1}, {1, 2}}));
}

TEST_F(WidthsTest, FixedPerColumnWidths) {
  // The 0 is kept, the 3 wins over the padded content width of 10, and the -4 is ignored, leaving
  // 6 + 2.
  const Config fixed{.Widths = {.PerColumn = {{0, 0}, {1, 3}, {2, -4}}}};
  EXPECT_EQ(Compute(fixed, {}, {{Line({5, 8, 6})}}), (Widths{{0, 0}, {1, 3}, {2, 8}}));
}

TEST_F(WidthsTest, GlobalBudget) {
  struct Case {
    const char* name;
    Config config;
    VisualLines header;
    std::vector<int> row;  // content widths; padding adds 2
    bool separators;
    Widths want;
  };
  auto with_global = [](Config c, int global) {
    c.Widths.Global = global;
    return c;
  };
  // Padded widths of 10, 20 and 30 plus two separators need 62, so a budget of 62 changes nothing,
  // and without separators 60 is enough. A budget of 2 leaves nothing after the separators, and
  // the target is raised to 3, one for each column.
  const Case cases[] = {
      {"proportional shares, one column given back",
       with_global(kNormalHeader, 40),
       {},
       {8, 18, 28},
       true,
       {{0, 6}, {1, 13}, {2, 19}}},
      {"enough room leaves widths alone",
       with_global(kNormalHeader, 62),
       {},
       {8, 18, 28},
       true,
       {{0, 10}, {1, 20}, {2, 30}}},
      {"separators off are not counted",
       with_global(kNormalHeader, 60),
       {},
       {8, 18, 28},
       false,
       {{0, 10}, {1, 20}, {2, 30}}},
      {"scaled header minimums",
       with_global(Config{}, 12),
       {Line({8, 8, 8})},
       {1, 1, 1},
       true,
       {{0, 4}, {1, 3}, {2, 3}}},
      {"budget below the column count",
       with_global(kNormalHeader, 2),
       {},
       {8, 18, 28},
       true,
       {{0, 1}, {1, 1}, {2, 1}}},
      {"header minimum beats a smaller fixed width",
       [] {
         // The padded header gives minimums 10, 3, 3. The target is 30 less two separators, 28, so
         // 12 remain; column 0 is fixed at 3 and takes no share, and the other two get 6 each.
         Config c{.Widths = {.Global = 30, .PerColumn = {{0, 3}}}};
         c.Header.Formatting.AutoWrap = WrapNone;
         return c;
       }(),
       {Line({8, 1, 1})},
       {1, 18, 18},
       true,
       {{0, 10}, {1, 9}, {2, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    base::StringWriter sink(out);
    // A new table for each case, because widths measured in an earlier case would otherwise carry
    // over and hide smaller ones.
    table_ = NewWriter(sink);
    CellLine row;
    for (int w : c.row) row.push_back(Text(w));
    EXPECT_EQ(Compute(c.config, c.header, {{row}}, c.separators), c.want);
  }
}

TEST_F(WidthsTest, ContentWidthsOnlyGrowBetweenRenders) {
  EXPECT_EQ(Compute(Config{}, {}, {{Line({6})}}), (Widths{{0, 8}}));
  // The narrower row needs only 2 + 2, but the 8 measured by the first call on the same table
  // stays.
  EXPECT_EQ(Compute(Config{}, {}, {{Line({2})}}), (Widths{{0, 8}}));
}

TEST_F(WidthsTest, UpdateWidthsUsesThePerColumnPadding) {
  CellPadding padding{.Global = {.Left = " ", .Right = " "},
                      .PerColumn = {Padding{}, Padding{.Left = "<<", .Right = ">>"}}};
  Widths widths{{0, 9}};
  // Column 0 keeps its starting 9, since the cell needs less. Column 1 is 2 + 4 with its own
  // padding. Column 2 has no entry and takes the global padding, 4 + 2.
  table_->updateWidths({"ab", "ab", "美元"}, widths, padding);
  EXPECT_EQ(widths, (Widths{{0, 9}, {1, 6}, {2, 6}}));
}

}  // namespace
}  // namespace moravel::table
