/*
 * Checks word splitting, least-ragged wrapping, breaking at grapheme clusters and cutting to a
 * display width. Case tables pin exact lines and reported limits, while random rounds check
 * properties such as lost text, overlong lines and agreement with a plain search. The string
 * wrappers share one table runner, which takes the wrapper as a function pointer; the lower-level
 * break functions work on word widths alone and are compared with a slow dynamic program kept
 * here. The random generators have fixed seeds, so a failing round comes back on the next run.
 */
#include "moravel/text/wrap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "moravel/text/grapheme.h"
#include "moravel/text/width.h"
#include "moravel/text/wrap_internal.h"

namespace moravel::table::text {
namespace {

using ::testing::ElementsAre;
using Lines = std::vector<std::string>;

TEST(SplitWordsTest, Cases) {
  struct Case {
    const char* name;
    // Where a hex escape is followed by a hex digit, the literal is cut in two: "\xFFb" would read
    // as one escape, not as a byte and a letter.
    std::string text;
    std::vector<std::string_view> want;
  } cases[] = {
      {"empty", "", {}},
      {"only white space", " \t\n\r\v\f", {}},
      {"runs of white space", "  a  bc\td\n", {"a", "bc", "d"}},
      {"no-break space splits", "a\u00A0b", {"a", "b"}},
      {"ideographic space splits", "中\u3000文", {"中", "文"}},
      {"next line splits", "a\u0085b", {"a", "b"}},
      {"zero-width space does not split", "a\u200Bb", {"a\u200Bb"}},
      {"invalid bytes are word characters",
       "a\xFF"
       "b \xC2",
       {"a\xFF"
        "b",
        "\xC2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitWords(c.text), c.want);
  }
}

TEST(WidestWordTest, Cases) {
  struct Case {
    const char* name;
    std::string text;
    int want;
  } cases[] = {
      {"empty", "", 0},
      {"white space only", " \t ", 0},
      {"ascii", "a quarterly report", 9},
      {"ideographs count two", "ab 美元美 c", 6},
      {"escape sequences count 0", "\x1b[31mabc\x1b[0m de", 3},
      {"no-break space separates", "abc\u00A0defg", 4},
      {"a word at the end of a long line", "a b c d e f g h i j k l m n o p q r s t u v w xyzzy",
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WidestWord(c.text), c.want);
    // The same answer built the slow way, from the split words and their widths, so the two
    // functions cannot drift apart on what separates words.
    int widest = 0;
    for (std::string_view word : SplitWords(c.text)) widest = std::max(widest, Width(word));
    EXPECT_EQ(WidestWord(c.text), widest);
  }
}

// A row of a wrapping case table: a text and a limit in, the lines and the
// limit used out.
struct WrapCase {
  const char* name;
  std::string text;
  int limit;
  Lines want;
  // May differ from `limit` both ways: "hello" at 3 reports 5, because the word does not fit, and
  // three kept spaces at 5 report 3, the columns they take.
  int want_limit;
};

// The checks are EXPECTs, so one failing row does not hide the rows after it; the trace names the
// row.
void ExpectWraps(std::span<const WrapCase> cases, Wrapped (*wrap)(std::string_view, int)) {
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Wrapped got = wrap(c.text, c.limit);
    EXPECT_EQ(got.lines, c.want);
    EXPECT_EQ(got.limit, c.want_limit);
  }
}

// In the first row a greedy wrap gives "a abcd a", "abc", "abcde", "abcde", with squared slacks 0
// + 25 + 9 = 34 and the last line free. The wanted lines cost 4 + 9 + 9 = 22. In the second row,
// "abc" then "a abc" costs 4 + 0 and "abc a" then "abc" costs 0 + 4, so the tie goes to the
// earlier break.
TEST(WrapStringTest, Cases) {
  const WrapCase cases[] = {
      {"even lines beat greedy",
       "a abcd a abc abcde abcde",
       8,
       {"a abcd", "a abc", "abcde", "abcde"},
       8},
      {"earlier break on equal cost", "abc a abc abcde", 5, {"abc", "a abc", "abcde"}, 5},
      {"long word raises the limit", "hello", 3, {"hello"}, 5},
      {"raised limit applies to all lines", "x yyyyyy z", 3, {"x", "yyyyyy", "z"}, 6},
      {"empty", "", 5, {""}, 5},
      {"three spaces", "   ", 5, {""}, 5},
      {"single space", " ", 5, {" "}, 5},
      {"all fit, spaces collapse", "  a   b \t c ", 10, {"a b c"}, 10},
      {"wide characters count 2", "中文字 ab", 4, {"中文字", "ab"}, 6},
      {"tight lines", "aa bb cc dd", 5, {"aa bb", "cc dd"}, 5},
      {"multi-byte last character", "ab cd 中文", 5, {"ab cd", "中文"}, 5},
      {"space inside a CSI does not split", "a \x1b[2 qb c", 3, {"a \x1b[2 qb", "c"}, 3},
      {"spaces inside an OSC do not split",
       "\x1b]0;my title\x07word next",
       4,
       {"\x1b]0;my title\x07word", "next"},
       4},
  };
  ExpectWraps(cases, WrapString);
}

// The leading white space is repeated on every line and the trailing white space ends the last
// one, but neither counts against the limit: "  indented" takes 10 columns while the reported
// limit stays 8. White space between words still collapses to one space.
TEST(WrapStringWithSpacesTest, Cases) {
  const WrapCase cases[] = {
      {"leading and trailing kept",
       "  indented text here  ",
       8,
       {"  indented", "  text", "  here  "},
       8},
      {"empty", "", 4, {""}, 4},
      {"spaces cut to the limit", "   ", 2, {"  "}, 2},
      {"spaces, limit 0", "   ", 0, {""}, 0},
      {"spaces that fit report their width", "   ", 5, {"   "}, 3},
      {"one line", "a  b", 10, {"a b"}, 10},
      {"multi-byte last character", " ab 中文\t", 3, {" ab", " 中文\t"}, 4},
      {"no white space", "abc", 2, {"abc"}, 3},
  };
  ExpectWraps(cases, WrapStringWithSpaces);
}

TEST(WrapStringTest, NoLineWiderThanTheRaisedLimit) {
  // The squared slack of a wide line once outweighed the overflow penalty.
  const std::string a(300, 'a'), b(300, 'b'), c(600, 'c');
  // With squared slack and a penalty of 100000, joining the first two words would give 601 columns
  // at a cost of 1 + 100000, less than the 90000 + 90000 of leaving each alone in 600. The wanted
  // result therefore needs overflow to be ruled out, not just priced.
  const Wrapped got = WrapString(a + " " + b + " " + c, 10);
  EXPECT_EQ(got.limit, 600);
  EXPECT_EQ(got.lines, (Lines{a, b, c}));
  // Each line here is one column wider than its word because of the repeated leading space, so the
  // longest has 601 columns.
  const Wrapped spaced = WrapStringWithSpaces(" " + a + " " + b + " " + c, 10);
  EXPECT_EQ(spaced.lines, (Lines{" " + a, " " + b, " " + c}));
}

TEST(WrapWordsTest, GroupsWords) {
  const std::vector<std::string_view> words = {"a", "abcd", "a", "abc", "abcde", "abcde"};
  EXPECT_THAT(WrapWords(words, 1, 8, 100000),
              ElementsAre(ElementsAre("a", "abcd"), ElementsAre("a", "abc"), ElementsAre("abcde"),
                          ElementsAre("abcde")));
  // No words give no lines at all, unlike WrapString, which returns one empty line for an empty
  // text.
  EXPECT_TRUE(WrapWords({}, 1, 8, 100000).empty());
  // A word wider than the limit it is given still gets a line of its own.
  const std::vector<std::string_view> wide = {"abcdef", "ab", "ab"};
  // "abcdef" alone costs 9 + 100000 and "ab" after it 1, in total 100010. Putting "abcdef ab" on
  // one line costs 36 + 100000, so overflow that cannot be avoided is still kept small.
  EXPECT_THAT(WrapWords(wide, 1, 3, 100000),
              ElementsAre(ElementsAre("abcdef"), ElementsAre("ab"), ElementsAre("ab")));
}

// The plain search over every break, as the wrapping rule states it.
std::vector<std::size_t> ReferenceBreaks(const std::vector<int>& d, int s, int limit,
                                         std::int64_t penalty) {
  const std::size_t n = d.size();
  // `cost[i]` is the least cost of wrapping the words from `i` to the end, and `next[i]` is the
  // first word of the line after the one that starts at `i`. Filling `next` with `n` means a start
  // whose rest is one last line needs no further write.
  std::vector<std::int64_t> cost(n);
  std::vector<std::size_t> next(n, n);
  // Runs backwards because the cost at `i` reads the costs of later starts. Testing before the
  // decrement lets the unsigned index stop at 0 and skips the loop when there are no words.
  for (std::size_t i = n; i-- > 0;) {
    std::int64_t all = 0;
    for (std::size_t k = i; k < n; ++k) all += d[k] + (k > i ? s : 0);
    // Whatever fits on one line is the last line and costs nothing. The last word is accepted even
    // when it is wider than the limit, since it has no break left to try.
    if (all <= limit || i == n - 1) {
      cost[i] = 0;
      continue;
    }
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    // `j` stops short of `n`: a line that took in every remaining word was already ruled out
    // above.
    for (std::size_t j = i + 1; j < n; ++j) {
      std::int64_t w = 0;
      for (std::size_t k = i; k < j; ++k) w += d[k] + (k > i ? s : 0);
      // For widths 1 4 1 3 5 5 and limit 8, the first line may end before word 2: width 6 costs 4,
      // plus 18 for the rest, makes 22. Ending it before word 3 fills all 8 columns but leaves a
      // rest that costs 34. `w` is 64-bit, so the squares are computed in 64 bits too.
      std::int64_t c = (limit - w) * (limit - w) + cost[j] + (w > limit ? penalty : 0);
      // The strict comparison keeps the smallest `j` among equal costs, which is the rule that the
      // earlier break wins.
      if (c < best) {
        best = c;
        next[i] = j;
      }
    }
    cost[i] = best;
  }
  std::vector<std::size_t> ends;
  // Each `next[i]` is greater than `i`, so the walk ends at `n`. The widths above give 2, 4, 5, 6.
  for (std::size_t i = 0; i < n; i = next[i]) ends.push_back(next[i]);
  return ends;
}

TEST(WrapWordsTest, MatchesExhaustiveSearch) {
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    // From 0 to 13 words, so the empty list is covered, and the cubic search stays quick.
    std::vector<int> widths(static_cast<std::size_t>(rng() % 14));
    for (int& w : widths) w = 1 + static_cast<int>(rng() % 9);
    int limit = 1 + static_cast<int>(rng() % 20);
    // Raised to the widest word, so a wrapping without overflow always exists.
    for (int w : widths) limit = std::max(limit, w);
    // The small penalty makes overflow worth choosing: one column too many costs 1 + 3, less than
    // the 9 of a line three columns short. The odd rounds thus check how overflow is priced, which
    // the large penalty would mostly hide.
    const int penalty = round % 2 == 0 ? 100000 : 3;
    ASSERT_EQ(internal::WrapWidths(widths, 1, limit, penalty),
              ReferenceBreaks(widths, 1, limit, penalty))
        << "round " << round;
  }
}

TEST(WrapWordsTest, WithinLimitMatchesSearchWithUnboundedPenalty) {
  // With every word within the limit, forbidding overflow is the same as a
  // penalty larger than any raggedness, at any width.
  std::mt19937 rng(13);
  for (int round = 0; round < 3000; ++round) {
    std::vector<int> widths(static_cast<std::size_t>(rng() % 14));
    // With widths up to 2000 and limits up to 4000, a single squared slack can reach millions, far
    // above the penalty of 100000 used in other tests.
    const unsigned scale = round % 2 == 0 ? 9 : 2000;
    for (int& w : widths) w = 1 + static_cast<int>(rng() % scale);
    int limit = 1 + static_cast<int>(rng() % (2 * scale));
    for (int w : widths) limit = std::max(limit, w);
    const auto got = internal::WrapWidthsWithin(widths, 1, limit);
    // At most 13 lines with a slack under 4000 add up to about 2 * 10^8, far below 2^50, so one
    // overflow outweighs any raggedness. Thirteen such penalties still fit in 64 bits.
    ASSERT_EQ(got, ReferenceBreaks(widths, 1, limit, std::int64_t{1} << 50)) << "round " << round;
  }
}

TEST(WrapWordsTest, WideLimitsDoNotOverflow) {
  // Squared slack of a million columns per line exceeds 32 bits quickly.
  std::vector<int> widths(200, 1);
  // This word fills the limit exactly and stands alone at no cost. The other 199 words take 397
  // columns with their spaces and form the free last line, so the breaks are 1 and 200.
  widths[0] = 2000000;
  const auto ends = internal::WrapWidths(widths, 1, 2000000, 100000);
  EXPECT_EQ(ends.back(), widths.size());
  EXPECT_EQ(ends, ReferenceBreaks(widths, 1, 2000000, 100000));
}

TEST(WrapStringTest, LosesNothingAndFitsTheLimit) {
  static const char* const kWords[] = {
      "a",          "word", "中文",  "…", "e\u0301té", "😀x", "\x1b[31mred\x1b[0m",
      "longerword", "ｱｲ",   "x\xFFy"};
  std::mt19937 rng(5);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    std::vector<std::string_view> words;
    for (int i = static_cast<int>(rng() % 30); i > 0; --i) {
      const char* w = kWords[rng() % std::size(kWords)];
      text += w;
      // Every word is followed by white space, so neighbours never merge and `words` is what
      // splitting must give back.
      text += (rng() % 3 == 0) ? "  " : (rng() % 2 ? "\t" : " ");
      // The view points at the literal, not into `text`, whose buffer may move as it grows.
      words.push_back(w);
    }
    const int limit = 1 + static_cast<int>(rng() % 25);
    const Wrapped got = WrapString(text, limit);
    std::vector<std::string_view> rejoined;
    for (const auto& line : got.lines) {
      // Measured against the reported limit, because a word wider than the requested one raises
      // it.
      EXPECT_LE(Width(line), got.limit) << line;
      for (auto w : SplitWords(line)) rejoined.push_back(w);
    }
    ASSERT_EQ(rejoined, words);
  }
}

TEST(WrapStringTest, HugeLineIsNotQuadratic) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += i % 7 == 0 ? "中文 " : "word ";
  const Wrapped got = WrapString(text, 40);
  // Both kinds of word take 4 columns, so a line of 40 holds at most 8 of them (32 + 7 spaces =
  // 39) and there are at least 12500 lines. The running time is not asserted; quadratic work would
  // show only as a very slow test.
  EXPECT_GT(got.lines.size(), 10000u);
  for (const auto& line : got.lines) ASSERT_LE(Width(line), 40);
}

