#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"
#include "testing/render_test_support.h"

namespace moravel::table {
namespace {

using base::StringWriter;
using renderer::Rendition;

// Glyph set 1 draws with +, - and |, as the expected lines show. Each call makes a new renderer,
// so no two tables share one.
std::shared_ptr<renderer::Blueprint> AsciiBlueprint() {
  return renderer::NewBlueprint(Rendition{.Symbols = renderer::NewSymbols(1)});
}

// A table drawing to `out` with ascii glyphs and `config` over the defaults.
std::unique_ptr<Table> AsciiTable(base::Writer& out, const Config& config = {}) {
  return NewTable(out, WithRenderer(AsciiBlueprint()), WithConfig(config));
}

// The quote tool's set-up: ascii glyphs, rows left-aligned.
std::unique_ptr<Table> QuoteTable(base::Writer& out) {
  // Only the rows are set to the left; titles stay centred, as in "|  K  |" below.
  return AsciiTable(out, Config{.Row = {.Alignment = {.Global = "left"}}});
}

TEST(RenderTest, WorkedExample) {
  std::string out;
  StringWriter sink(out);
  auto table = NewWriter(sink);
  table->Header("币种", "缩写");
  // The options come after the header and still shape it: its borders are ASCII too. Both titles
  // are 4 columns wide, so with a space on either side each column takes 6 dashes, and USD is
  // filled up by one space.
  table->Options(WithRenderer(AsciiBlueprint()),
                 WithConfig(Config{.Row = {.Alignment = {.Global = "left"}}}));
  table->Append("美元", "USD");
  ASSERT_FALSE(table->Render());
  ExpectDrawn(out, {
                       "+------+------+",
                       "| 币种 | 缩写 |",
                       "+------+------+",
                       "| 美元 | USD  |",
                       "+------+------+",
                   });
}

TEST(RenderTest, Shapes) {
  struct Case {
    const char* name;
    std::function<void(Table&)> fill;
    std::vector<std::string_view> want;
  };
  // clang-format off
  const Case cases[] = {
      {"nothing", [](Table&) {}, {}},
      {"header only",
       [](Table& t) { t.Header("名称", "code"); },
       {"+------+------+", "| 名称 | CODE |", "+------+------+"}},
      {"rows only",
       [](Table& t) {
         // The widest cell of a column sets its width: "ccc" makes the first 3 + 2 = 5 dashes
         // wide, "bb" the second 2 + 2 = 4.
         t.Append("a", "bb");
         t.Append("ccc", "d");
       },
       {"+-----+----+", "| a   | bb |", "| ccc | d  |", "+-----+----+"}},
      {"header and rows",
       [](Table& t) {
         t.Header("k", "value");
         t.Append("日本", "x");
         t.Append("a", "");
       },
       {"+------+-------+", "|  K   | VALUE |", "+------+-------+", "| 日本 | x     |",
        "| a    |       |", "+------+-------+"}},
      {"row of several lines",
       [](Table& t) {
         // The line feed splits the cell into two drawn lines of one row; the shorter cell beside
         // it is blank on the second, and no separator comes between them.
         t.Header("k", "v");
         t.Append("one\ntwo", "x");
       },
       {"+-----+---+", "|  K  | V |", "+-----+---+", "| one | x |", "| two |   |", "+-----+---+"}},
      {"footer under rows",
       [](Table& t) {
         t.Header("k", "v");
         t.Append("a", "1");
         t.Footer("sum", "1");
       },
       {"+-----+---+", "|  K  | V |", "+-----+---+", "| a   | 1 |", "+-----+---+", "| sum | 1 |",
        "+-----+---+"}},
      {"footer without rows",
       [](Table& t) {
         // With no rows between them, header and footer share a single separator.
         t.Header("k", "v");
         t.Footer("none", "0");
       },
       {"+------+---+", "|  K   | V |", "+------+---+", "| none | 0 |", "+------+---+"}},
      {"footer without header",
       [](Table& t) {
         t.Append("a", "1");
         t.Footer("sum", "1");
       },
       {"+-----+---+", "| a   | 1 |", "+-----+---+", "| sum | 1 |", "+-----+---+"}},
      {"rows of different lengths",
       [](Table& t) {
         t.Header("a", "b", "c");
         // A row shorter than the table is filled up with blank cells to the table's three
         // columns.
         t.Append("1");
         t.Append("1", "2", "3");
       },
       {"+---+---+---+", "| A | B | C |", "+---+---+---+", "| 1 |   |   |", "| 1 | 2 | 3 |",
        "+---+---+---+"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    StringWriter sink(out);
    auto table = QuoteTable(sink);
    // A case without any content, such as the first, must still render without an error and draw
    // no line at all, not even a border.
    c.fill(*table);
    ASSERT_FALSE(table->Render());
    ExpectDrawn(out, c.want);
  }
}

TEST(RenderTest, FooterPaddingShapes) {
  struct Case {
    const char* name;
    Padding padding;
    bool rows;
    std::vector<std::string_view> want;
  };
  // clang-format off
  const Case cases[] = {
      {"top padding: no separator above it",
       {.Left = " ", .Right = " ", .Top = "."},
       true,
       {"+-----+---+", "|  K  | V |", "+-----+---+", "| a   | 1 |", "| ... | . |", "| sum | 1 |",
        "+-----+---+"}},
      {"bottom padding written under the footer",
       {.Left = " ", .Right = " ", .Bottom = "="},
       true,
       {"+-----+---+", "|  K  | V |", "+-----+---+", "| a   | 1 |", "+-----+---+", "| sum | 1 |",
        "|=====|===|", "+-----+---+"}},
      {"both, without rows",
       {.Left = " ", .Right = " ", .Top = "-", .Bottom = "*"},
       false,
       {"+-----+---+", "|  K  | V |", "+-----+---+", "| --- | - |", "| sum | 1 |", "|*****|***|",
        "+-----+---+"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    StringWriter sink(out);
    // The top text is repeated over the 3 columns of content, between the side spaces, while the
    // bottom text covers the full column, 3 + 2 = 5. A top padding line also takes the place of
    // the separator between rows and footer; the separator under the header stays when there are
    // no rows.
    auto table = AsciiTable(sink, Config{.Row = {.Alignment = {.Global = "left"}},
                                         .Footer = {.Padding = {.Global = c.padding},
                                                    .Alignment = {.Global = "left"}}});
    table->Header("k", "v");
    if (c.rows) table->Append("a", "1");
    table->Footer("sum", "1");
    ASSERT_FALSE(table->Render());
    ExpectDrawn(out, c.want);
  }
}

// Under a width budget the columns shrink after the text was wrapped to the
// budget; the text is wrapped again to the room its column finally got, so
// every word is drawn, and the table keeps to the budget.
TEST(RenderTest, WidthBudgetDrawsEveryWord) {
  std::string out;
  StringWriter sink(out);
  // The text column ends up with room for 20 columns: "the quick brown fox" takes 19 and "jumps"
  // would make it 25, so the line breaks there. The two columns and their divider take 7 + 22 + 1
  // = 30, and the outer borders come on top of that.
  auto table = NewTable(sink, WithConfig(Config{.Widths = {.Global = 30}}));
  table->Header("name", "text");
  table->Append("alpha", "the quick brown fox jumps over the lazy dog");
  ASSERT_FALSE(table->Render());
  ExpectDrawn(out, {
                       "┌───────┬──────────────────────┐",
                       "│ NAME  │         TEXT         │",
                       "├───────┼──────────────────────┤",
                       "│ alpha │ the quick brown fox  │",
                       "│       │ jumps over the lazy  │",
                       "│       │ dog                  │",
                       "└───────┴──────────────────────┘",
                   });
}

// A padding text wider than its column is cut, and a wide glyph that does
// not fit is dropped whole: the column is then filled up with spaces so the
// line keeps the table's width.
TEST(RenderTest, FooterBottomPaddingKeepsColumnWidthsWhenCut) {
  std::string out;
  StringWriter sink(out);
  // Overwrite with empty side texts removes the default spaces at the sides. The columns are then
  // exactly 1 and 3 wide, too narrow for "你" with 2 columns and for "abcd" with 4.
  const Padding tight{.Overwrite = true};
  auto table = AsciiTable(
      sink, Config{.Header = {.Padding = {.Global = tight}},
                   .Row = {.Padding = {.Global = tight}},
                   .Footer = {.Padding = {.Global = Padding{.Bottom = "你", .Overwrite = true},
                                          .PerColumn = {{}, {.Bottom = "abcd"}}}}});
  table->Append("a", "bbb");
  table->Footer("f", "g");
  ASSERT_FALSE(table->Render());
  ExpectDrawn(out, {"+-+---+", "|a|bbb|", "+-+---+", "|f|  g|", "| |abc|", "+-+---+"});
}

// A hidden column takes no room in the footer's bottom padding line either:
// the line keeps the width of the lines drawn by the renderer.
TEST(RenderTest, FooterBottomPaddingSkipsHiddenColumns) {
  struct Case {
    const char* name;
    std::vector<std::string> row;
    std::vector<std::string_view> want;
  };
  // clang-format off
  const Case cases[] = {
      {"first hidden",
       {"", "y", "z"},
       {"+---+---+", "| B | C |", "+---+---+", "| y | z |", "+---+---+", "| g | h |",
        "|===|===|", "+---+---+"}},
      {"middle hidden",
       {"x", "", "z"},
       {"+---+---+", "| A | C |", "+---+---+", "| x | z |", "+---+---+", "| f | h |",
        "|===|===|", "+---+---+"}},
      {"last hidden",
       {"x", "y", ""},
       {"+---+---+", "| A | B |", "+---+---+", "| x | y |", "+---+---+", "| f | g |",
        "|===|===|", "+---+---+"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    StringWriter sink(out);
    auto table = AsciiTable(
        sink, Config{.Footer = {.Padding = {.Global = {.Left = " ", .Right = " ", .Bottom = "="}},
                                .Alignment = {.Global = "left"}},
                     .Behavior = {.AutoHide = kOn}});
    table->Header("a", "b", "c");
    // One empty row cell is enough to hide the column, although the header and the footer both
    // have text in it.
    table->Append(c.row);
    table->Footer("f", "g", "h");
    ASSERT_FALSE(table->Render());
    ExpectDrawn(out, c.want);
  }
}

TEST(RenderTest, AutoHideHidesColumnsWithoutRowContent) {
  struct Case {
    const char* name;
    State auto_hide;
    std::vector<std::string_view> want;
  };
  // clang-format off
  const Case cases[] = {
      {"on: the blank column goes, title included",
       kOn,
       {"+---+---+", "| A | C |", "+---+---+", "| x | z |", "| y | w |", "+---+---+"}},
      {"undefined: nothing is hidden",
       kUnset,
       {"+---+---+---+", "| A | B | C |", "+---+---+---+", "| x |   | z |", "| y |   | w |",
        "+---+---+---+"}},
      {"off",
       kOff,
       {"+---+---+---+", "| A | B | C |", "+---+---+---+", "| x |   | z |", "| y |   | w |",
        "+---+---+---+"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    StringWriter sink(out);
    auto table = AsciiTable(
        sink, Config{.Behavior = {.AutoHide = c.auto_hide, .TrimSpace = kOn, .TrimTab = kOn}});
    table->Header("a", "b", "c");
    table->Append("x", "", "z");
    // With TrimSpace on, a lone space counts as no content, so column b is blank in both rows and
    // goes when AutoHide is on. When AutoHide is unset or off, the column stays and is drawn
    // blank.
    table->Append("y", " ", "w");
    ASSERT_FALSE(table->Render());
    ExpectDrawn(out, c.want);
  }
}

// Seeded random tables of every shape: whatever the sections, paddings,
// separators and merges, every drawn line has the same display width.
TEST(RenderTest, RandomTablesHaveLinesOfOneWidth) {
  // The seed is fixed and mt19937 is specified exactly, so every run sees the same tables. Adding,
  // removing or moving a call of rng shifts all later picks, and with them the counts checked at
  // the end.
  std::mt19937 rng(20251104);
  const std::vector<std::string> words = {
      "", "a", "USD", "美元", "哈萨克斯坦坚戈", "1022.22", "x\ny", "日本\n语", "  spaced  "};
  // The list must not be empty, as its size is the divisor.
  const auto pick = [&](const auto& list) { return list[rng() % list.size()]; };
  const auto cells = [&](int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(pick(words));
    return out;
  };
  int wide_padding = 0;
  int ascii_padding = 0;
  int merged = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int cols = 1 + static_cast<int>(rng() % 4);
    std::string out;
    Rendition rendition{.Symbols = renderer::NewSymbols(1 + static_cast<int>(rng() % 3))};
    rendition.Settings.Separators.BetweenRows = rng() % 2 ? kOn : kOff;
    Config config{.Row = {.Alignment = {.Global = "left"}}};
    // The empty text is listed twice, so two picks in five ask for no padding line.
    const std::vector<std::string> pads = {"", "", ".", "=", "你"};
    for (CellConfig* section : {&config.Header, &config.Row, &config.Footer}) {
      section->Padding.Global =
          Padding{.Left = " ", .Right = " ", .Top = pick(pads), .Bottom = pick(pads)};
    }
    // Merging: every mode on every section, now and then with hidden
    // columns and compact merged widths.
    Config plain = config;
    for (CellConfig* section : {&config.Header, &config.Row, &config.Footer}) {
      section->Merging.Mode = static_cast<int>(rng() % 8);
    }
    // Hiding, like the width budget below, is set in both configs. Set in one only, it would make
    // the drawings differ for a reason other than merging, and the merged count would mean
    // nothing.
    if (rng() % 4 == 0) config.Behavior.AutoHide = plain.Behavior.AutoHide = kOn;
    if (rng() % 2) config.Behavior.Compact.Merge = kOn;
    if (rng() % 4 == 0) {
      // The budget runs from 8 to 37 columns, so some tables have to be squeezed hard.
      config.Widths.Global = plain.Widths.Global = 8 + static_cast<int>(rng() % 30);
    }
    const bool header = rng() % 2;
    const std::vector<std::string> titles = cells(cols);
    // There are 0 to 3 rows, and each has between 1 cell and the full number of columns, so short
    // rows and tables without rows both come up.
    std::vector<std::vector<std::string>> body(rng() % 4);
    for (auto& row : body) row = cells(1 + static_cast<int>(rng() % cols));
    const bool footer = rng() % 3 == 0;
    const std::vector<std::string> totals = cells(cols);
    // Both drawings use the same rendition and cells, so only the config passed in can make them
    // differ.
    const auto draw = [&](const Config& c, std::string& drawn) {
      StringWriter to(drawn);
      auto table = NewWriter(to);
      table->Options(WithRenderer(renderer::NewBlueprint(rendition)), WithConfig(c));
      if (header) table->Header(titles);
      for (const auto& row : body) table->Append(row);
      if (footer) table->Footer(totals);
      return table->Render();
    };
    ASSERT_FALSE(draw(config, out));
    std::string unmerged;
    ASSERT_FALSE(draw(plain, unmerged));
    // Counts the rounds in which merging changed the drawing; without it the test could pass with
    // no merge ever drawn.
    if (unmerged != out) ++merged;

    std::vector<int> widths;
    for (std::size_t start = 0; start < out.size();) {
      const std::size_t end = out.find('\n', start);
      // This must stop the test: npos + 1 wraps to 0, so the loop would start again from the first
      // line without end.
      ASSERT_NE(end, std::string::npos) << "output ends in a line feed";
      widths.push_back(text::Width(std::string_view(out).substr(start, end - start)));
      start = end + 1;
    }
    // A table that draws nothing leaves widths empty; the loop body then does not run, and front()
    // is not called on an empty vector.
    for (int w : widths) EXPECT_EQ(w, widths.front()) << out;
    // None of the words contains "你", so finding it means that a padding line was drawn with it.
    if (out.find("你") != std::string::npos) ++wide_padding;
    // A "=" straight after the border is a padding that fills its whole column, with no side space
    // before it.
    if (out.find("|=") != std::string::npos) ++ascii_padding;
  }
  // The shapes that matter did come up.
  EXPECT_GT(wide_padding, 10);
  EXPECT_GT(ascii_padding, 10);
  EXPECT_GT(merged, 30);
}

// Counts what reaches it and how often it is flushed.
class CountingSink final : public base::Writer {
 public:
  // Reports success every time, so an error seen with this sink comes from the renderer or from
  // Render() itself.
  bool Write(std::string_view bytes) override {
    text.append(bytes);
    return true;
  }
  bool Flush() override {
    ++flushes;
    return true;
  }
  std::string text;
  int flushes = 0;
};

TEST(RenderTest, StreamingModeRefusesToRender) {
  CountingSink sink;
  auto rec = std::make_shared<RecordingRenderer>();
  auto table = NewTable(sink, WithRenderer(rec));
  table->Header("a");
  table->Append("b");
  Config cfg = table->config();
  // Streaming is switched on only after a header and a row are stored, so the refusal is not a
  // matter of an empty table.
  cfg.Stream.Enable = true;
  table->SetConfig(cfg);
  const Error err = table->Render();
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Text(), "render called in streaming mode; use Start/Append/Close");
  EXPECT_EQ(sink.text, "");
  // The refusal path flushes the writer before it returns its error, and the renderer is not
  // started.
  EXPECT_EQ(sink.flushes, 1);
  EXPECT_EQ(rec->starts, 0);
}

TEST(RenderTest, RendererFailuresAreWrapped) {
  {
    SCOPED_TRACE("start");
    CountingSink sink;
    auto rec = std::make_shared<RecordingRenderer>();
    rec->start_error = Error("no terminal");
    auto table = NewTable(sink, WithRenderer(rec));
    table->Header("a");
    const Error err = table->Render();
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Text(), "renderer start failed: no terminal");
    EXPECT_TRUE(rec->calls.empty());
    // A failed Start ends the drawing at once, so Close is not called; the flush at the end of
    // Render() still happens.
    EXPECT_EQ(rec->closes, 0);
    EXPECT_EQ(sink.flushes, 1);
  }
  {
    SCOPED_TRACE("close");
    CountingSink sink;
    // The recorder gets the ASCII settings and a blueprint to draw with, so real lines reach the
    // sink before Close fails.
    auto rec = std::make_shared<RecordingRenderer>(AsciiBlueprint()->Config());
    rec->draw = AsciiBlueprint();
    rec->close_error = Error("disk full");
    auto table = NewTable(sink, WithRenderer(rec));
    table->Append("a");
    const Error err = table->Render();
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Text(), "renderer close failed: disk full");
    EXPECT_EQ(sink.text, Lines({"+---+", "| a |", "+---+"})) << "the whole table is drawn";
    EXPECT_EQ(sink.flushes, 1);
  }
}

// A write that fails fails the render, and nothing is written after it:
// neither the lines still to come nor the flush.
TEST(RenderTest, AFailedWriteFailsTheRenderAndEndsTheWriting) {
  std::string whole;
  StringWriter whole_sink(whole);
  const auto fill = [](Table& t) {
    t.Header("a", "b");
    for (int i = 0; i < 4; ++i) t.Append(i, "row");
    t.Footer("f", "g");
  };
  auto full = QuoteTable(whole_sink);
  fill(*full);
  ASSERT_FALSE(full->Render());
  // The drawing has 3 lines down to the header's separator, 4 rows, a separator, the footer and
  // the bottom border, 10 in all. The last case therefore lets the render get far before the write
  // fails.
  const auto lines = static_cast<int>(std::count(whole.begin(), whole.end(), '\n'));
  for (const int fail_at : {1, 2, 5, lines}) {
    SCOPED_TRACE(fail_at);
    FailingWriter out(fail_at);
    auto table = QuoteTable(out);
    fill(*table);
    const Error err = table->Render();
    // The renderer returns no error here: Render() takes this one from the FailureWatch it puts
    // around the writer, and would do so only if no renderer error had come first.
    EXPECT_EQ(err.Text(), "write failed: Input/output error");
    EXPECT_EQ(err.Errno(), EIO);
    // The count stops at the failing write, which shows that later lines were held back.
    EXPECT_EQ(out.writes, fail_at);
  }
}

TEST(RenderTest, RenderingTwiceDrawsTwice) {
  CountingSink sink;
  auto table = QuoteTable(sink);
  table->Header("k");
  table->Append("v");
  ASSERT_FALSE(table->Render());
  const std::string once = sink.text;
  // Rendering leaves the stored header and rows in place. Render() must also give the table its
  // own writer back at the end: the FailureWatch it draws through is local to the call, and a
  // second render through it would use a dead object.
  ASSERT_FALSE(table->Render());
  EXPECT_EQ(sink.text, once + once);
  // Each render flushes the sink once.
  EXPECT_EQ(sink.flushes, 2);
}

}  // namespace
}  // namespace moravel::table
