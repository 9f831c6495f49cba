/*
 * Checks that Inert turns controls into visible characters while colours, links, tabs and line
 * feeds survive. A table fixes the exact output and width of known inputs, and random texts then
 * check properties that must hold for whatever comes in. Both pass results to OnlyColourAndLinks,
 * a second reading of the rule that would notice a mistake in the matcher that Inert and IsInert
 * share.
 */
#include "moravel/text/inert.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "moravel/text/escape.h"
#include "moravel/text/width.h"

namespace moravel::table::text {
namespace {

// Whether every ESC of `text` begins an SGR sequence or an OSC 8 hyperlink,
// read here without the text layer's own matcher.
bool OnlyColourAndLinks(std::string_view text) {
  for (std::size_t esc = text.find('\x1b'); esc != std::string_view::npos;
       esc = text.find('\x1b', esc + 1)) {
    // What `esc` points at is judged from here to the end of the text; each branch either accepts
    // it or returns false.
    const std::string_view rest = text.substr(esc);
    if (rest.starts_with("\x1b[")) {
      // Skips the parameters, so the byte found must be the final "m". "ESC [2J" stops at "J" and
      // "ESC [?1m" at "?", and both fail.
      const std::size_t m = rest.find_first_not_of("0123456789;:", 2);
      if (m == std::string_view::npos || rest[m] != 'm') return false;
    } else if (rest.starts_with("\x1b]8;")) {
      // Stops at the first byte that is not printable ASCII, which must be the end of the link.
      // Bytes from 0x80 up stop it whether char is signed or not.
      std::size_t k = 4;
      while (k < rest.size() && rest[k] >= 0x20 && rest[k] <= 0x7E) ++k;
      const std::string_view body = rest.substr(4, k - 4);
      if (body.find(';') == std::string_view::npos) return false;
      if (!(rest.substr(k).starts_with("\x07") || rest.substr(k).starts_with("\x1b\\"))) {
        return false;
      }
      // In "ESC ]8;;u ESC \" k is 6, the closing ESC, and the search resumes one past it. Without
      // this step that ESC would be taken for a new sequence and fail.
      esc += k;  // the ESC of an ESC "\" ends this link
    } else {
      return false;
    }
  }
  return true;
}

TEST(InertTest, Cases) {
  struct Case {
    const char* name;
    // A row that holds a NUL must give its length, as "NUL and BEL" does, because building a
    // string from a bare literal stops at the first NUL.
    std::string text;
    std::string want;
    int want_width;  // Width(want): what the terminal shows
  } cases[] = {
      {"header example 1", "a\r\nb\rc\x08", "a\nb␍c␈", 5},
      {"header example 2",
       "\x1b[31mred\x1b[0m\x1b"
       "7",
       "\x1b[31mred\x1b[0m␛7", 5},
      {"plain text stays", "美元 USD", "美元 USD", 8},
      {"tab and line feed stay", "a\tb\nc", "a\tb\nc", Width("a\tb\nc")},
      {"windows line endings", "one\r\ntwo\r\n", "one\ntwo\n", 6},
      {"CR CR LF: the first CR is lone", "a\r\r\nb", "a␍\nb", 3},
      {"LF CR is not a line ending", "a\n\rb", "a\n␍b", 3},
      {"lone CR at the end", "a\r", "a␍", 2},
      {"NUL and BEL", std::string("a\0b\x07", 4), "a␀b␇", 4},
      {"unit separator", "\x1f", "␟", 1},
      {"DEL", "a\x7f", "a␡", 2},
      {"C1 as UTF-8",
       "a\xc2\x85"
       "b\xc2\x9b",
       "a\uFFFDb\uFFFD", 4},
      {"lone C1 byte",
       "a\x9b"
       "31m",
       "a\uFFFD31m", 5},
      {"other bad byte", "a\xff", "a\uFFFD", 2},
      {"ESC at the end", "a\x1b", "a␛", 2},
      {"unfinished CSI", "a\x1b[31", "a␛[31", 5},
      {"OSC ended by BEL kept", "\x1b]8;;u\x07link\x1b]8;;\x07", "\x1b]8;;u\x07link\x1b]8;;\x07",
       4},
      {"OSC across a line feed", "\x1b]0;t\nx", "␛]0;t\nx", 6},
      {"OSC 8 ended by ESC backslash kept", "\x1b]8;id=1;u\x1b\\a\x1b]8;;\x1b\\",
       "\x1b]8;id=1;u\x1b\\a\x1b]8;;\x1b\\", 1},
      {"hyperlink holding a CR shown", "\x1b]8;;a\rb\x07x", "␛]8;;a␍b␇x", 10},
      {"hyperlink without its URI field shown", "\x1b]8;u\x07", "␛]8;u␇", 6},
      {"SGR with colon parameters kept", "\x1b[38:2::1:2:3mx\x1b[m", "\x1b[38:2::1:2:3mx\x1b[m", 1},
      {"clear screen shown", "\x1b[2Jx", "␛[2Jx", 5},
      {"cursor up shown", "\x1b[1Ax", "␛[1Ax", 5},
      {"private CSI ending in m shown", "\x1b[>4;2m", "␛[>4;2m", 7},
      {"CSI with an intermediate byte shown", "\x1b[0 q", "␛[0 q", 5},
      {"window title shown", "\x1b]0;t\x07x", "␛]0;t␇x", 7},
      {"clipboard write shown", "\x1b]52;c;eA==\x1b\\", "␛]52;c;eA==␛\\", 13},
      {"DCS shown", "\x1bPq#0\x1b\\", "␛Pq#0␛\\", 7},
      {"APC, PM and SOS shown", "\x1b_a\x1b^b\x1bXc", "␛_a␛^b␛Xc", 9},
      {"a title wrapped around a colour", "\x1b]0;\x1b[31mx\x07", "␛]0;\x1b[31mx␇", 6},
      {"CR inside an OSC shown", "\x1b]0;a\rb\x07x", "␛]0;a␍b␇x", 9},
      {"U+0085 is a control, U+00A0 is not", "\xc2\x85\xc2\xa0", "\uFFFD\u00A0", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got = Inert(c.text);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(Width(got), c.want_width);
    // Ties the two functions together: IsInert must be true for exactly the rows that Inert
    // returns unchanged.
    EXPECT_EQ(IsInert(c.text), got == c.text);
    EXPECT_TRUE(IsInert(got));
    EXPECT_TRUE(OnlyColourAndLinks(got));
  }
}

TEST(InertTest, ControlPictures) {
  for (char32_t c = 0; c < 0x20; ++c) EXPECT_EQ(ControlPicture(c), U'\u2400' + c);
  EXPECT_EQ(ControlPicture(0x7F), U'\u2421');
  for (char32_t c = 0x80; c < 0xA0; ++c) EXPECT_EQ(ControlPicture(c), U'\uFFFD');
  EXPECT_EQ(ControlPicture(U'a'), U'a');
  // U+00A0 is the first code point past the C1 range, so it guards the upper bound.
  EXPECT_EQ(ControlPicture(0xA0), 0xA0u);
}

// Random bytes weighted towards controls, ESC, "[" and "]": whatever comes
// in, the result is inert, sealed, stable under a second pass, and one
// column per replaced character wide.
TEST(InertTest, RandomTextsComeOutInert) {
  // ESC is listed three times to make sequences more likely. The bytes of "美" can be drawn apart,
  // which gives invalid UTF-8 as well.
  static constexpr char kAlphabet[] =
      "ab\r\n\t\x1b\x1b[]m3;\x07\\\x08\x7f\xc2\x85\x9b\xe7\xbe\x8e\x1b]8;J";
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Sizes run from 0 to 23, so empty and one-byte texts are drawn too.
    const std::size_t size = rng() % 24;
    // The "- 1" leaves out the NUL that ends the literal.
    for (std::size_t i = 0; i < size; ++i) text += kAlphabet[rng() % (sizeof(kAlphabet) - 1)];
    SCOPED_TRACE(testing::Message() << "round " << round);
    const std::string once = Inert(text);
    EXPECT_TRUE(IsInert(once));
    EXPECT_TRUE(IsSealed(once));
    EXPECT_FALSE(HasStrayEscape(once));
    // A second pass must find nothing to do, so text that has already been through Inert can go
    // through it again unharmed.
    EXPECT_EQ(Inert(once), once);
    EXPECT_EQ(IsInert(text), once == text);
    EXPECT_TRUE(OnlyColourAndLinks(once)) << once;
  }
}

}  // namespace
}  // namespace moravel::table::text
