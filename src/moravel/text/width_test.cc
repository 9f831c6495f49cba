/*
 * Checks measured widths, the cutting of text to a width, and the choice of East Asian and
 * grapheme modes. Most tests call the internal functions with explicit Settings or a made-up
 * environment, so several modes can be compared in one process although the public functions fix
 * theirs on first use. Tests of the public functions take their expectations from
 * ProcessSettings() or use texts that measure the same in either mode, so they hold under the
 * environment of the run. Tables give exact results, while random texts are held against a
 * reference: std::regex for strip, the uncached measure for Width, the column limit for Truncate.
 */
#include "moravel/text/width.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "moravel/text/tab_width.h"
#include "moravel/text/width_internal.h"

namespace moravel::table::text {
namespace {

using internal::Settings;

constexpr Settings kNarrow{};
constexpr Settings kEastAsian{.eastAsian = true};
// The narrow-box flag shows only together with East Asian mode; without that mode, box-drawing
// characters are 1 column anyway.
constexpr Settings kEastAsianNarrowBox{.eastAsian = true, .narrowBoxDrawing = true};
// East Asian mode stays off here, so a result that differs from kNarrow is due to clustering
// alone.
constexpr Settings kGraphemes{.graphemes = true};

// Builds a lookup that owns its copy of the variables, so it may outlive the map passed in. A
// missing name gives "", which makes an unset variable and an empty one look the same to the
// decisions. The std::less<> comparator is what lets find() take a string_view without building a
// string.
internal::EnvLookup FakeEnv(std::map<std::string, std::string, std::less<>> vars) {
  return [vars = std::move(vars)](std::string_view name) {
    auto it = vars.find(name);
    return it == vars.end() ? std::string() : it->second;
  };
}

TEST(WidthTest, CodePointRules) {
  // The tab rows are written in terms of the process's tab width, because MeasureWidth takes it
  // from there and not from Settings. With a width of 8, "a\tb" would be 1 + 8 + 1 = 10.
  const int tab = TabWidth();
  struct Case {
    const char* name;
    std::string text;
    int narrow;
    // Differs from `narrow` only in rows with ambiguous characters: the two private-use characters
    // give 1 + 1 and then 2 + 2, while the wide CJK rows stay the same.
    int east_asian;
  } cases[] = {
      {"empty", "", 0, 0},
      {"one letter", "a", 1, 1},
      {"lone tab", "\t", tab, tab},
      {"letter tab letter", "a\tb", 2 + tab, 2 + tab},
      {"lone newline", "\n", 1, 1},
      {"lone control", "\x01", 1, 1},
      {"newline inside", "a\n", 1, 1},
      {"CSI colour", "\x1b[31mabc\x1b[0m", 3, 3},
      {"OSC ended by BEL", "\x1b]0;title\x07x", 1, 1},
      {"OSC ended by ST", "\x1b]8;;http://e.org\x1b\\link\x1b]8;;\x1b\\", 4, 4},
      {"unterminated CSI", "\x1b[31", 3, 3},
      {"ESC 7 counts its letter",
       "\x1b"
       "7x",
       2, 2},
      {"CJK", "中文", 4, 4},
      {"mixed cell", "美元 USD", 8, 8},
      {"ellipsis", "…", 1, 2},
      {"middle dot", "·", 1, 2},
      {"box drawing", "─│", 2, 4},
      {"private use", "\uE000\U000F0000", 2, 4},
      {"combining mark", "e\u0301", 1, 1},
      {"enclosing mark", "a\u20DD", 1, 1},
      {"wide mark counts 0", "a\u302A", 1, 1},
      {"variation selector", "a\uFE0F", 1, 1},
      {"format chars", "\u00AD\u200B\u200D\u2060\uFEFF", 0, 0},
      {"C1 control", "a\u0085", 1, 1},
      {"line separators", "\u2028\u2029", 0, 0},
      {"noncharacters", "\uFFFE\uFFFF", 0, 0},
      {"replacement char", "\uFFFD", 1, 1},
      {"invalid bytes", "a\xFF\xC0z", 4, 4},
      {"lone invalid byte", "\x80", 1, 1},
      {"encoded surrogate", "\xED\xA0\x80", 3, 3},
      {"truncated sequence", "\xE4\xB8", 2, 2},
      {"emoji", "😀", 2, 2},
      {"flag", "🇨🇳", 4, 4},
      {"fullwidth", "ＡＢ", 4, 4},
      {"halfwidth katakana", "ｱ", 1, 1},
      {"unassigned plane 2", "\U0002A6E0", 2, 2},
      {"unassigned ideograph block", "\u9FFF", 2, 2},
      {"unassigned elsewhere", "\U0001FFFD", 1, 1},
  };
  // Rows with a broken sequence show that only the ESC vanishes: "\x1b[31" is 0 for ESC plus 1
  // each for "[", "3" and "1", so 3. Bad UTF-8 counts by byte, so the three bytes of an encoded
  // surrogate give 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(internal::MeasureWidth(c.text, kNarrow), c.narrow);
    EXPECT_EQ(internal::MeasureWidth(c.text, kEastAsian), c.east_asian);
  }
}

TEST(WidthTest, NarrowBoxDrawingOnlyTouchesBoxDrawing) {
  // The same three characters would be 6 columns under kEastAsian.
  EXPECT_EQ(internal::MeasureWidth("┌─┐", kEastAsianNarrowBox), 3);
  EXPECT_EQ(internal::MeasureWidth("╿", kEastAsianNarrowBox), 1);  // U+257F, last of the range
  EXPECT_EQ(internal::MeasureWidth("▀", kEastAsianNarrowBox), 2);  // U+2580, just past it
  // The ellipsis is ambiguous too but lies outside the box range, so it keeps its 2 columns.
  EXPECT_EQ(internal::MeasureWidth("…", kEastAsianNarrowBox), 2);
}

// Each row: the width by the sum over code points, then under grapheme
// widths.
TEST(WidthTest, GraphemeWidthsCountEmojiClustersTwo) {
  struct Case {
    const char* name;
    std::string text;
    int sum;
    // Smaller than `sum` where several wide code points merge into one cluster, but larger where
    // VS16 or a keycap mark widens a narrow base: the heart goes from 1 to 2.
    int clusters;
  } cases[] = {
      {"flag", "🇯🇵", 4, 2},
      {"two flags", "🇯🇵🇰🇷", 8, 4},
      {"lone regional indicator", "🇯", 2, 2},
      {"three indicators: a flag and a lone one", "🇯🇵🇰", 6, 4},
      {"family of three (ZWJ)", "👨‍👩‍👧", 6, 2},
      {"heart on fire: VS16 and ZWJ", "❤️‍🔥", 3, 2},
      {"skin-tone modifier", "👋🏽", 4, 2},
      {"VS16 widens a narrow pictograph", "❤️", 1, 2},
      {"keycap with VS16", "1️⃣", 1, 2},
      {"keycap without VS16", "#⃣", 1, 2},
      {"keycap after a printable prefix", "ab1️⃣", 3, 4},
      {"flag among letters", "a🇯🇵b", 6, 4},
      {"VS16 after a letter is no emoji", "a\uFE0F", 1, 1},
      {"VS15 keeps text presentation", "☺︎", 1, 1},
      {"ZWJ between letters", "a\u200Db", 2, 2},
      {"combining mark", "e\u0301", 1, 1},
      {"CJK", "中文", 4, 4},
      {"colour around a flag", "\x1b[31m🇯🇵\x1b[0m", 4, 2},
      {"a sequence parts the indicators", "🇯\x1b[0m🇵", 4, 4},
      {"long text takes the same rule", std::string(70, 'x') + "👨‍👩‍👧", 76, 72},
  };
  // Two rows traced: the family is 2 + 0 + 2 + 0 + 2 = 6 by code points, the joiners being 0, and
  // 2 as one cluster. Two indicators with a reset between them stay 2 + 2 = 4 in both modes, since
  // clusters are sought only within a stretch between sequences.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(internal::MeasureWidth(c.text, kNarrow), c.sum);
    EXPECT_EQ(internal::MeasureWidth(c.text, kGraphemes), c.clusters);
  }
}

