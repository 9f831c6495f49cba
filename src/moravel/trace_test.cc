// The debug trace: what a render writes into the table's own buffer.
#include <gtest/gtest.h>

#include <string>

#include "moravel/base/writer.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"

namespace moravel::table {
namespace {

// The quote tool's table, two quotes.
std::unique_ptr<Table> QuoteTable(base::Writer& out, bool debug, int budget = 0) {
  auto t = NewWriter(out);
  t->Header("币种", "缩写", "现汇买入价");
  t->Options(
      WithRenderer(renderer::NewBlueprint(renderer::Rendition{.Symbols = renderer::NewSymbols(1)})),
      WithConfig(Config{
          .Row = {.Alignment = {.Global = "left"}}, .Debug = debug, .Widths = {.Global = budget}}));
  t->Append("美元", "USD", "711.23");
  t->Append("日元", "JPY", "4.6181");
  return t;
}

TEST(TraceTest, KeyLinesOfTheQuoteTable) {
  std::string out;
  base::StringWriter sink(out);
  auto t = QuoteTable(sink, true);
  // Render returns an error that tests true on failure, so false means the table was drawn.
  ASSERT_FALSE(t->Render());
  const std::string& trace = t->Debug();
  // The two environment fragments stop before their values, so the test does not depend on the
  // machine's settings. The natural widths are the widest text plus two columns of padding:
  // "现汇买入价" is five double-width characters, 10 + 2 = 12, and "美元" gives 4 + 2 = 6.
  for (const char* want : {
           "[table] environment: east asian ",
           ", tab width ",
           "[table] render: 3 columns, 1 header lines, 2 rows, 0 footer lines; merges: 0 "
           "vertical, 0 horizontal, 0 hierarchical\n",
           "[table] widths: 3 columns, natural 6 6 12\n",
           "[blueprint] content: header first\n",
           "[blueprint] content: row end\n",
       }) {
    EXPECT_NE(trace.find(want), std::string::npos) << want << "\nin:\n" << trace;
  }
  // One entry per drawn line from the renderer: six lines.
  std::size_t renderer_lines = 0;
  for (std::size_t at = trace.find("[blueprint] "); at != std::string::npos;
       at = trace.find("[blueprint] ", at + 1)) {
    ++renderer_lines;
  }
  // Top border, header, the line below it, two rows and the bottom border make six.
  EXPECT_EQ(renderer_lines, 6u);
  EXPECT_EQ(out.find("[table]"), std::string::npos);  // nothing reaches the output

  // Clearing comes after the checks above because `trace` is held by reference and they still need
  // its text.
  t->ClearTrace();
  EXPECT_EQ(t->Debug(), "");
}

TEST(TraceTest, WidthBudgetSteps) {
  std::string out;
  base::StringWriter sink(out);
  auto t = QuoteTable(sink, true, 20);
  ASSERT_FALSE(t->Render());
  // The natural widths add up to 6 + 6 + 12 = 24, and two separators make 26, over the budget of
  // 20. Taking the separators off the budget leaves the target of 18 for the columns. The match
  // ends before the shrunk widths, so their values are not checked here.
  EXPECT_NE(t->Debug().find("[table] widths: budget 20 < 24 + 2 separators; target 18, "
                            "minimums 6 6 12, shrunk to "),
            std::string::npos)
      << t->Debug();
}

TEST(TraceTest, SilentWithDebugOff) {
  std::string out;
  base::StringWriter sink(out);
  auto t = QuoteTable(sink, false);
  ASSERT_FALSE(t->Render());
  // The render has succeeded by now, so the empty trace comes from the debug switch and not from a
  // table that was never drawn.
  EXPECT_EQ(t->Debug(), "");
}

}  // namespace
}  // namespace moravel::table
