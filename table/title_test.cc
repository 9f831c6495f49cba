/*
 * Pins down the text helpers for titles, camel-case splitting, padding and break points through
 * input and result pairs. The cases lean on edges: empty text, invalid bytes, wide characters and
 * widths too small for the text.
 */
#include "table/title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/pad.h"

namespace moravel::table {
namespace {

TEST(TitleTest, Cases) {
  struct Case {
    std::string in;
    std::string want;
  };
  // A dot beside a digit survives ("1.5", "5."), while one between letters becomes a space. Blank
  // input shrinks to one space, but blanks around a text vanish.
  const Case cases[] = {
      {"user_name", "USER NAME"}, {"file.txt", "FILE TXT"}, {"1.5", "1.5"},
      {".5", ".5"},               {"a.b", "A B"},           {"_", " "},
      {"", ""},                   {"  ", " "},              {" x ", "X"},
      {"5.", "5."},               {"a. b", "A  B"},         {"ß straße", "ß STRAßE"},
      {"币种", "币种"},           {"é", "É"},               {"a\xff", "A\xEF\xBF\xBD"},
  };
  // ß has no simple upper-case mapping and stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Title(c.in), c.want);
  }
}

TEST(SplitCamelCaseTest, Cases) {
  using Words = std::vector<std::string>;
  struct Case {
    std::string in;
    Words want;
  };
  // In a run of capitals the last one opens the next word, hence "HTML", "Parser". The invalid
  // text comes back whole; its literal is in two pieces because the C would otherwise extend the
  // hex escape.
  const Case cases[] = {
      {"fooBar", {"foo", "Bar"}},
      {"HTMLParser", {"HTML", "Parser"}},
      {"Col1", {"Col", "1"}},
      {"foo  bar", {"foo", "bar"}},
      {"a-b", {"a", "-", "b"}},
      {"user_name", {"user", "name"}},
      {"file.txt", {"file", ".", "txt"}},
      {"币种", {"币种"}},
      {"现汇 买入价", {"现汇 买入价"}},
      {"ÉtéÀ", {"Été", "À"}},
      {"", {}},
      {"bad\xff" "Case", {"bad\xff" "Case"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(SplitCamelCase(c.in), c.want);
  }
}

TEST(PadTest, Helpers) {
  // With three columns to fill, the odd one goes left.
  EXPECT_EQ(PadCenter("ab", "*", 5), "**ab*");
  EXPECT_EQ(PadCenter("ab", "*", 6), "**ab**");
  // The pad string is repeated once per missing column, so a two-character pad overshoots the
  // width of 4.
  EXPECT_EQ(PadRight("ab", "-=", 4), "ab-=-=");
  EXPECT_EQ(PadLeft("ab", "-", 4), "--ab");
  EXPECT_EQ(PadLeft("ab", "", 4), "ab");
  EXPECT_EQ(PadRight("abc", "-", 2), "abc");
  EXPECT_EQ(PadRight("美元", ".", 6), "美元..");
  // Pad also cuts a text that is too long, whereas PadRight above leaves "abc" alone at width 2.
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