TEST(WidthTest, BadBytesDoNotJoinAcrossASequence) {
  // Stripped first, "\xE4\xB8" and "\xA0" would make one wide character.
  EXPECT_EQ(internal::MeasureWidth("\xE4\xB8\x1b[0m\xA0", kNarrow), 3);
  // The same three bytes without the sequence decode to one wide character, which shows that the 3
  // above comes from the split: two bad bytes before it and one after.
  EXPECT_EQ(internal::MeasureWidth("\xE4\xB8\xA0", kNarrow), 2);
}

TEST(WidthTest, HeaderExample) { EXPECT_EQ(Width("美元 USD"), 8); }

// Random texts from pieces that exercise every path: printable runs, tabs,
// controls, CJK, ambiguous, escapes, invalid bytes.
std::string RandomText(std::mt19937& rng, std::size_t pieces) {
  // Several pieces are mere fragments that gain a meaning from their neighbours: "\x1b", "[" and
  // "a" in a row form a complete CSI sequence, while "\x1b" before "中" stays a stray ESC.
  static const char* const kPieces[] = {
      "a",
      "Z9",
      " ",
      "1011.48",
      "\t",
      "\n",
      "\x01",
      "中",
      "元",
      "…",
      "─",
      "é",
      "e\u0301",
      "😀",
      "🇨",
      "\x1b[1;31m",
      "\x1b[0m",
      "\x1b]8;;u\x07",
      "\x1b]x\x1b\\",
      "\x1b",
      "[",
      "]",
      "\xFF",
      "\xE4\xB8",
      "\u200B",
      "abcdefghijklmnop",
  };
  // Both bounds of the distribution are inclusive, hence the - 1.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::string out;
  for (std::size_t i = 0; i < pieces; ++i) out += kPieces[pick(rng)];
  return out;
}

