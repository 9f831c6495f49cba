/*
 * Checks which bytes count as an escape sequence and that the functions built on that rule agree.
 * The tables go from the bottom up: EscapeMatcher finds where one sequence ends, EscapeSequences
 * walks a whole text, PassesThrough sorts a sequence already found, and DropStrayEscapes and
 * SealText rewrite what belongs to none. Those tests compare with fixed results, while the last
 * one builds random texts and holds DropStrayEscapes, MeasureWidth and Truncate against each
 * other, so it needs no expected output.
 */
#include "moravel/text/escape.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "moravel/text/escape_internal.h"
#include "moravel/text/width.h"
#include "moravel/text/width_internal.h"

namespace moravel::table::text {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

TEST(EscapeMatcherTest, Cases) {
  struct Case {
    const char* name;
    // Some literals below are split, as in "\x1b" "7ab", because a hex escape takes in every hex
    // digit after it: written as one, "\x1b7ab" would be a single escape too large for a char.
    std::string text;
    std::size_t want_end;  // for the ESC at 0
  } cases[] = {
      {"colour", "\x1b[31mX", 5},
      {"params then intermediates", "\x1b[2 qX", 5},
      {"final at once", "\x1b[@", 3},
      {"intermediate before a parameter", "\x1b[ 0h", kNone},
      {"tab inside", "\x1b[\th", kNone},
      {"unfinished CSI", "\x1b[31", kNone},
      {"lone introducer", "\x1b[", kNone},
      {"lone ESC", "\x1b", kNone},
      {"other second byte",
       "\x1b"
       "7ab",
       kNone},
      {"OSC ended by BEL", "\x1b]0;title\x07X", 10},
      {"OSC ended by ST", "\x1b]8;;u\x1b\\X", 8},
      {"OSC ends at the first end",
       "\x1b]a\x07"
       "b\x07",
       4},
      {"OSC with an ESC inside",
       "\x1b]a\x1b"
       "b\x07",
       6},
      {"OSC across a line feed", "\x1b]a\nb\x07", kNone},
      {"OSC without end", "\x1b]abc", kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new matcher: it remembers how far an OSC found no end, and that is valid
    // for one text only.
    internal::EscapeMatcher matcher;
    // The end is one past the final byte. In "ESC [31mX" the "m" is at 4, so End gives 5. In "ESC
    // ]a ESC b BEL" the inner ESC has no "\" after it and counts as body, so the BEL at 5 ends the
    // sequence and End gives 6.
    EXPECT_EQ(matcher.End(c.text, 0), c.want_end);
  }
}

TEST(EscapeSequencesTest, FindsEachRecognisedSequenceInOrder) {
  // Three sequences, then two ESCs that begin none: "ESC 7", and an OSC that the text ends before
  // any BEL or ESC "\".
  const std::string text =
      "a\x1b[31mb\x1b]8;;u\x07\x1b[0m\x1b"
      "7\x1b]0;t";
  const std::vector<std::string_view> found = EscapeSequences(text);
  // ASSERT rather than EXPECT, since the lines below index the vector.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], "\x1b[31m");
  EXPECT_EQ(found[1], "\x1b]8;;u\x07");
  EXPECT_EQ(found[2], "\x1b[0m");
  // Equal bytes would not prove a view into `text`, so the address is compared too: "a" (1), the
  // colour (5), "b" (1) and the link (7) put the third sequence at 14.
  EXPECT_EQ(found[2].data(), text.data() + 14);
  EXPECT_TRUE(EscapeSequences("plain").empty());
}

// Only SGR and OSC 8 pass a cell (inert.h); each case names why.
TEST(PassesThroughTest, Cases) {
  struct Case {
    const char* name;
    std::string seq;
    bool want;
  } cases[] = {
      {"SGR", "\x1b[1;31m", true},
      {"SGR reset without parameters", "\x1b[m", true},
      {"SGR with colon sub-parameters", "\x1b[4:3m", true},
      {"private parameters are not SGR", "\x1b[?1m", false},
      {"an intermediate byte is not SGR", "\x1b[1 m", false},
      {"erase display", "\x1b[2J", false},
      {"hyperlink ended by BEL", "\x1b]8;;http://x\x07", true},
      {"hyperlink end ended by ST", "\x1b]8;;\x1b\\", true},
      {"hyperlink with parameters", "\x1b]8;id=7;http://x\x07", true},
      {"hyperlink without its URI field", "\x1b]8;http://x\x07", false},
      {"hyperlink holding a tab", "\x1b]8;;a\tb\x07", false},
      {"hyperlink holding UTF-8", "\x1b]8;;\xc3\xa9\x07", false},
      {"OSC 80 is not OSC 8", "\x1b]80;;x\x07", false},
      {"window title", "\x1b]0;t\x07", false},
      {"clipboard", "\x1b]52;c;eA==\x07", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // PassesThrough expects one whole recognised sequence, and its helpers read fixed positions
    // and the last byte on that basis. This stops the test if a row breaks that precondition.
    ASSERT_EQ(EscapeSequences(c.seq), std::vector<std::string_view>{c.seq});
    EXPECT_EQ(internal::PassesThrough(c.seq), c.want);
  }
}

TEST(DropStrayEscapesTest, Cases) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  } cases[] = {
      {"header example", "USD\x1b[", "USD["},
      {"well-formed text unchanged", "\x1b[31mred\x1b[0m \x1b]8;;u\x1b\\l\x1b]8;;\x1b\\",
       "\x1b[31mred\x1b[0m \x1b]8;;u\x1b\\l\x1b]8;;\x1b\\"},
      {"no ESC", "plain 中文", "plain 中文"},
      {"lone ESC", "\x1b", ""},
      {"unrecognised second byte",
       "a\x1b"
       "7b",
       "a7b"},
      {"tab inside a CSI", "\x1b[\thx", "[\thx"},
      {"stray before a sequence", "\x1b\x1b[1mb", "\x1b[1mb"},
      // Dropping one ESC must not make an earlier one recognised.
      {"stray ESCs that would join", "\x1b[3\x1bm", "[3m"},
      {"ESC inside an OSC is kept", "\x1b]a\x1bz\x07", "\x1b]a\x1bz\x07"},
      // Joined, the two bad bytes would make U+00A0, a space of 1 column.
      {"bad bytes around a stray ESC stay apart", "\xC2\x1b\xA0", "\uFFFD\uFFFD"},
      {"bad bytes without a stray ESC stay", "\xC2\x1b[1m\xA0", "\xC2\x1b[1m\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DropStrayEscapes(c.text), c.want);
    // Valid because the text is rewritten only when a stray ESC is present: the row with bad bytes
    // around a real colour sequence stays as it is, though it is not valid UTF-8.
    EXPECT_EQ(HasStrayEscape(c.text), c.want != c.text);
    // Guards against a removal that leaves a new stray ESC behind.
    EXPECT_FALSE(HasStrayEscape(DropStrayEscapes(c.text)));
  }
}

TEST(SealTextTest, Cases) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  } cases[] = {
      {"sealed text unchanged", "\x1b[31m美元\x1b[0m \x1b]0;t\xFF\x07x",
       "\x1b[31m美元\x1b[0m \x1b]0;t\xFF\x07x"},
      {"stray ESC dropped", "USD\x1b[", "USD["},
      // Beside a cell starting "\xA9" the two would make U+7F29, 2 columns.
      {"cut character", "ab\xE7\xBC", "ab\uFFFD\uFFFD"},
      {"lone continuation byte", "\xA9x", "\uFFFDx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SealText(c.text), c.want);
    // IsSealed must say yes for exactly the rows that SealText leaves alone. A bad byte inside a
    // recognised OSC, as in the first row, does not unseal a text.
    EXPECT_EQ(IsSealed(c.text), c.want == c.text);
    EXPECT_TRUE(IsSealed(SealText(c.text)));
    // Holds for these rows because neither the text nor its sealed form is a single byte; a
    // one-byte row would meet Width's own rule and could fail here.
    EXPECT_EQ(Width(SealText(c.text)), Width(c.text));
  }
}

// Width, truncation and the dropping of stray ESCs see one set of sequences:
// dropping changes no width, and a cut is never wider than its maximum.
TEST(DropStrayEscapesTest, AgreesWithWidthAndTruncate) {
  // Whole sequences are mixed with pieces that can join into one or break one. "\xC2" and "\xA0"
  // together form U+00A0, and "\xE4\xB8" is "中" without its last byte.
  static const char* const kAlphabet[] = {
      "\x1b", "[", "]",  "\\",    "\x07",  "\n",     "0",       ";", " ",    "\t",   "h",
      "m",    "a", "中", "\x1b[", "\x1b]", "\x1b\\", "\x1b[0m", "…", "\xC2", "\xA0", "\xE4\xB8",
  };
  // The fixed seed repeats the same texts on each run with one standard library; how the
  // distribution maps the numbers may differ in another.
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kAlphabet) - 1);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    // Takes 2 to 17 pieces, so `text` has at least two bytes and only `dropped` can fall under the
    // one-byte rule.
    for (int i = static_cast<int>(rng() % 16) + 2; i > 0; --i) text += kAlphabet[pick(rng)];
    const std::string dropped = DropStrayEscapes(text);
    const internal::Settings settings;
    if (dropped.size() > 1) {  // one byte alone measures by its own rule
      ASSERT_EQ(internal::MeasureWidth(dropped, settings), internal::MeasureWidth(text, settings))
          << ::testing::PrintToString(text);
    }
    // Limits of 0 to 7 columns are narrow enough to cut many of the texts, and 0 tests a cut with
    // no room at all.
    const int max_width = static_cast<int>(rng() % 8);
    const std::string cut = internal::Truncate(text, max_width, "", settings);
    ASSERT_LE(internal::MeasureWidth(cut, settings), max_width)
        << ::testing::PrintToString(text) << " -> " << ::testing::PrintToString(cut);
    ASSERT_FALSE(HasStrayEscape(cut)) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace moravel::table::text
