#include "moravel/internal/draw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"
#include "testing/render_test_support.h"

namespace moravel::table::internal {
namespace {

using base::StringWriter;
using renderer::CellMap;
using renderer::Level;
using renderer::Rendition;

Rendition Ascii() {
  return renderer::NewBlueprint(Rendition{.Symbols = renderer::NewSymbols(1)})->Config();
}

// "<op> <position> <location> L<level> c<current> p<previous> n<next>", the
// three counts being the cells of each map (0: absent), then " F" for
// HasFooter and " S" for IsSubRow: names a call in a failure's trace.
std::string Summary(const RecordedCall& c) {
  std::string s = c.Op;
  s.append(" ").append(renderer::String(c.Position));
  s.append(" ").append(renderer::String(c.Location));
  s.append(" L").append(std::to_string(static_cast<int>(c.Level)));
  s.append(" c").append(std::to_string(c.Current.size()));
  s.append(" p").append(std::to_string(c.Previous.size()));
  s.append(" n").append(std::to_string(c.Next.size()));
  if (c.HasFooter) s.append(" F");
  if (c.IsSubRow) s.append(" S");
  return s;
}

// A table drawing through a recording renderer that passes every call on to
// an ascii Blueprint, so both the calls and the output can be checked.
class SectionsTest : public ::testing::Test {
 protected:
  SectionsTest() {
    rec_->draw = std::make_shared<renderer::Blueprint>(Ascii());
    table_->Options(WithRenderer(rec_),
                    WithConfig(Config{.Row = {.Alignment = {.Global = "left"}}}));
  }

