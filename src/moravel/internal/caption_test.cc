/*
 * Checks how CaptionLines turns a caption and a table width into finished text lines, wrapped
 * first and then indented for their alignment. One table of cases feeds a single loop, so a
 * further behaviour needs only another row.
 */
#include "moravel/internal/caption.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moravel::table::internal {
namespace {

struct Case {
  const char* name;
  Caption caption;
  // Counted in display columns, not characters: three Chinese characters fill a width of 6.
  int table_width;
  // Leading spaces count and there is no trailing fill: "Quote" centered in 12 leaves 7 spare
  // columns, of which 3 go in front.
  std::vector<std::string> want;
};

TEST(CaptionLinesTest, WrapsToTheWidthAndPlacesEachLineInTheTable) {
  const Case cases[] = {
      {"empty text", {.Text = ""}, 20, {}},
      {"left by default", {.Text = "Quotes"}, 12, {"Quotes"}},
      {"none is left", {.Text = "Quotes", .Align = "none"}, 12, {"Quotes"}},
      {"right", {.Text = "Quotes", .Align = "right"}, 12, {"      Quotes"}},
      {"center: odd spare column to the right",
       {.Text = "Quote", .Align = "center"},
       12,
       {"   Quote"}},
      {"wrapped to the table's width",
       {.Text = "one two three four", .Align = "right"},
       9,
       {"  one two", "    three", "     four"}},
      {"wrapped to its own width", {.Text = "one two three", .Width = 7}, 20, {"one two", "three"}},
      {"a word wider than the table breaks between characters, losing none",
       {.Text = "a verylongword b"},
       6,
       {"a", "verylo", "ngword", "b"}},
      {"Chinese without spaces wraps within the table",
       {.Text = "人民币汇率中间价"},
       6,
       {"人民币", "汇率中", "间价"}},
      {"line feeds start paragraphs",
       {.Text = "a b\n\nc", .Align = "center"},
       5,
       {" a b", "", "  c"}},
      {"wide characters", {.Text = "美元 港币", .Align = "center"}, 8, {"  美元", "  港币"}},
  };
  for (const Case& c : cases) {
    // All rows share one assertion, so this name tells which of them failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CaptionLines(c.caption, c.table_width), c.want);
  }
}

}  // namespace
}  // namespace moravel::table::internal
