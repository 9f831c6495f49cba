/*
 * Pins padding, cutting and break point results, with double-width glyphs, empty pads and limits
 * too small for one glyph among the inputs.
 */
#include "moravel/pad.h"

#include <gtest/gtest.h>

namespace moravel::table {
namespace {

TEST(PadTest, Helpers) {
  EXPECT_EQ(PadCenter("ab", "*", 5), "**ab*");
  EXPECT_EQ(PadCenter("ab", "*", 6), "**ab**");
  EXPECT_EQ(PadRight("ab", "-=", 4), "ab-=-=");
  EXPECT_EQ(PadLeft("ab", "-", 4), "--ab");
  EXPECT_EQ(PadLeft("ab", "", 4), "ab");
  EXPECT_EQ(PadRight("abc", "-", 2), "abc");
  // Two glyphs take four columns, so the gap is 6 - 4 = 2 dots.
  EXPECT_EQ(PadRight("美元", ".", 6), "美元..");
  // Pad cuts what PadRight, two cases above, leaves whole.
  EXPECT_EQ(Pad("abcdef", " ", 3, "left"), "abc");
  EXPECT_EQ(Pad("ab", " ", 4, "right"), "  ab");
  EXPECT_EQ(Pad("ab", " ", 4, "center"), " ab ");
  EXPECT_EQ(Pad("ab", " ", 4, "none"), "ab  ");
}

TEST(BreakPointTest, Cases) {
  EXPECT_EQ(BreakPoint("abcdef", 3), 3);
  EXPECT_EQ(BreakPoint("abc", 5), 3);
  EXPECT_EQ(BreakPoint("", 5), 0);
  EXPECT_EQ(BreakPoint("abc", 0), 0);
  EXPECT_EQ(BreakPoint("美元", 3), 1);  // code points, not bytes
  EXPECT_EQ(BreakPoint("美元", 1), 1);  // at least one character
}

}  // namespace
}  // namespace moravel::table