// Here a long word is cut into pieces that then wrap like words, so a last piece can share its
// line, as in "a/b now". The limit is raised only for a cluster that cannot be cut: "美" in a room
// of 1 reports 2, and the joined family emoji at 3 reports 6.
TEST(WrapWithinTest, Cases) {
  const WrapCase cases[] = {
      {"header example: a URL",
       "see https://example.org/a/b now",
       10,
       {"see", "https://ex", "ample.org/", "a/b now"},
       10},
      {"header example: ideographs", "美元美元", 3, {"美", "元", "美", "元"}, 3},
      {"words that fit wrap as WrapString does",
       "a abcd a abc abcde abcde",
       8,
       {"a abcd", "a abc", "abcde", "abcde"},
       8},
      {"a long word is broken, not the limit raised", "x yyyyyy z", 3, {"x", "yyy", "yyy", "z"}, 3},
      {"a wide character in a room of 1 stands alone", "a美b", 1, {"a", "美", "b"}, 2},
      {"a wide character not split at an odd limit", "美元美", 5, {"美元", "美"}, 5},
      {"combining mark stays with its base",
       "e\u0301e\u0301e\u0301",
       2,
       {"e\u0301e\u0301", "e\u0301"},
       2},
      {"ZWJ emoji is one cluster", "ab👨\u200D👩\u200D👧", 3, {"ab", "👨\u200D👩\u200D👧"}, 6},
      {"escape sequences are not split and count 0",
       "\x1b[31mabcdef\x1b[0m",
       3,
       {"\x1b[31mabc", "def\x1b[0m"},
       3},
      {"a sequence between clusters goes with the next one",
       "abc\x1b[1mdef",
       3,
       {"abc", "\x1b[1mdef"},
       3},
      {"stray ESC dropped",
       "ab\x1b"
       "7cd",
       2,
       {"ab", "7c", "d"},
       2},
      {"empty text", "", 5, {""}, 5},
      {"white space only", "   ", 5, {""}, 5},
      {"a single space", " ", 5, {" "}, 5},
      {"a single space in a room of 0", " ", 0, {" "}, 1},
      {"limit 0 gives a cluster a line", "ab c", 0, {"a", "b", "c"}, 1},
  };
  ExpectWraps(cases, WrapWithin);
}