TEST(WidthTest, PublicWidthAgreesWithUncachedMeasure) {
  // Covers the fast paths, the direct path, the cache (miss, then hit) and
  // the path for long texts.
  const Settings& settings = internal::ProcessSettings();
  // A fixed seed makes a failing round come up again on the next run with the same standard
  // library.
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    // Every tenth round takes 600 pieces, far above kDirectMaxBytes. The others take 1 to 39,
    // which gives lengths on both sides of that 64-byte limit.
    const std::size_t pieces = round % 10 == 0 ? 600 : static_cast<std::size_t>(round % 40);
    const std::string text = RandomText(rng, pieces);
    const int expected = internal::MeasureWidth(text, settings);
    ASSERT_EQ(Width(text), expected) << text;
    // The repeated call is deliberate: for a text that goes through the cache, the first call may
    // store the width and the second must read the same value back.
    ASSERT_EQ(Width(text), expected) << text;
  }
  // Without this check the test would still pass if no text ever reached the cache. The counter
  // belongs to the process-wide cache, so hits from earlier tests count as well.
  EXPECT_GT(internal::ProcessWidthCache().Hits(), 0u);
}

TEST(WidthTest, HugeTextIsMeasuredInOnePass) {
  // Widths add up over copies only because nothing joins at the seam: the piece starts with a
  // complete character, ends in digits and closes its last sequence. The bad byte is followed by a
  // space for the same reason.
  std::string piece = "中a…\x1b[1mb\x1b[0m\xFF 12345678";
  const int piece_width = Width(piece);
  std::string text;
  while (text.size() < (10u << 20)) text += piece;
  // The division is exact, since the text consists of whole pieces of 26 bytes. At some 400,000
  // pieces the product stays far below the limit of int.
  const int count = static_cast<int>(text.size() / piece.size());
  EXPECT_EQ(Width(text), piece_width * count);
  // An unterminated OSC start everywhere must not make stripping quadratic.
  std::string osc_text;
  // This makes 1 MiB holding 524,288 OSC starts and no terminator. Searching to the end from each
  // start would read about 2^38 bytes, enough to stall the test visibly.
  for (std::size_t i = 0; i < (1u << 19); ++i) osc_text += "\x1b]";
  // With no BEL and no ESC "\" there is no match, so not even the ESC bytes are removed.
  EXPECT_EQ(internal::strip(osc_text), osc_text);
}

TEST(StripTest, TextWithoutEscapeIsUnchanged) {
  EXPECT_EQ(internal::strip("plain 中文"), "plain 中文");
  EXPECT_EQ(internal::strip(""), "");
}

