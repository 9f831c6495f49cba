/*
 * Runs each text of a case table through FitText and compares the exact lines returned, then
 * checks separately that no line is wider than its room.
 */
#include "moravel/fit_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moravel/text/width.h"

namespace moravel::table {
namespace {

using Lines = std::vector<std::string>;

TEST(FitTextTest, FitsATextToARoomByTheTablesRules) {
  struct Case {
    const char* name;
    std::string text;
    // In display columns, the cut or break mark included: at 6, -0.004655 keeps five characters
    // and the mark. With 0 there is no limit, so only line feeds split the text.
    int room;
    FitRule rule;
    Lines want;
  } cases[] = {
      {"a date breaks after its hyphens",
       "2025-11-04 09:30:00",
       8,
       {.Wrap = WrapNormal, .BreakAfter = "-"},
       {"2025-11-", "04", "09:30:00"}},
      {"words wrap at white space", "one two three", 7, {}, {"one two", "three"}},
      {"a number is cut with a mark, never split", "-0.004655", 6, {}, {"-0.00…"}},
      {"truncation marks its cut", "abcdefgh", 4, {.Wrap = WrapTruncate}, {"abc…"}},
      {"a break is marked", "abcdef", 4, {.Wrap = WrapBreak}, {"abc↩", "def"}},
      {"WrapNone cuts what does not fit", "abcdef", 4, {.Wrap = WrapNone}, {"abc…"}},
      {"line feeds start lines; no room keeps them", "a\nb", 0, {}, {"a", "b"}},
      {"controls are shown, not acted on", "a\rb", 0, {}, {"a␍b"}},
      {"an empty text is one empty line", "", 5, {}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Lines got = FitText(c.text, c.room, c.rule);
    EXPECT_EQ(got, c.want);
    // At a room of 0 even the line "a" would fail this bound. Width counts columns, not bytes:
    // "abc…" is six bytes in UTF-8 but fills four columns.
    if (c.room > 0) {
      for (const std::string& line : got) EXPECT_LE(text::Width(line), c.room) << line;
    }
  }
}

}  // namespace
}  // namespace moravel::table