// Whether `line` is one grapheme cluster, escape sequences aside.
bool SingleCluster(std::string_view line) {
  // A width of 0 forces one cluster to a piece, and escape sequences join a neighbouring piece
  // rather than make their own. An empty line gives no pieces and also passes.
  const std::vector<std::string_view> pieces = BreakGraphemes(line, 0);
  return pieces.size() <= 1;
}

TEST(WrapWithinTest, LosesNothingAndNeverOverflows) {
  // No word holds white space or a stray ESC, which wrapping would drop; either one would make the
  // comparison of letters below fail.
  static const char* const kWords[] = {"a",
                                       "word",
                                       "中文",
                                       "…",
                                       "e\u0301té",
                                       "😀x",
                                       "\x1b[31mred\x1b[0m",
                                       "longerword",
                                       "ｱｲ",
                                       "x\xFFy",
                                       "美元美元美元美元",
                                       "https://example.org/quotes?id=7",
                                       "🇨🇳🇯🇵",
                                       "a\u200Bb",
                                       "\x1b]8;;u\x07link\x1b]8;;\x07"};
  std::mt19937 rng(11);
  for (int round = 0; round < 1500; ++round) {
    std::string text;
    std::string letters;  // the text without white space
    for (int i = static_cast<int>(rng() % 12); i > 0; --i) {
      const char* w = kWords[rng() % std::size(kWords)];
      text += w;
      letters += w;
      text += (rng() % 3 == 0) ? "  " : (rng() % 2 ? "\t" : " ");
    }
    const int limit = static_cast<int>(rng() % 12);
    SCOPED_TRACE(testing::Message() << "limit " << limit << " text " << text);
    const Wrapped got = WrapWithin(text, limit);
    std::string rejoined;
    for (const auto& line : got.lines) {
      // Only a line that cannot be cut further may pass the requested limit, such as a flag, 4
      // columns wide, at limit 3.
      if (Width(line) > limit) {
        EXPECT_TRUE(SingleCluster(line)) << line;
      }
      EXPECT_LE(Width(line), got.limit) << line;
      for (auto w : SplitWords(line)) rejoined += w;
    }
    // Compared as one string, not word by word, because a broken word comes back as several
    // pieces.
    EXPECT_EQ(rejoined, letters);
    // Where WrapString needs no more room than it was given, both agree.
    const Wrapped plain = WrapString(text, limit);
    // An unraised limit means that every word fitted, so there was nothing to break.
    if (plain.limit == limit) {
      EXPECT_EQ(got.lines, plain.lines);
    }
  }
}