TEST(StripTest, MatchesRegexOnGeneratedInputs) {
  // The scanner must remove exactly what the pattern matches, leftmost first.
  const std::regex pattern(internal::EscapePattern(), std::regex::ECMAScript);
  // std::regex's "." also refuses "\r", so the alphabet leaves it out.
  static const char* const kAlphabet[] = {
      "\x1b", "[", "]", "\\", "\x07", "\n", "0",    "?",     ";",     " ",      "/",
      "@",    "~", "m", "a",  "\x7f", "中", "\xFF", "\x1b[", "\x1b]", "\x1b\\", "\x1b[0m",
  };
  std::mt19937 rng(42);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kAlphabet) - 1);
  // Counts alphabet entries, not bytes; 0 keeps the empty text among the inputs.
  std::uniform_int_distribution<int> length(0, 24);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int i = length(rng); i > 0; --i) text += kAlphabet[pick(rng)];
    // The regex engine serves as an independent reference. The "\n" in the alphabet matters
    // because "." refuses it: "\x1b]a\n\x07" is no OSC sequence and must come back whole. The
    // bytes are printed escaped, as raw ones would act on the terminal.
    ASSERT_EQ(internal::strip(text), std::regex_replace(text, pattern, ""))
        << "input bytes: " << ::testing::PrintToString(text);
  }
}

TEST(StripTest, PatternQuotesItsLiteralPieces) {
  // The lazy ".*?" ends an OSC at its first terminator: from "\x1b]a\x07b\x07" only the part up to
  // the first BEL goes, leaving "b\x07". A greedy form would swallow the "b" as well.
  EXPECT_EQ(internal::EscapePattern(), "(\x1b\\[[0-?]*[ -/]*[@-~]|\x1b\\].*?(\x1b\\\\|\x07))");
}

struct TruncateCase {
  const char* name;
  std::string text;
  // In columns, not bytes; negative values are valid input and give "".
  int max_width;
  std::string suffix;
  std::string want;
};

// Compares exact bytes, so a missing or doubled reset fails even though it would not change the
// width.
void CheckTruncate(const TruncateCase& c, const Settings& settings) {
  SCOPED_TRACE(c.name);
  EXPECT_EQ(internal::Truncate(c.text, c.max_width, c.suffix, settings), c.want);
}

TEST(TruncateTest, Cases) {
  const TruncateCase cases[] = {
      {"cut ascii", "hello", 3, "", "hel"},
      {"cut with suffix", "hello", 4, "…", "hel…"},
      {"fits, suffix added", "hi", 10, "…", "hi…"},
      {"fits, suffix does not", "hello", 5, "…", "hello"},
      {"zero width", "hello", 0, "", ""},
      {"negative width", "hello", -1, "", ""},
      {"negative width, empty", "", -1, "…", ""},
      {"empty text gets suffix", "", 5, "…", "…"},
      {"empty text, suffix too wide", "", 0, "…", ""},
      {"suffix wider than max", "hello", 2, "...", ""},
      {"budget 0 keeps only suffix", "hello", 1, "…", "…"},
      {"wide char dropped whole", "中文字", 3, "", "中"},
      {"combining mark kept", "e\u0301xyz", 1, "", "e\u0301"},
      {"colour closed by one reset", "\x1b[31mhello\x1b[0m", 3, "", "\x1b[31mhel\x1b[0m"},
      {"reset before suffix", "\x1b[31mhello", 4, "…", "\x1b[31mhel\x1b[0m…"},
      {"OSC hyperlink kept", "\x1b]8;;http://e.org\x1b\\link text\x1b]8;;\x1b\\", 4, "",
       "\x1b]8;;http://e.org\x1b\\link\x1b[0m"},
      {"OSC with BEL",
       "\x1b]0;t\x07"
       "abcdef",
       2, "",
       "\x1b]0;t\x07"
       "ab\x1b[0m"},
      {"fits, reset appended", "\x1b[31mred", 10, "", "\x1b[31mred\x1b[0m"},
      {"fits, reset present", "\x1b[31mred\x1b[0m", 10, "", "\x1b[31mred\x1b[0m"},
      {"zero-width text, max 0", "\x1b[31m", 0, "", ""},
      {"zero-width text kept", "\x1b[31m", 5, "", "\x1b[31m"},
      {"zero-width text, suffix", "\x1b[31m", 5, "…", "…"},
      // A stray ESC is dropped and what follows it is text, as Width counts it.
      {"open CSI at end", "ab\x1b[31", 4, "", "ab[3"},
      {"stray ESC before 7",
       "ab\x1b"
       "7cd",
       4, "", "ab7c"},
      {"intermediate before a parameter is no sequence", "\x1b[ 0habc", 2, "", "[ "},
      {"stray ESC in a text that fits", "USD\x1b[", 10, "", "USD["},
      {"stray ESC beside a sequence that fits", "\x1b[1mUSD\x1b[", 10, "", "\x1b[1mUSD[\x1b[0m"},
      {"invalid byte as U+FFFD",
       "a\xFF"
       "bc",
       2, "", "a\uFFFD"},
      {"lone newline to 0", "\n", 0, "", ""},
  };
  // The suffix is paid for first: "hello" in 4 columns with "…" leaves 3, hence "hel…". A stray
  // ESC goes before the cut is made: "ab\x1b[31" becomes "ab[31", 5 columns, and is cut to "ab[3".
  for (const auto& c : cases) CheckTruncate(c, kNarrow);
}

