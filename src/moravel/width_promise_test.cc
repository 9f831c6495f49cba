// What the engine promises about widths and text, through the public API,
// in batch renders and streams alike: a width budget holds, nothing but
// truncation removes a character, a stream draws a batch render's bytes, and
// a write that fails is an error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/caption.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/table.h"
#include "moravel/text/width.h"
#include "testing/render_test_support.h"
#include "testing/table_runs.h"

namespace moravel::table {
namespace {

using testing::Ascii;
using testing::Batch;
using testing::Cells;
using testing::Streamed;

std::vector<std::string> SplitLines(std::string_view out) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < out.size();) {
    const std::size_t nl = out.find('\n', start);
    lines.emplace_back(out.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

// The texts of column `col` of the content lines of `out` (ASCII style, no
// caption), joined without the padding.
std::string ColumnText(std::string_view out, int col) {
  std::string joined;
  for (const std::string& line : SplitLines(out)) {
    if (line.empty() || line[0] != '|') continue;
    std::size_t start = 0;
    for (int c = 0; c <= col; ++c) start = line.find('|', start) + 1;
    std::string cell = line.substr(start, line.find('|', start) - start);
    while (!cell.empty() && cell.back() == ' ') cell.pop_back();
    while (!cell.empty() && cell.front() == ' ') cell.erase(0, 1);
    joined += cell;
  }
  return joined;
}

Config Defaults(void (*change)(Config&)) {
  Config config = defaultConfig();
  change(config);
  return config;
}

TEST(WidthPromiseTest, AStreamKeepsEveryCharacterOfANarrowColumn) {
  const std::string out =
      Streamed(defaultConfig(), {"#", "ab", "note"},
               {{"1", "xy", "first row"}, {"abcde", "美元美元", "…"}, {"only", "美", "z"}});
  EXPECT_EQ(out,
            Lines({"+---+----+-----------+", "| # | AB |   NOTE    |", "+---+----+-----------+",
                   "| 1 | xy | first row |", "| a | 美 | …         |", "| b | 元 |           |",
                   "| c | 美 |           |", "| d | 元 |           |", "| e |    |           |",
                   "| o | 美 | z         |", "| n |    |           |", "| l |    |           |",
                   "| y |    |           |", "+---+----+-----------+"}));
}

// With open widths a stream takes a batch render's widths for the header
// and the first row; a table whose first row is its widest is drawn byte for
// byte as a batch render draws it.
TEST(WidthPromiseTest, AStreamDrawsABatchRendersBytes) {
  struct Case {
    const char* name;
    Config config;
    Cells header;
    std::vector<Cells> rows;
    Caption caption;
  };
  const std::vector<Case> cases = {
      {"row limits",
       Defaults([](Config& c) { c.Row.ColMaxWidths.Global = 4; }),
       {},
       {{"abcde"}, {"x y"}},
       {}},
      {"truncation at a limit",
       Defaults([](Config& c) {
         c.Row.ColMaxWidths.Global = 10;
         c.Row.Formatting.AutoWrap = WrapTruncate;
       }),
       {},
       {{"Lorem ipsum dolor sit"}, {"Lorem ipsum"}},
       {}},
      {"an empty cell broken",
       Defaults([](Config& c) {
         c.Row.ColMaxWidths.Global = 5;
         c.Row.Formatting.AutoWrap = WrapBreak;
       }),
       {"a", "b"},
       {{"abcdefgh", ""}, {"x", ""}},
       {}},
      {"a budget with WrapNone",
       Defaults([](Config& c) {
         c.Widths.Global = 19;
         c.Row.Formatting.AutoWrap = WrapNone;
       }),
       {},
       {{"Lorem ipsum dolor sit"}},
       {}},
      {"a budget shared",
       Defaults([](Config& c) { c.Widths.Global = 20; }),
       {"name", "note"},
       {{"Donaudampfschifffahrt", "a b c d e f g h"}, {"x", "y"}},
       {}},
      {"tabs", defaultConfig(), {"k"}, {{"a\tb"}, {"c"}}, {}},
      {"a caption above",
       defaultConfig(),
       {"k", "v"},
       {{"one", "two"}},
       {.Text = "Rates at 09:30", .Spot = CaptionSpot::kTop}},
      {"a caption below",
       defaultConfig(),
       {"k", "v"},
       {{"one", "two"}},
       {.Text = "Rates at 09:30", .Align = "center"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Streamed(c.config, c.header, c.rows, c.caption),
              Batch(c.config, c.header, c.rows, c.caption));
  }
}

TEST(WidthPromiseTest, ABudgetHoldsAgainstUnbreakableText) {
  const Cells header = {"identifier", "description", "temperature"};
  const std::vector<Cells> rows = {{"https://example.com/a/very/long/path",
                                    "Donaudampfschifffahrtsgesellschaft",
                                    "这是一个没有空格的中文句子"}};
  for (const bool stream : {false, true}) {
    SCOPED_TRACE(stream ? "stream" : "batch");
    const Config config = Defaults([](Config& c) { c.Widths.Global = 30; });
    const std::string out = stream ? Streamed(config, header, rows) : Batch(config, header, rows);
    for (const std::string& line : SplitLines(out)) EXPECT_EQ(text::Width(line), 32) << line;
    // Every character of every cell is drawn, in order, in its column.
    for (int col = 0; col < 3; ++col) {
      EXPECT_NE(ColumnText(out, col).find(rows[0][static_cast<std::size_t>(col)]),
                std::string::npos);
    }
  }
}

TEST(WidthPromiseTest, FixedWidthsAreKeptAndTitlesFitTheFinalRoom) {
  EXPECT_EQ(Batch(Defaults([](Config& c) {
                    c.Widths.PerColumn = {{1, 8}};
                  }),
                  {"id", "comment"}, {{"1", "Donaudampfschifffahrt"}}),
            Lines({"+----+--------+", "| ID | COMM…  |", "+----+--------+", "| 1  | Donaud |",
                   "|    | ampfsc |", "|    | hifffa |", "|    | hrt    |", "+----+--------+"}));
  // Three truncated titles of 8 under a budget of 12: widths 4, 3 and 3.
  EXPECT_EQ(Batch(Defaults([](Config& c) { c.Widths.Global = 12; }),
                  {"abcdefgh", "abcdefgh", "abcdefgh"}, {}),
            Lines({"+----+---+---+", "| A… | … | … |", "+----+---+---+"}));
}

TEST(WidthPromiseTest, ATableWidthHoldsForEveryLineAndTheCaption) {
  std::string out;
  base::StringWriter sink(out);
  auto t = NewTable(sink, WithRenderer(Ascii()), WithTableWidth(40),
                    WithCaption({.Text = "A caption long enough to wrap within the table's width",
                                 .Spot = CaptionSpot::kTop}));
  t->Header("currency", "code", "buy", "sell", "published");
  ASSERT_FALSE(t->Append("美元", "USD", "712.34", "715.35", "2025-11-04 09:30:00"));
  ASSERT_FALSE(t->Append("哈萨克斯坦坚戈", "KZT", "1.3420", "1.3530", "2025-11-04 09:30:00"));
  ASSERT_FALSE(t->Render());
  for (const std::string& line : SplitLines(out)) EXPECT_LE(text::Width(line), 40) << line;
  EXPECT_EQ(text::Width(SplitLines(out).back()), 40);
}

// Each drawn line leaves no SGR colour open past a cell, and the output
// holds no control byte but the line feeds and recognised sequences.
TEST(WidthPromiseTest, ColourStaysInItsCellAndControlsAreInert) {
  for (const bool stream : {false, true}) {
    SCOPED_TRACE(stream ? "stream" : "batch");
    const Config config = Defaults([](Config& c) { c.Widths.Global = 24; });
    const Cells header = {"k", "v"};
    const std::vector<Cells> rows = {
        {"a\x1b[31m red text that wraps over lines\x1b[0m", "x\r\ny\bz"},
        {"\x1b[32munclosed", "ok\x7f"}};
    const std::string out = stream ? Streamed(config, header, rows) : Batch(config, header, rows);
    EXPECT_EQ(out,
              Lines({"+------------------+-----+", "|        K         |  V  |",
                     "+------------------+-----+", "| a\x1b[31m red text that\x1b[0m  | x   |",
                     "| \x1b[31mwraps over lines\x1b[0m | y␈z |",
                     "| \x1b[32munclosed\x1b[0m         | ok␡ |", "+------------------+-----+"}));
  }
}

// Only colour and links reach the terminal: every other escape sequence, in
// a title, a cell, the footer or the caption, is drawn as the characters it
// is made of, its ESC as "␛", and measured so. A title keeps its colour
// whole; what a sequence shows is text like any other, and a title's words.
TEST(WidthPromiseTest, OnlyColourAndLinksReachTheTerminal) {
  const Caption caption = {.Text = "\x1b]0;cap\x07"};
  for (const bool stream : {false, true}) {
    SCOPED_TRACE(stream ? "stream" : "batch");
    std::string out;
    base::StringWriter sink(out);
    auto t = NewTable(sink, WithRenderer(Ascii()), WithCaption(caption));
    if (stream) t->SetConfig(Defaults([](Config& c) { c.Stream.Enable = true; }));
    t->Header("\x1b[1;34mdescription\x1b[0m", "\x1b[2Jv");
    t->Footer("\x1b[1A", "");
    if (stream) {
      ASSERT_FALSE(t->Start());
    }
    ASSERT_FALSE(t->Append("\x1b[2J", "\x1b[31mred\x1b[0m"));
    ASSERT_FALSE(t->Append("\x1b]0;t\x07", "\x1b]8;;http://e.x/\x07link\x1b]8;;\x07"));
    ASSERT_FALSE(t->Append("\x1b]52;c;x\x07", "\x1bP1$r\x1b\\"));
    ASSERT_FALSE(stream ? t->Close() : t->Render());
    EXPECT_EQ(out, Lines({"+-------------+---------+", "| \x1b[1;34mDESCRIPTION\x1b[0m | ␛[ 2 JV |",
                          "+-------------+---------+", "| ␛[2J        | \x1b[31mred\x1b[0m     |",
                          "| ␛]0;t␇      | \x1b]8;;http://e.x/\x07link\x1b]8;;\x07    |",
                          "| ␛]52;c;x␇   | ␛P1$r␛\\ |", "+-------------+---------+",
                          "|        ␛[1A |         |", "+-------------+---------+", "␛]0;cap␇"}));
  }
}

TEST(WidthPromiseTest, TerminalWidthComesFromColumnsWithoutATerminal) {
  ::setenv("COLUMNS", "57", 1);
  EXPECT_EQ(TerminalWidth(-1), 57);
  ::setenv("COLUMNS", "wide", 1);
  EXPECT_EQ(TerminalWidth(-1), 0);
  ::unsetenv("COLUMNS");
  EXPECT_EQ(TerminalWidth(-1), 0);
}

TEST(WidthPromiseTest, AFailedWriteIsAnError) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  {
    base::FdWriter out(fd);
    auto t = NewTable(out, WithRenderer(Ascii()));
    t->Header("a");
    ASSERT_FALSE(t->Append("b"));
    const Error err = t->Render();
    EXPECT_EQ(err.Text(), "write failed: No space left on device");
  }
  {
    base::FdWriter out(fd, 0);  // unbuffered: the first row's write fails at once
    auto t = NewTable(out, WithRenderer(Ascii()), WithStreaming({.Enable = true}));
    t->Header("a");
    ASSERT_FALSE(t->Start());  // nothing is drawn before the first row
    EXPECT_EQ(t->Append("b").Text(),
              "failed to stream append row: write failed: No space left on device");
    EXPECT_TRUE(t->Close());
  }
  ::close(fd);
}

}  // namespace
}  // namespace moravel::table
