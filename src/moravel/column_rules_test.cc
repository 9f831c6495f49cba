// Columns with rules of their own, through the public API: numbers are
// never broken by word wrapping, a column may wrap by a mode and break
// points of its own, numbers line up on their decimal point, a budget takes
// its room from the columns that can wrap, and a stream planned from a
// sample as long as the table draws the batch's bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/table.h"
#include "moravel/text/width.h"
#include "testing/render_test_support.h"
#include "testing/table_runs.h"

namespace moravel::table {
namespace {

using testing::Batch;
using testing::Cells;
using testing::Streamed;

Config Defaults() {
  Config config = defaultConfig();
  config.Header.Formatting.AutoFormat = kOff;
  config.Row.Alignment.Global = "left";
  return config;
}

TEST(ColumnRulesTest, ANarrowedTableNeverSplitsANumber) {
  // The budget takes its room from the text column; each number sets its
  // column's floor, as a word kept whole does.
  ExpectDrawn(Batch(Defaults(), {"name", "uid", "gid", "rate"},
                    {{"nobody user for unprivileged work", "65534", "65534", "-0.004655"},
                     {"root", "0", "0", "1234.5"}},
                    {}, 40),
              {
                  "+----------+-------+-------+-----------+",
                  "|   name   |  uid  |  gid  |   rate    |",
                  "+----------+-------+-------+-----------+",
                  "| nobody   | 65534 | 65534 | -0.004655 |",
                  "| user for |       |       |           |",
                  "| unprivil |       |       |           |",
                  "| eged     |       |       |           |",
                  "| work     |       |       |           |",
                  "| root     | 0     | 0     | 1234.5    |",
                  "+----------+-------+-------+-----------+",
              });
  // Only when every column is at its floor is the table wider than asked.
  const std::string out =
      Batch(Defaults(), {}, {{"x", "123456789", "-0.004655", "1,234,567.5%"}}, {}, 20);
  EXPECT_NE(out.find("| 123456789 | -0.004655 | 1,234,567.5% |"), std::string::npos) << out;
}

TEST(ColumnRulesTest, WhereNoFloorBindsTheBudgetsArithmeticStands) {
  // Natural widths 10, 20 and 30 into a budget of 40: 6, 13 and 19, with
  // single words of 8, 18 and 28 letters as with any other text.
  Config config = Defaults();
  config.Widths.Global = 40;
  config.Header.Formatting.AutoWrap = WrapNormal;
  const std::string out =
      Batch(config, {}, {{"aaaaaaaa", "bbbbbbbbbbbbbbbbbb", "cccccccccccccccccccccccccccc"}});
  EXPECT_EQ(out.substr(0, out.find('\n')), "+------+-------------+-------------------+");
}

TEST(ColumnRulesTest, EveryWrapChoiceCanBeMadeThroughWithConfig) {
  std::string out;
  base::StringWriter sink(out);
  auto t = NewTable(sink, WithRenderer(testing::Ascii()),
                    WithConfig(Config{.Row = {.Wrapping = {.Global = {.Mode = WrapNone}}}}),
                    WithTableWidth(20));
  t->Header("id", "text");
  ASSERT_FALSE(t->Append("1", "a line kept whole past the width"));
  ASSERT_FALSE(t->Render());
  EXPECT_NE(out.find("| a line kept whole past the width |"), std::string::npos) << out;
}

TEST(ColumnRulesTest, EachColumnWrapsByItsOwnRule) {
  // The code is kept whole, the names wrap between characters, the publish
  // time breaks only at its space and after its hyphens.
  Config config = Defaults();
  config.Row.Wrapping.PerColumn = {{}, {.Mode = WrapNone}, {}, {.BreakAfter = "-"}};
  ExpectDrawn(Batch(config, {"name", "code", "buy", "published"},
                    {{"哈萨克斯坦坚戈", "KZT", "1.3420", "2025-11-04 09:30:00"},
                     {"美元", "USD", "712.34", "2025-11-04 09:30:00"}},
                    {}, 36),
              {
                  "+------+-----+--------+------------+",
                  "| name | co… |  buy   | published  |",
                  "+------+-----+--------+------------+",
                  "| 哈萨 | KZT | 1.3420 | 2025-11-04 |",
                  "| 克斯 |     |        | 09:30:00   |",
                  "| 坦坚 |     |        |            |",
                  "| 戈   |     |        |            |",
                  "| 美元 | USD | 712.34 | 2025-11-04 |",
                  "|      |     |        | 09:30:00   |",
                  "+------+-----+--------+------------+",
              });
}

TEST(ColumnRulesTest, NumbersLineUpOnTheirDecimalPoint) {
  Config config = Defaults();
  config.Row.Alignment.PerColumn = {"", "decimal"};
  const std::vector<Cells> rows = {{"USD", "712.34"}, {"JPY", "4.6395"}, {"X", "1"},
                                   {"Y", "-0.5"},     {"Z", "n/a"},      {"W", "1,234.5%"}};
  const std::vector<std::string_view> want = {
      "+------+------------+", "| code |    rate    |", "+------+------------+",
      "| USD  |   712.34   |", "| JPY  |     4.6395 |", "| X    |     1      |",
      "| Y    |    -0.5    |", "| Z    |        n/a |", "| W    | 1,234.5%   |",
      "+------+------------+",
  };
  ExpectDrawn(Batch(config, {"code", "rate"}, rows), want);
  // A stream lines its numbers up by its sample.
  config.Stream.Sample = 10;
  ExpectDrawn(Streamed(config, {"code", "rate"}, rows), want);
}

TEST(ColumnRulesTest, AStreamCutsALaterNumberWiderThanItsColumnWithAMark) {
  ExpectDrawn(
      Streamed(Defaults(), {"n"}, {{"12"}, {"10000"}, {"abcdef"}}),
      {"+----+", "| n  |", "+----+", "| 12 |", "| 1… |", "| ab |", "| cd |", "| ef |", "+----+"});
}

TEST(ColumnRulesTest, AStreamCountsTheCellsItsFixedWidthsCut) {
  struct Case {
    const char* name;
    int wrap;
    std::vector<Cells> rows;
    long long cut;
    int sample = 1;
  };
  const Case cases[] = {
      {"a later number wider than its column", WrapNormal, {{"12", "a"}, {"10000", "b"}}, 1},
      {"a later text wraps and is not cut", WrapNormal, {{"12", "a"}, {"1", "bcd efg"}}, 0},
      {"WrapNone cuts each wider cell", WrapNone, {{"12", "a"}, {"1234", "bcd"}, {"1", "b"}}, 2},
      {"an ellipsis in the text is no cut", WrapNone, {{"12", "ab"}, {"1…", "a…"}}, 0},
      {"WrapTruncate cuts as it would in a batch", WrapTruncate, {{"12", "a"}, {"1", "bcd"}}, 0},
      {"a sample row is never cut", WrapNone, {{"12", "a"}, {"12345", "bcd"}}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config config = Defaults();
    config.Row.Wrapping.Global.Mode = c.wrap;
    config.Stream.Enable = true;
    config.Stream.Sample = c.sample;
    std::string out;
    base::StringWriter sink(out);
    auto t = NewTable(sink, WithConfig(config));
    EXPECT_EQ(t->StreamCutCells(), 0);
    ASSERT_FALSE(t->Start());
    for (const Cells& row : c.rows) EXPECT_FALSE(t->Append(row));
    EXPECT_EQ(t->StreamCutCells(), c.cut) << out;
    EXPECT_FALSE(t->Close());
    // Still there once the stream is closed.
    EXPECT_EQ(t->StreamCutCells(), c.cut) << out;
  }
}

TEST(ColumnRulesTest, AStreamSampledWholeDrawsTheBatchsBytes) {
  struct Case {
    const char* name;
    Config config;
    int table_width;
  };
  Config budget = Defaults();
  budget.Widths.Global = 9;
  budget.Row.Formatting.AutoWrap = WrapBreak;
  Config merged = Defaults();
  merged.Widths.Global = 11;
  merged.Row.Merging.Mode = kMergeHorizontal;
  Config rules = Defaults();
  rules.Row.Wrapping.PerColumn = {{.Mode = WrapNone}, {.BreakAfter = "-"}};
  rules.Row.Alignment.PerColumn = {"", "", "decimal"};
  const Case cases[] = {
      {"an open stream under a budget", budget, 0},
      {"a row merge under a budget", merged, 0},
      {"per-column rules under a table width", rules, 24},
  };
  const std::vector<Cells> rows = {
      {"x", "x", "0 美元"}, {"2025-11-04", "2025-11-04", "12.5"}, {"a", "b", "-0.004655"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config sampled = c.config;
    sampled.Stream.Sample = 100;
    const Caption caption{.Text = "a caption", .Spot = CaptionSpot::kBottom};
    EXPECT_EQ(Streamed(sampled, {}, rows, caption, c.table_width),
              Batch(c.config, {}, rows, caption, c.table_width));
  }
  // Closed before its sample is full, a stream hides empty columns as the
  // batch does; a table whose only row is empty still has its caption.
  Config hiding = Defaults();
  hiding.Behavior.AutoHide = kOn;
  hiding.Stream.Sample = 10;
  EXPECT_EQ(Streamed(hiding, {"a", "b"}, {{"x", ""}}), Batch(hiding, {"a", "b"}, {{"x", ""}}));
  // A table whose only row is empty still has its caption.
  Config plain = Defaults();
  plain.Stream.Sample = 2;
  const Caption caption{.Text = "caption"};
  EXPECT_EQ(Streamed(plain, {}, {{""}}, caption), Batch(plain, {}, {{""}}, caption));
}

}  // namespace
}  // namespace moravel::table