TEST(TruncateTest, EastAsianCases) {
  const TruncateCase cases[] = {
      {"suffix alone when max equals its width", "hello", 2, "…", "…"},
      {"suffix counts 2", "hello", 4, "…", "he…"},
      {"ambiguous counts 2", "…………", 3, "", "…"},
      {"CJK in both modes", "中文字", 3, "", "中"},
  };
  // The suffix now costs 2, so "hello" in 4 columns keeps just "he". Four ellipses in 3 columns
  // keep one: a second would reach 4, and the spare column stays unused.
  for (const auto& c : cases) CheckTruncate(c, kEastAsian);
}

// Under grapheme widths a cluster is kept whole or left out; without them
// the cut goes by code points.
TEST(TruncateTest, GraphemeCases) {
  struct Case {
    const char* name;
    std::string text;
    int max_width;
    std::string suffix;
    // May end inside a cluster: the family cut to 4 columns keeps two people and the joiner after
    // them, because that joiner costs 0 columns.
    std::string by_code_points;
    // Can keep more text than `by_code_points` or less. The family with " x" is 2 + 1 + 1 = 4 and
    // fits whole, but a keycap takes both of its 2 columns and leaves no room for the "2" after
    // it.
    std::string by_clusters;
  } cases[] = {
      {"flags", "🇯🇵🇰🇷", 3, "", "🇯", "🇯🇵"},
      {"family", "👨‍👩‍👧 x", 4, "", "👨‍👩‍", "👨‍👩‍👧 x"},
      {"family with an ellipsis", "👨‍👩‍👧x", 2, "…", "…", "…"},
      {"keycap", "1️⃣23", 2, "", "1️⃣2", "1️⃣"},
      {"skin tone cut", "👋🏽👋🏽", 3, "", "👋", "👋🏽"},
      {"colour kept", "\x1b[31m🇯🇵🇰🇷\x1b[0m", 2, "", "\x1b[31m🇯\x1b[0m", "\x1b[31m🇯🇵\x1b[0m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(internal::Truncate(c.text, c.max_width, c.suffix, kNarrow), c.by_code_points);
    EXPECT_EQ(internal::Truncate(c.text, c.max_width, c.suffix, kGraphemes), c.by_clusters);
  }
}

TEST(TruncateTest, SequenceWithATabIsText) {
  // Width counts "[", the tab and "h"; the cut must see the same text.
  const std::string got = internal::Truncate("\x1b[\th", 4, "", kNarrow);
  // A bound and not an exact text, because how much fits after "[" depends on the process's tab
  // width.
  EXPECT_LE(internal::MeasureWidth(got, kNarrow), 4) << ::testing::PrintToString(got);
  // The tab cannot be part of a CSI sequence, so the ESC before "[" is stray and must be gone.
  EXPECT_TRUE(got.starts_with("[")) << ::testing::PrintToString(got);
}

TEST(TruncateTest, SuffixPiecesAreJoined) {
  // The joined suffix takes 3 of the 7 columns and leaves 4 for "hell". Plain dots keep the result
  // the same in East Asian mode.
  EXPECT_EQ(Truncate("hello world", 7, ".", ".", "."), "hell...");
  // Text and suffix need 5 + 2 columns, but the text alone fits in 5, so it comes back without the
  // suffix.
  EXPECT_EQ(Truncate("hello", 5, "[", "]"), "hello");
}

TEST(TruncateTest, ResultNeverWiderThanMax) {
  std::mt19937 rng(3);
  // Pieces can merge with their neighbours: "1" followed by the keycap mark, or the heart followed
  // by VS16, becomes a cluster of 2 columns. A cut that added up the pieces one by one would then
  // exceed the limit under kGraphemes.
  static const char* const kPieces[] = {
      "a", "中", "…",   "e\u0301", "\x1b[1;31m", "\x1b[0m", "\x1b]8;;u\x1b\\",
      "😀", "\t", "xyz", "🇯",       "\u200D",     "\uFE0F",  "🏽",
      "1", "⃣",   "❤"};
  static const char* const kSuffixes[] = {"", "…", "...", "中"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  // Only the choice of pieces is random. Piece count (0 to 11), suffix and limit (0 to 14) follow
  // from the round number and repeat together after 60 rounds.
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    for (int i = round % 12; i > 0; --i) text += kPieces[pick(rng)];
    const std::string suffix = kSuffixes[round % 4];
    const int max_width = round % 15;
    for (const Settings& settings : {kNarrow, kEastAsian, kGraphemes}) {
      const std::string got = internal::Truncate(text, max_width, suffix, settings);
      // The result is measured again under the settings it was cut with, suffix included, so a
      // miscounted suffix shows up too.
      ASSERT_LE(internal::MeasureWidth(got, settings), max_width)
          << ::testing::PrintToString(text) << " -> " << ::testing::PrintToString(got);
    }
  }
}

TEST(EastAsianTest, Decision) {
  struct Case {
    const char* name;
    std::map<std::string, std::string, std::less<>> env;
    bool east_asian;
    // True in just one row: the override forces East Asian mode on while TERM names a modern
    // terminal. With vt100 the same override leaves box drawing at 2 columns.
    bool narrow_box;
    const char* mode;
  } cases[] = {
      {"nothing set", {}, false, false, "default_ascii"},
      {"CJK locale, xterm",
       {{"TERM", "xterm-256color"}, {"LANG", "zh_CN.UTF-8"}},
       false,
       false,
       "modern_env"},
      {"CJK locale, vt100",
       {{"TERM", "vt100"}, {"LANG", "zh_CN.UTF-8"}},
       true,
       false,
       "locale_cjk"},
      {"CJK locale, no TERM", {{"LANG", "zh_CN.UTF-8"}}, true, false, "locale_cjk"},
      {"override in xterm",
       {{"RUNEWIDTH_EASTASIAN", "yes"}, {"TERM", "xterm"}},
       true,
       true,
       "override_on"},
      {"override, plain terminal",
       {{"RUNEWIDTH_EASTASIAN", "On"}, {"TERM", "vt100"}},
       true,
       false,
       "override_on"},
      {"override off",
       {{"RUNEWIDTH_EASTASIAN", "FALSE"}, {"LANG", "ja_JP"}},
       false,
       false,
       "override_off"},
      {"override 0",
       {{"RUNEWIDTH_EASTASIAN", "0"}, {"LANG", "ja_JP"}},
       false,
       false,
       "override_off"},
      {"unknown override ignored",
       {{"RUNEWIDTH_EASTASIAN", "maybe"}, {"LANG", "ja_JP"}},
       true,
       false,
       "locale_cjk"},
      {"LC_ALL wins over LANG",
       {{"LC_ALL", "en_US"}, {"LANG", "zh_CN"}},
       false,
       false,
       "default_ascii"},
      {"LC_CTYPE before LANG",
       {{"LC_CTYPE", "ko_KR.eucKR"}, {"LANG", "en_US"}},
       true,
       false,
       "locale_cjk"},
      {"C locale", {{"LC_ALL", "C"}, {"LANG", "zh_CN"}}, false, false, "default_ascii"},
      {"POSIX locale", {{"LANG", "POSIX"}}, false, false, "default_ascii"},
      {"modern TERM_PROGRAM",
       {{"TERM_PROGRAM", "iTerm.app"}, {"LANG", "zh_CN"}},
       false,
       false,
       "modern_env"},
      {"other TERM_PROGRAM goes on",
       {{"TERM_PROGRAM", "Apple_Terminal"}, {"LANG", "zh_CN"}},
       true,
       false,
       "locale_cjk"},
      {"VTE", {{"VTE_VERSION", "6003"}, {"LANG", "zh_TW"}}, false, false, "modern_env"},
      {"WSL", {{"TERM_PROGRAM_WSL", "1"}, {"LANG", "zh_TW"}}, false, false, "modern_env"},
      {"alacritty log",
       {{"ALACRITTY_LOG", "/tmp/x"}, {"LANG", "zh_TW"}},
       false,
       false,
       "modern_env"},
      {"xterm-mono is not modern",
       {{"TERM", "xterm-mono"}, {"LANG", "zh_CN"}},
       true,
       false,
       "locale_cjk"},
      {"screen", {{"TERM", "screen.linux"}, {"LANG", "zh_CN"}}, false, false, "modern_env"},
      {"tmux", {{"TERM", "tmux-256color"}, {"LANG", "zh_CN"}}, false, false, "modern_env"},
      {"TERM by name, any case",
       {{"TERM", "WezTerm"}, {"LANG", "zh_CN"}},
       false,
       false,
       "modern_env"},
      {"region code", {{"LANG", "en_SG.UTF-8"}}, true, false, "locale_cjk"},
  };
  // The rows pin the order override, terminal, locale. An unknown override value is passed over,
  // not read as off. Among the locale variables the first non-empty one decides alone, so LC_ALL=C
  // hides a Chinese LANG.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto env = FakeEnv(c.env);
    EXPECT_EQ(internal::detectEastAsian(env), c.east_asian);
    // The mode name must tell the same story as the boolean above: "override_on" and "locale_cjk"
    // go with true, the other three names with false.
    EXPECT_EQ(internal::eastAsianModeName(env), c.mode);
    const Settings settings = internal::SettingsFor(env);
    EXPECT_EQ(settings.eastAsian, c.east_asian);
    EXPECT_EQ(settings.narrowBoxDrawing, c.narrow_box);
  }
}