TEST(WrapIntoTest, LinesTheTextHoldsAreViewsIntoIt) {
  const std::string text = "one  two three four";  // the header's example
  TextArena arena;
  std::vector<std::string_view> lines;
  // "one two" and "three four" cost 9 for the 3 free columns of the first line. "one", "two
  // three", "four" would cost 49 + 1.
  EXPECT_EQ(WrapInto(text, 10, {}, arena, lines), 10);
  ASSERT_THAT(lines, ElementsAre("one two", "three four"));
  const auto inside = [&text](std::string_view line) {
    return line.data() >= text.data() && line.data() + line.size() <= text.data() + text.size();
  };
  EXPECT_FALSE(inside(lines[0]));  // two spaces in the text
  EXPECT_TRUE(inside(lines[1]));

  lines.clear();
  const std::string indented = "  ab cd ";
  EXPECT_EQ(WrapInto(indented, 20, {.keep_edges = true}, arena, lines), 20);
  ASSERT_THAT(lines, ElementsAre("  ab cd "));
  // The matcher above compares only contents; the equal start address shows that the line is the
  // text itself and not a copy.
  EXPECT_EQ(lines[0].data(), indented.data());
}

// At limit 5 the lead of "  ab cd  " leaves 3 columns for words, so "ab" and "cd" part, and the
// last line has room for just one of the two trailing spaces. At limit 2 a lead of 4 is cut to 1,
// so that a column remains for the word.
TEST(WrapIntoTest, KeptEdgesCountAgainstALimitThatHolds) {
  struct Case {
    const char* name;
    std::string text;
    int limit;
    Lines want;
  } cases[] = {
      {"edges fit", "  ab cd  ", 9, {"  ab cd  "}},
      {"lead on every line, trail cut to the room left", "  ab cd  ", 5, {"  ab", "  cd "}},
      {"a word wider than the room left by the lead", "  abcdef", 5, {"  abc", "  def"}},
      {"the lead gives way to one column", "    ab", 2, {" a", " b"}},
      {"white space only is cut", "     ", 3, {"   "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextArena arena;
    std::vector<std::string_view> lines;
    WrapInto(c.text, c.limit, {.keep_edges = true, .break_words = true}, arena, lines);
    EXPECT_EQ(Lines(lines.begin(), lines.end()), c.want);
    // Checked against the requested limit: with the edges counted and long words broken, no row
    // here needs more room.
    for (std::string_view line : lines) EXPECT_LE(Width(line), c.limit) << line;
  }
}

// In "2025-11-04" at 8, "2025-11-" fits exactly, so the later hyphen wins over the first. "甲；乙"
// would fill 6 columns, yet the cut comes after "；", because a break point that fits is preferred
// to a fuller line. Clusters are split only where no break point fits, as in "abcd", "efgh".
TEST(WrapIntoTest, WordsWiderThanTheLimitBreakAfterTheirBreakPointsFirst) {
  struct Case {
    const char* name;
    std::string text;
    int limit;
    Lines want;
  } cases[] = {
      {"a date breaks after its hyphens", "2025-11-04 09:30:00", 8, {"2025-11-", "04", "09:30:00"}},
      {"the last break point that fits wins", "2025-11-04", 9, {"2025-11-", "04"}},
      {"a word that fits is not broken", "a-b c-d", 3, {"a-b", "c-d"}},
      {"a path breaks after its slashes", "/usr/local/share", 7, {"/usr/", "local/", "share"}},
      {"between clusters where no break point fits", "abcdefgh-ij", 4, {"abcd", "efgh", "-ij"}},
      {"a last piece shares a line with what follows", "ab-cdef x", 6, {"ab-", "cdef x"}},
      {"a break point at the word's end is no break", "abcdef-", 4, {"abcd", "ef-"}},
      {"a non-ASCII break point", "甲；乙丙丁", 6, {"甲；", "乙丙丁"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextArena arena;
    std::vector<std::string_view> lines;
    // Rows containing "；" use it as their only break point; the others break after a hyphen or a
    // slash.
    const std::string_view after = std::string_view(c.text).find("；") != std::string_view::npos
                                       ? std::string_view("；")
                                       : std::string_view("-/");
    WrapInto(c.text, c.limit, {.break_words = true, .break_after = after}, arena, lines);
    EXPECT_EQ(Lines(lines.begin(), lines.end()), c.want);
    for (std::string_view line : lines) EXPECT_LE(Width(line), c.limit) << line;
  }
}

TEST(BreakGraphemesTest, Cases) {
  using Views = std::vector<std::string_view>;
  struct Case {
    const char* name;
    std::string text;
    int width;
    Views want;
  } cases[] = {
      {"header example: ascii", "abcdef", 4, {"abcd", "ef"}},
      {"header example: wide character alone", "a美b", 1, {"a", "美", "b"}},
      {"empty", "", 3, {}},
      {"fits whole", "abc", 3, {"abc"}},
      {"width 0: one cluster a piece", "ab", 0, {"a", "b"}},
      {"wide character moves whole", "ab美", 3, {"ab", "美"}},
      {"flag pair is one cluster", "🇨🇳🇯🇵", 3, {"🇨🇳", "🇯🇵"}},
      {"CRLF is one cluster of 0 columns", "a\r\nb", 1, {"a\r\n", "b"}},
      {"sequence goes with the next cluster", "ab\x1b[31mcd", 2, {"ab", "\x1b[31mcd"}},
      {"trailing sequence stays with the last piece", "abc\x1b[0m", 2, {"ab", "c\x1b[0m"}},
      {"leading sequence opens the first piece", "\x1b[31mabc", 2, {"\x1b[31mab", "c"}},
      {"sequences only", "\x1b[31m\x1b[0m", 1, {"\x1b[31m\x1b[0m"}},
      {"zero-width cluster joins the piece", "ab\u200Bc", 2, {"ab\u200B", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BreakGraphemes(c.text, c.width), c.want);
  }
}

TEST(BreakGraphemesTest, PiecesCoverTheTextAndFit) {
  // Unlike the words used for wrapping, these parts include a stray ESC, a tab and a line break,
  // since breaking into pieces must keep every byte.
  static const char* const kParts[] = {"a",    "中", "e\u0301", "😀",    "\x1b[31m", "\t",
                                       "\xFF", "🇨🇳", "\x1b",    "\r\n", "\u200B",   "ｱ"};
  std::mt19937 rng(3);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int i = static_cast<int>(rng() % 16); i > 0; --i)
      text += kParts[rng() % std::size(kParts)];
    const int width = static_cast<int>(rng() % 6);
    SCOPED_TRACE(testing::Message() << "width " << width << " text " << text);
    std::string rejoined;
    for (std::string_view piece : BreakGraphemes(text, width)) {
      // Needs its own check, because an empty piece would leave no trace in the rejoined text.
      EXPECT_FALSE(piece.empty());
      if (Width(piece) > width) {
        EXPECT_TRUE(SingleCluster(piece)) << piece;
      }
      rejoined += piece;
    }
    EXPECT_EQ(rejoined, text);
  }
}

TEST(StringToDisplayWidthTest, Cases) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    std::string want;
    // Can be less than `width`, because the cut never splits a cluster: "中文" at 3 keeps 2 columns,
    // and a flag of 4 columns at 3 keeps nothing.
    int want_width;
  } cases[] = {
      {"width below 1", "abc", 0, "", 0},
      {"ascii", "abcdef", 3, "abc", 3},
      {"wide char not split", "中文", 3, "中", 2},
      {"combining mark stays with its base", "e\u0301xy", 1, "e\u0301", 1},
      {"flag cluster is whole", "🇨🇳🇯🇵", 5, "🇨🇳", 4},
      {"flag does not fit", "🇨🇳", 3, "", 0},
      {"ZWJ sequence is one cluster", "👨\u200D👩\u200D👧a", 6, "👨\u200D👩\u200D👧", 6},
      {"CRLF is one cluster", "\r\nab", 1, "\r\na", 1},
      {"everything fits", "ab", 10, "ab", 2},
      {"invalid byte is one column",
       "\xFF\xFE"
       "ab",
       3,
       "\xFF\xFE"
       "a",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [prefix, width] = stringToDisplayWidth(c.text, c.width);
    EXPECT_EQ(prefix, c.want);
    EXPECT_EQ(width, c.want_width);
  }
}

}  // namespace
}  // namespace moravel::table::text
