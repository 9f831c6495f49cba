/*
 * Runs Title and SplitCamelCase over tables of inputs and exact expected results. Strings are
 * compared byte for byte, so an escape sequence that moves or is cut fails its case even where the
 * visible text is right.
 */
#include "moravel/title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moravel::table {
namespace {

TEST(TitleTest, Cases) {
  struct Case {
    std::string in;
    std::string want;
  };
  // A dot is judged by both neighbours: in "a. b" the letter on its left makes it a space, and the
  // space already there stays, giving two. "5." keeps its dot, which stands between a digit and
  // the text's end.
  const Case cases[] = {
      {"user_name", "USER NAME"},
      {"file.txt", "FILE TXT"},
      {"1.5", "1.5"},
      {".5", ".5"},
      {"a.b", "A B"},
      {"_", " "},
      {"", ""},
      {"  ", " "},
      {" x ", "X"},
      {"5.", "5."},
      {"a. b", "A  B"},
      {"ß straße", "ß STRAßE"},
      {"币种", "币种"},
      {"é", "É"},
      {"a\xff", "A\xEF\xBF\xBD"},
      // Escape sequences are kept whole and are no characters.
      {"\x1b[1;34mdescription\x1b[0m", "\x1b[1;34mDESCRIPTION\x1b[0m"},
      {" \x1b[31m a_b \x1b[0m ", "\x1b[31mA B\x1b[0m"},
      {"1\x1b[1m.5", "1\x1b[1m.5"},
      {"\x1b]8;;http://x\x07link\x1b]8;;\x07", "\x1b]8;;http://x\x07LINK\x1b]8;;\x07"},
      {"\x1b[31m \x1b[0m", "\x1b[31m \x1b[0m"},
      {"\x1b[m", "\x1b[m"},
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
  // In the "bar_" case the first sequence follows a dropped space, so it opens the next word; the
  // last follows a dropped "_" with no word after it, so it ends "bar". "bad\xff" and "Case" are
  // separate literals because the hex escape would otherwise take in "Ca" as further digits.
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
      {"bad\xff"
       "Case",
       {"bad\xff"
        "Case"}},
      {"\x1b[1;34mdescription\x1b[0m", {"\x1b[1;34mdescription\x1b[0m"}},
      {"\x1b[1mHTMLParser", {"\x1b[1mHTML", "Parser"}},
      {"HTM\x1b[4mLParser", {"HTM\x1b[4mL", "Parser"}},
      {"foo\x1b[0m bar", {"foo\x1b[0m", "bar"}},
      {"foo \x1b[31mbar_\x1b[0m", {"foo", "\x1b[31mbar\x1b[0m"}},
      {"\x1b[31m \x1b[0m", {"\x1b[31m\x1b[0m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(SplitCamelCase(c.in), c.want);
  }
}

}  // namespace
}  // namespace moravel::table