TEST(EastAsianTest, Locales) {
  struct Case {
    const char* lang;
    const char* normalized;
    bool cjk;
  } cases[] = {
      {"zh_CN.UTF-8", "zh_cn", true},
      {"ja_JP.eucJP@mod", "ja_jp", true},
      {"sr_RS@latin", "sr_rs", false},
      {"en_SG.UTF-8", "en_sg", true},
      {"en_HK", "en_hk", true},
      {"en_US.UTF-8", "en_us", false},
      {"kok_IN", "kok_in", true},
      {"Chinese", "chinese", true},
      {"de_DE_kr", "de_de_kr", true},
      {"kr", "kr", false},
      {"C", "", false},
      {"", "", false},
  };
  // The rows tell language from region: "kr" alone is not CJK, yet it counts as the last part of
  // "de_DE_kr", just as "en_HK" counts by its region.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // LANG is the only variable set, so it decides; the row with "" behaves as if nothing were
    // set.
    const auto env = FakeEnv({{"LANG", c.lang}});
    EXPECT_EQ(internal::getNormalizedLocale(env), c.normalized);
    EXPECT_EQ(internal::checkLocale(env), c.cjk);
  }
  // Called directly, the function gets a name in the normalized form, lower case and without
  // codeset.
  EXPECT_FALSE(internal::isCJKLocale("en_us"));
  EXPECT_TRUE(internal::isCJKLocale("zh"));
}

