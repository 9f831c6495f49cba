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

}  // namespace
}  // namespace moravel::table::internal
