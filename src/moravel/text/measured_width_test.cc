/*
 * Checks that a width and its plain flag survive being packed into one int, and that Measure
 * passes on what scanning a text finds. The first test works at the limits of the encoding, the
 * second on sample texts.
 */
#include "moravel/text/measured_width.h"

#include <gtest/gtest.h>

#include <climits>
#include <string_view>

namespace moravel::table::text {
namespace {

// The header's example.
static_assert(!MeasuredWidth().Known() && MeasuredWidth() == MeasuredWidth::Unknown());

// Every width a text can have keeps its value and its plainness, and none
// reads as unknown.
TEST(MeasuredWidthTest, KeepsWidthAndPlainnessAtTheEdges) {
  // INT_MAX - 1 is the largest width for text that is not plain: INT_MAX with the sign bit set
  // would be -1, the code for unknown.
  for (const int width : {0, 1, 2, 255, 65535, INT_MAX - 1}) {
    SCOPED_TRACE(width);
    const MeasuredWidth plain = MeasuredWidth::OfPlain(width);
    const MeasuredWidth other = MeasuredWidth::OfNotPlain(width);
    EXPECT_TRUE(plain.Known() && plain.Plain());
    EXPECT_TRUE(other.Known() && !other.Plain());
    EXPECT_EQ(plain.Width(), width);
    EXPECT_EQ(plain.WidthOfPlain(), width);
    EXPECT_EQ(other.Width(), width);
    EXPECT_NE(plain, other);
  }
  EXPECT_TRUE(MeasuredWidth::OfPlain(INT_MAX).Plain());
  EXPECT_EQ(MeasuredWidth::OfPlain(INT_MAX).Width(), INT_MAX);
  EXPECT_FALSE(MeasuredWidth::Unknown().Plain());
}

// Measure says what Scan says.
TEST(MeasuredWidthTest, MeasureIsScan) {
  struct Case {
    std::string_view text;
    int width;
    bool plain;
  };
  // Escape sequences add no columns, and the tab accounts for 8 of the 10 in "a\tb".
  const Case cases[] = {
      {"", 0, true},
      {"abc", 3, true},
      {"美元", 4, true},
      {" x ", 3, true},
      {"\x1b[1mab\x1b[0m", 2, false},
      {"a\tb", 10, false},
      {"\xff", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const MeasuredWidth m = Measure(c.text);
    EXPECT_TRUE(m.Known());
    EXPECT_EQ(m.Width(), c.width);
    EXPECT_EQ(m.Plain(), c.plain);
  }
}

}  // namespace
}  // namespace moravel::table::text