TEST(EastAsianTest, OverrideValues) {
  for (const char* on : {"1", "on", "TRUE", "Yes"}) {
    EXPECT_EQ(internal::checkOverrides(FakeEnv({{"RUNEWIDTH_EASTASIAN", on}})), true) << on;
  }
  // An empty optional does not equal false, so this loop tells "forced off" from "no override".
  for (const char* off : {"0", "OFF", "false", "no"}) {
    EXPECT_EQ(internal::checkOverrides(FakeEnv({{"RUNEWIDTH_EASTASIAN", off}})), false) << off;
  }
  // Values are not trimmed or abbreviated: " on" and "y" leave the decision to the terminal and
  // the locale.
  for (const char* other : {"", " on", "2", "y"}) {
    EXPECT_EQ(internal::checkOverrides(FakeEnv({{"RUNEWIDTH_EASTASIAN", other}})), std::nullopt)
        << other;
  }
}

TEST(GraphemeWidthsTest, EnvironmentValues) {
  for (const char* on : {"1", "on", "TRUE", "Yes"}) {
    EXPECT_TRUE(internal::checkGraphemes(FakeEnv({{"MORAVEL_GRAPHEMES", on}}))) << on;
    EXPECT_TRUE(internal::SettingsFor(FakeEnv({{"MORAVEL_GRAPHEMES", on}})).graphemes) << on;
  }
  // There is no third state here, unlike the East Asian override: an unknown value such as "2" is
  // simply off.
  for (const char* off : {"", "0", "off", "2", "y"}) {
    EXPECT_FALSE(internal::checkGraphemes(FakeEnv({{"MORAVEL_GRAPHEMES", off}}))) << off;
  }
  // A program's choice goes before the environment.
  EXPECT_FALSE(internal::SettingsFor(FakeEnv({{"MORAVEL_GRAPHEMES", "1"}}), false).graphemes);
  // The choice is an optional, so an explicit false differs from no choice at all; the check above
  // relies on that to beat the environment.
  EXPECT_TRUE(internal::SettingsFor(FakeEnv({}), true).graphemes);
}