  std::string out_;
  StringWriter sink_{out_};
  std::shared_ptr<RecordingRenderer> rec_ = std::make_shared<RecordingRenderer>(Ascii());
  std::unique_ptr<Table> table_ = NewWriter(sink_);
};

TEST_F(SectionsTest, QuoteShapeCellsAndOutput) {
  table_->Header("币种", "缩写");
  table_->Append("美元", "USD");
  table_->Append("港币", "HKD");
  table_->Append("日元", "JPY");
  ASSERT_FALSE(table_->Render());

  const renderer::Widths widths{{0, 6}, {1, 6}};
  for (const auto& c : rec_->calls) {
    SCOPED_TRACE(Summary(c));
    EXPECT_EQ(c.Widths, widths);
    EXPECT_FALSE(c.HasFooter);
    EXPECT_FALSE(c.IsSubRow);
    EXPECT_EQ(c.NormalizedWidths, c.Op == "Line" ? renderer::Widths{} : widths);
    // Of a content line, only the drawn line's cells carry alignment and
    // padding.
    if (c.Op == "Line") continue;
    for (const auto* map : {&c.Previous, &c.Next}) {
      for (const auto& [i, cell] : *map) {
        EXPECT_EQ(cell.Align, "");
        EXPECT_TRUE(cell.Padding.Empty());
      }
    }
  }
  const auto& calls = rec_->calls;
  // The top border sees the titles, without widths.
  EXPECT_EQ(calls[0].Next.at(1).Data, "缩写");
  EXPECT_EQ(calls[0].Next.at(1).Width, 0);
  // The titles: centred, padded, the first row below.
  EXPECT_EQ(calls[1].Current.at(0).Data, "币种");
  EXPECT_EQ(calls[1].Current.at(0).Align, "center");
  EXPECT_EQ(calls[1].Current.at(0).Padding.Left, " ");
  EXPECT_EQ(calls[1].Current.at(0).Width, 6);
  EXPECT_EQ(calls[1].Next.at(0).Data, "美元");
  EXPECT_EQ(calls[1].Lines, (std::vector<std::vector<std::string>>{{"币种", "缩写"}}));
  // The separator under the header: titles above, first row below.
  EXPECT_EQ(calls[2].Current.at(1).Data, "缩写");
  EXPECT_EQ(calls[2].Next.at(1).Data, "USD");
  EXPECT_EQ(calls[2].Next.at(1).Align, "left");
  // Rows: left-aligned, with their neighbours.
  EXPECT_EQ(calls[3].Current.at(1).Align, "left");
  EXPECT_EQ(calls[3].Previous.at(0).Data, "币种");
  EXPECT_EQ(calls[3].Next.at(0).Data, "港币");
  EXPECT_EQ(calls[4].Lines, (std::vector<std::vector<std::string>>{{"港币", "HKD"}}));
  EXPECT_EQ(calls[5].Previous.at(1).Data, "HKD");
  // The bottom border closes under the last row.
  EXPECT_EQ(calls[6].Current.at(0).Data, "日元");
  EXPECT_EQ(calls[6].Previous.at(0).Data, "港币");

  ExpectDrawn(out_, {
                        "+------+------+",
                        "| 币种 | 缩写 |",
                        "+------+------+",
                        "| 美元 | USD  |",
                        "| 港币 | HKD  |",
                        "| 日元 | JPY  |",
                        "+------+------+",
                    });
}

// The shapes a table can take: which borders and separators each one gets.
TEST_F(SectionsTest, ShapesAsDrawn) {
  struct Case {
    const char* name;
    bool header;
    int rows;
    bool footer;
    std::vector<std::string_view> want;
  };
  // clang-format off
  const Case cases[] = {
      {"nothing", false, 0, false, {}},
      {"header only", true, 0, false,
       {
        "+-----+-----+",
        "| H 1 | H 2 |",
        "+-----+-----+",
       }},
      {"rows only", false, 2, false,
       {
        "+----+----+",
        "| r1 | r2 |",
        "| r1 | r2 |",
        "+----+----+",
       }},
      {"rows and footer", false, 1, true,
       {
        "+----+----+",
        "| r1 | r2 |",
        "+----+----+",
        "| f1 | f2 |",
        "+----+----+",
       }},
      {"header and footer", true, 0, true,
       {
        "+-----+-----+",
        "| H 1 | H 2 |",
        "+-----+-----+",
        "|  f1 |  f2 |",
        "+-----+-----+",
       }},
      {"header, rows and footer", true, 1, true,
       {
        "+-----+-----+",
        "| H 1 | H 2 |",
        "+-----+-----+",
        "| r1  | r2  |",
        "+-----+-----+",
        "|  f1 |  f2 |",
        "+-----+-----+",
       }},
      {"footer only", false, 0, true,
       {
        "+----+----+",
        "| f1 | f2 |",
        "+----+----+",
       }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    StringWriter sink(out);
    auto rec = std::make_shared<RecordingRenderer>(Ascii());
    rec->draw = std::make_shared<renderer::Blueprint>(Ascii());
    auto table = NewTable(sink, WithRenderer(rec));
    if (c.header) table->Header("h1", "h2");
    for (int i = 0; i < c.rows; ++i) table->Append("r1", "r2");
    if (c.footer) table->Footer("f1", "f2");
    ASSERT_FALSE(table->Render());
    ExpectDrawn(out, c.want);
    EXPECT_EQ(rec->starts, 1);
    EXPECT_EQ(rec->closes, 1);
  }
}

TEST_F(SectionsTest, SeparatorsFollowLogicalRowsNotVisualLines) {
  auto cfg = Ascii();
  cfg.Settings.Separators.BetweenRows = kOn;
  rec_ = std::make_shared<RecordingRenderer>(cfg);
  rec_->draw = std::make_shared<renderer::Blueprint>(cfg);
  table_->Options(WithRenderer(rec_));
  table_->Append("a", "b");
  table_->Append("c\nd", "e");
  table_->Append("f", "g");
  ASSERT_FALSE(table_->Render());

  // The separator after the two-line row sits under its second line.
  EXPECT_EQ(rec_->calls[5].Current.at(0).Data, "d");
  EXPECT_EQ(rec_->calls[5].Previous.at(0).Data, "c");
  EXPECT_EQ(rec_->calls[5].Next.at(0).Data, "f");
  EXPECT_EQ(rec_->calls[5].Next.at(0).Align, "left");
  ExpectDrawn(out_, {
                        "+---+---+",
                        "| a | b |",
                        "+---+---+",
                        "| c | e |",
                        "| d |   |",
                        "+---+---+",
                        "| f | g |",
                        "+---+---+",
                    });
}

TEST_F(SectionsTest, BlankContinuationLinesAreSkippedOnlyWithTrimLine) {
  for (const State trim_line : {kOn, kOff}) {
    SCOPED_TRACE(trim_line.String());
    std::string out;
    StringWriter sink(out);
    auto rec = std::make_shared<RecordingRenderer>(Ascii());
    auto table = NewTable(sink, WithRenderer(rec));
    Config cfg = table->config();
    cfg.Behavior.TrimLine = trim_line;
    table->SetConfig(cfg);
    // Cells are trimmed first, so the blank line must sit inside the text.
    table->Append("a\n \nb", "c");
    table->Append("", "d");
    ASSERT_FALSE(table->Render());
    std::vector<std::string> rows;
    for (const auto& c : rec->calls) {
      if (c.Op == "Row") rows.push_back(c.Lines[0][0] + "|" + c.Lines[0][1]);
    }
    // A first line is always drawn, even when blank.
    if (trim_line == kOn) {
      EXPECT_EQ(rows, (std::vector<std::string>{"a|c", "b|", "|d"}));
    } else {
      EXPECT_EQ(rows, (std::vector<std::string>{"a|c", " |", "b|", "|d"}));
    }
  }
}

TEST_F(SectionsTest, HeaderCallbacksRunPerHeaderLineGlobalFirst) {
  std::vector<std::string> log;
  Config cfg = table_->config();
  cfg.Header.Formatting.AutoFormat = kOff;  // keeps the line feed in the title
  cfg.Header.Callbacks.Global = [&] { log.push_back("global"); };
  cfg.Header.Callbacks.PerColumn = {
      [&] { log.push_back("col0"); }, nullptr,
      [&] { log.push_back("col2"); },  // beyond the two columns: never called
  };
  cfg.Row.Callbacks.Global = [&] { log.push_back("row"); };  // rows have no callbacks
  table_->SetConfig(cfg);
  table_->Header("a\nb", "c");
  table_->Append("x", "y");
  ASSERT_FALSE(table_->Render());
  EXPECT_EQ(log, (std::vector<std::string>{"global", "col0", "global", "col0"}));
}

TEST_F(SectionsTest, FooterPaddingLines) {
  Config cfg = table_->config();
  cfg.Footer.Padding.Global = Padding{.Left = " ", .Right = " ", .Top = "~", .Bottom = "="};
  cfg.Widths.PerColumn = Mapper<int, int>{{0, 6}, {1, 5}};
  table_->SetConfig(cfg);
  table_->Header("h", "i");
  table_->Append("a", "b");
  table_->Footer("f", "g");
  ASSERT_FALSE(table_->Render());

  // The top padding line replaces the separator above the footer; the bottom
  // padding line, too, is drawn by the renderer, its cells the filled texts.
  EXPECT_EQ(rec_->calls[4].Current.at(0).Data, "~~~~~~");
  EXPECT_EQ(rec_->calls[6].Current.at(1).Data, "=====");
  EXPECT_TRUE(rec_->calls[6].Current.at(1).Padding.Empty());
  EXPECT_EQ(rec_->calls[7].Current.at(1).Data, "=====");
  ExpectDrawn(out_, {
                        "+------+-----+",
                        "|  H   |  I  |",
                        "+------+-----+",
                        "| a    | b   |",
                        "| ~~~~ | ~~~ |",
                        "|    f |   g |",
                        "|======|=====|",
                        "+------+-----+",
                    });
}

TEST_F(SectionsTest, HeaderAndRowPaddingLines) {
  auto cfg = Ascii();
  cfg.Settings.Separators.BetweenRows = kOn;
  rec_ = std::make_shared<RecordingRenderer>(cfg);
  rec_->draw = std::make_shared<renderer::Blueprint>(cfg);
  table_->Options(WithRenderer(rec_));
  Config config = table_->config();
  config.Header.Padding.Global = Padding{.Left = " ", .Right = " ", .Top = "^", .Bottom = "v"};
  config.Row.Padding.Global = Padding{.Left = " ", .Right = " ", .Top = "."};
  table_->SetConfig(config);
  table_->Header("h");
  table_->Append("a");
  table_->Append("b");
  ASSERT_FALSE(table_->Render());

  // The separator under the header sits under its bottom padding line; the
  // one between the rows has the next row's top padding line below it.
  EXPECT_EQ(rec_->calls[4].Current.at(0).Data, "vvv");
  EXPECT_EQ(rec_->calls[7].Next.at(0).Data, "...");
  EXPECT_EQ(rec_->calls[7].Next.at(0).Align, "left");
  ExpectDrawn(out_, {
                        "+---+",
                        "| ^ |",
                        "| H |",
                        "| v |",
                        "+---+",
                        "| . |",
                        "| a |",
                        "+---+",
                        "| . |",
                        "| b |",
                        "+---+",
                    });
}

// ---- The cell-map builders, on hand-made contexts.

class CellMapTest : public ::testing::Test {
 protected:
  CellMapTest() {
    ctx_.numCols = 3;
    ctx_.headerLines = {{"H0", "H1", "H2"}, {"h0"}};
    ctx_.rowLines = {{{"a0", "a1", "a2"}, {"b0"}}, {}, {{"c0", "c1", "c2"}}};
    ctx_.footerLines = {{"F0", "F1", "F2"}};
    ctx_.layout.header = {{0, 1}, {1, 2}, {2, 3}};
    ctx_.layout.row = {{0, 4}, {1, 5}, {2, 6}};
    ctx_.layout.footer = {{0, 7}, {1, 8}, {2, 9}};
    // Row 2 ends a vertical merge in column 1.
    MergeScanner scan({.mode = kMergeVertical, .num_cols = 2});
    const VisualLines rows[] = {{{"p", "q"}}, {{"r", "s"}}, {{"t", "s"}}};
    for (const VisualLines& row : rows) scan.AddRow(row);
    mctx_.rows = std::move(scan).Finish();
  }

  // Returns "<data>/<width>" of every cell, "-" when there is no line.
  std::string Adjacent(Position position, int row, int line, int direction) {
    lineContext lc{.position = position, .rowIdx = row, .lineIdx = line};
    CellMap out{{7, {}}};  // stale content must go
    if (!buildAdjacentCells(ctx_, mctx_, lc, direction, out)) {
      EXPECT_TRUE(out.Empty());
      return "-";
    }
    std::string s;
    for (const auto& [i, cell] : out) {
      s.append(cell.Data).append("/").append(std::to_string(cell.Width)).append(" ");
    }
    return s;
  }

  renderContext ctx_;
  mergeContext mctx_;
};

TEST_F(CellMapTest, AdjacentLines) {
  struct Case {
    const char* name;
    Position position;
    int row, line, direction;
    std::string want;
  };
  // clang-format off
  const Case cases[] = {
      {"row: line above in the same row", Position::kRow, 0, 1, -1, "a0/4 a1/5 a2/6 "},
      {"row: first row looks into the header", Position::kRow, 0, 0, -1, "h0/1 /2 /3 "},
      {"row: line below in the same row", Position::kRow, 0, 0, +1, "b0/4 /5 /6 "},
      {"row: a row without lines has nothing above it", Position::kRow, 2, 0, -1, "-"},
      {"row: below a row comes the next row's first line", Position::kRow, 1, -1, +1,
       "c0/4 c1/5 c2/6 "},
      {"row: below the last row comes the footer", Position::kRow, 2, 0, +1, "F0/7 F1/8 F2/9 "},
      {"row: an empty next row is passed over for the footer", Position::kRow, 0, 1, +1,
       "F0/7 F1/8 F2/9 "},
      {"row: top padding line looks at its own row below", Position::kRow, 0, -1, +1,
       "a0/4 a1/5 a2/6 "},
      {"row: index outside the rows", Position::kRow, 5, 0, -1, "-"},
      {"row: beyond the lines there is nothing above", Position::kRow, 0, 3, -1, "-"},
      {"header: line above", Position::kHeader, 0, 1, -1, "H0/1 H1/2 H2/3 "},
      {"header: nothing above the first line", Position::kHeader, 0, 0, -1, "-"},
      {"header: first row below the last line", Position::kHeader, 0, 1, +1, "a0/4 a1/5 a2/6 "},
      {"footer: last row above", Position::kFooter, 0, 0, -1, "c0/4 c1/5 c2/6 "},
      {"footer: nothing below the last line", Position::kFooter, 0, 0, +1, "-"},
      {"footer: top padding line sees the footer below", Position::kFooter, 0, -1, +1,
       "F0/7 F1/8 F2/9 "},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Adjacent(c.position, c.row, c.line, c.direction), c.want);
  }
}

TEST_F(CellMapTest, AdjacentLinesCarryTheirOwnMerges) {
  lineContext lc{.position = Position::kRow, .rowIdx = 1, .lineIdx = -1};
  CellMap out;
  ASSERT_TRUE(buildAdjacentCells(ctx_, mctx_, lc, +1, out));
  EXPECT_TRUE(out.Get(1).Merge.Vertical.Present);
  EXPECT_FALSE(out.Get(0).Merge.Vertical.Present);
}

TEST_F(CellMapTest, FooterAboveNeedsLinesInTheLastRow) {
  ctx_.rowLines = {{{"a0", "a1", "a2"}, {"b0"}}, {}, {}};
  EXPECT_EQ(Adjacent(Position::kFooter, 0, 0, -1), "-");
  ctx_.rowLines.clear();
  EXPECT_EQ(Adjacent(Position::kFooter, 0, 0, -1), "h0/1 /2 /3 ");
  ctx_.headerLines.clear();
  EXPECT_EQ(Adjacent(Position::kFooter, 0, 0, -1), "-");
  EXPECT_EQ(Adjacent(Position::kHeader, 0, -1, +1), "F0/7 F1/8 F2/9 ");
}

TEST_F(CellMapTest, CoreCellsExtendAShortLineAndIgnoreExtraCells) {
  const AlignMap aligns{{0, "right"}};
  const PaddingMap paddings{{1, Padding{.Left = "<", .Right = ">"}}};
  const MergeMap merges{{2, MergeState{.Horizontal = {.Present = true, .Start = true}}}};
  const renderer::Widths widths{{0, 3}, {2, 5}};
  CellMap out;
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
  ASSERT_EQ(out.Len(), 2);
  EXPECT_EQ(out.Get(0).Align, "");
  EXPECT_EQ(out.Get(0).Width, 0);
  EXPECT_TRUE(out.Get(1).Padding.Empty());
  EXPECT_EQ(out.Get(1).Data, "q");
}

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

}  // namespace
}  // namespace moravel::table::internal
