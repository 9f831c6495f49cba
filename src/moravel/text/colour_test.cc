/*
 * Checks ConfineColours by exact bytes on small hand-written cells and by general properties on
 * one long wrapped text. Both tests go through Confined, which runs the call with an arena of its
 * own and hands back owned strings. The first test compares each cell's lines and the returned
 * flag with a table of expected results. The second takes its lines from WrapString and checks
 * widths, closing resets and prefix length.
 */
#include "moravel/text/colour.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "moravel/text/width.h"
#include "moravel/text/wrap.h"

namespace moravel::table::text {
namespace {

// Runs ConfineColours over copies of `lines` and returns them as strings.
std::vector<std::string> Confined(const std::vector<std::string>& lines, bool* changed = nullptr) {
  // The views start out pointing into `lines`, and ConfineColours redirects those of changed lines
  // into `arena`.
  std::vector<std::string_view> views(lines.begin(), lines.end());
  TextArena arena;
  const bool any = ConfineColours(views, arena);
  if (changed != nullptr) *changed = any;
  // The strings are copied out here because `arena`, which may hold their bytes, is destroyed on
  // return.
  return {views.begin(), views.end()};
}

TEST(ConfineColoursTest, Cases) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    Lines lines;
    Lines want;
  } cases[] = {
      {"header example",
       {"\x1b[31mred and", "still red\x1b[0m ok"},
       {"\x1b[31mred and\x1b[0m", "\x1b[31mstill red\x1b[0m ok"}},
      {"no escape", {"a", "b"}, {"a", "b"}},
      {"closed on its line", {"\x1b[1mA\x1b[0m", "b"}, {"\x1b[1mA\x1b[0m", "b"}},
      {"never closed: reset at the cell's end", {"\x1b[31mx"}, {"\x1b[31mx\x1b[0m"}},
      {"ESC [ m resets", {"\x1b[32ma\x1b[m", "b"}, {"\x1b[32ma\x1b[m", "b"}},
      {"attributes accumulate",
       {"\x1b[1ma\x1b[4mb", "c"},
       {"\x1b[1ma\x1b[4mb\x1b[0m", "\x1b[1m\x1b[4mc\x1b[0m"}},
      {"a later colour replaces an earlier one",
       {"\x1b[31ma\x1b[32mb\x1b[33mc", "d"},
       {"\x1b[31ma\x1b[32mb\x1b[33mc\x1b[0m", "\x1b[33md\x1b[0m"}},
      {"a sequence setting two things stays for the one not reset",
       {"\x1b[1;31ma\x1b[39mb", "c"},
       {"\x1b[1;31ma\x1b[39mb\x1b[0m", "\x1b[1;31m\x1b[39mc\x1b[0m"}},
      {"256 colours: the 0 is no reset",
       {"\x1b[38;5;0ma", "b"},
       {"\x1b[38;5;0ma\x1b[0m", "\x1b[38;5;0mb\x1b[0m"}},
      {"true colour then reset in one sequence",
       {"\x1b[48;2;0;0;0;0ma", "b"},
       {"\x1b[48;2;0;0;0;0ma", "b"}},
      {"reset then colour in one sequence",
       {"\x1b[1m\x1b[0;34ma", "b"},
       {"\x1b[1m\x1b[0;34ma\x1b[0m", "\x1b[0;34mb\x1b[0m"}},
      {"empty line passes the state on",
       {"\x1b[35ma", "", "b"},
       {"\x1b[35ma\x1b[0m", "", "\x1b[35mb\x1b[0m"}},
      {"other CSI is not SGR", {"\x1b[2Ka", "\x1b[?25hb"}, {"\x1b[2Ka", "\x1b[?25hb"}},
      {"private SGR-like sequence ignored", {"\x1b[>4;1ma", "b"}, {"\x1b[>4;1ma", "b"}},
      {"hyperlinks are left alone", {"\x1b]8;;u\x07link", "x"}, {"\x1b]8;;u\x07link", "x"}},
      {"stray ESC ignored", {"\x1b[31", "b"}, {"\x1b[31", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool changed = false;
    EXPECT_EQ(Confined(c.lines, &changed), c.want);
    // The expected flag is derived from the table, so a case whose lines stay as they are also
    // requires a false return.
    EXPECT_EQ(changed, c.want != c.lines);
  }
}

// A coloured sentence wrapped over many lines, every word in a colour of
// its own: each line is closed, keeps its width, and opens with at most the
// one colour in force.
TEST(ConfineColoursTest, WrappedSentenceKeepsWidthsAndShortPrefixes) {
  std::string text;
  // The codes run from 31 to 37 and start over at i = 7, so neighbouring words differ in colour
  // and each sequence is 5 bytes long.
  for (int i = 0; i < 200; ++i) text += "\x1b[" + std::to_string(31 + i % 7) + "mword ";
  text += "\x1b[1mend";
  const Wrapped wrapped = WrapString(text, 12);
  // Carrying state over is only exercised if the text really wraps, hence a floor on the number of
  // lines.
  ASSERT_GT(wrapped.lines.size(), 50u);
  const std::vector<std::string> got = Confined(wrapped.lines);
  ASSERT_EQ(got.size(), wrapped.lines.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(got[i]);
    EXPECT_EQ(Width(got[i]), Width(wrapped.lines[i]));
    // The text contains no reset, so a colour is open at the end of each line, the last one
    // included.
    EXPECT_TRUE(std::string_view(got[i]).ends_with("\x1b[0m"));
    if (i > 0) {
      // The 13 spare bytes are 4 for a bold sequence, 5 for one colour and 4 for the closing
      // reset; a prefix that piled up earlier colours would soon exceed them.
      EXPECT_LE(got[i].size(), wrapped.lines[i].size() + 4 + 5 + 4);
    }
  }
}

}  // namespace
}  // namespace moravel::table::text