TEST(EastAsianTest, DebuggingReportsTheDecisionInputs) {
  // This reads the real environment, whose values the test cannot know, so the fields are compared
  // with the functions that report the same facts.
  const WidthDebugInfo info = Debugging();
  EXPECT_EQ(info.east_asian, IsEastAsian());
  EXPECT_EQ(info.mode, EastAsianMode());
  EXPECT_FALSE(info.os.empty());
  EXPECT_EQ(info.modern_environment, internal::isModernEnvironment(internal::ProcessEnv()));
}

TEST(WidthConcurrencyTest, ManyThreadsAgree) {
  const std::vector<std::string> texts = {"a\tb", "中文 text", "\x1b[31mred\x1b[0m", "…·─",
                                          std::string(100, 'x') + "中"};
  // Expected results are computed before the threads start and are only read afterwards, so they
  // need no lock.
  std::vector<int> widths;
  std::vector<std::string> cut;
  const Settings& settings = internal::ProcessSettings();
  for (const auto& t : texts) {
    widths.push_back(internal::MeasureWidth(t, settings));
    cut.push_back(internal::Truncate(t, 3, "…", settings));
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // `t` is captured by value because the loop changes it while earlier threads are running; the
    // rest is shared by reference and outlives them thanks to the joins below.
    threads.emplace_back([&, t] {
      // i * 4 + t takes each value from 0 to 19,999 once over the four threads, and the 70 added
      // letters lift the texts above kDirectMaxBytes. That gives 20,000 different keys for a cache
      // of 8192 entries.
      for (int i = 0; i < 5000; ++i) {
        // Adding t starts each thread on a different text, so different texts are measured at the
        // same moment.
        const std::size_t k = static_cast<std::size_t>(i + t) % texts.size();
        // Distinct texts keep the cache evicting while others read it.
        const std::string distinct = texts[k] + std::to_string(i * 4 + t) + std::string(70, 'y');
        // A failed ASSERT leaves only this lambda, so the other threads run on and can still be
        // joined.
        ASSERT_EQ(Width(texts[k]), widths[k]);
        ASSERT_EQ(Truncate(texts[k], 3, "…"), cut[k]);
        // A lower bound is enough: the appended digits and letters only add columns, and the
        // number of digits varies.
        ASSERT_GE(Width(distinct), widths[k]);
        ASSERT_GE(TabWidth(), 1);
      }
    });
  }
  // Joining comes first, both for a settled cache size and because the threads use local variables
  // of this test.
  for (auto& th : threads) th.join();
  EXPECT_LE(internal::ProcessWidthCache().Len(), internal::kWidthCacheCapacity);
}

}  // namespace
}  // namespace moravel::table::text
