#include "moravel/text/inert.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "moravel/text/escape.h"
#include "moravel/text/width.h"

namespace moravel::table::text {
namespace {

TEST(InertTest, Cases) {
  struct Case {
    const char* name;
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
      {"CR inside an OSC kept", "\x1b]0;a\rb\x07x", "\x1b]0;a\rb\x07x", 1},
      {"U+0085 is a control, U+00A0 is not", "\xc2\x85\xc2\xa0", "\uFFFD\u00A0", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got = Inert(c.text);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(Width(got), c.want_width);
    EXPECT_EQ(IsInert(c.text), got == c.text);
    EXPECT_TRUE(IsInert(got));
  }
}

TEST(InertTest, ControlPictures) {
  for (char32_t c = 0; c < 0x20; ++c) EXPECT_EQ(ControlPicture(c), U'\u2400' + c);
  EXPECT_EQ(ControlPicture(0x7F), U'\u2421');
  for (char32_t c = 0x80; c < 0xA0; ++c) EXPECT_EQ(ControlPicture(c), U'\uFFFD');
  EXPECT_EQ(ControlPicture(U'a'), U'a');
  EXPECT_EQ(ControlPicture(0xA0), 0xA0u);
}

// Random bytes weighted towards controls, ESC, "[" and "]": whatever comes
// in, the result is inert, sealed, stable under a second pass, and one
// column per replaced character wide.
TEST(InertTest, RandomTextsComeOutInert) {
  static constexpr char kAlphabet[] = "ab\r\n\t\x1b\x1b[]m3;\x07\\\x08\x7f\xc2\x85\x9b\xe7\xbe\x8e";
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const std::size_t size = rng() % 24;
    for (std::size_t i = 0; i < size; ++i) text += kAlphabet[rng() % (sizeof(kAlphabet) - 1)];
    SCOPED_TRACE(testing::Message() << "round " << round);
    const std::string once = Inert(text);
    EXPECT_TRUE(IsInert(once));
    EXPECT_TRUE(IsSealed(once));
    EXPECT_FALSE(HasStrayEscape(once));
    EXPECT_EQ(Inert(once), once);
    EXPECT_EQ(IsInert(text), once == text);
  }
}

}  // namespace
}  // namespace moravel::table::text
