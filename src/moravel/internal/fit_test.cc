/*
 * Runs FitLine on single lines and compares the pieces it gives back across widths, wrap modes and
 * kinds of fit, then checks the narrowest room a line can be fitted into. Widths are counted in
 * display columns, not bytes or code points: an ideograph takes two and the joined emoji four.
 * Both case tables trace the name of the running case, so a failure tells which rule broke.
 */
#include "moravel/internal/fit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace moravel::table::internal {
namespace {

using Lines = std::vector<std::string>;

Lines Fitted(std::string_view line, int width, WrapMode mode, Fit fit, bool trim_all = true) {
  text::TextArena arena;
  // The pieces are views that may point into the arena, so they are copied into owned strings
  // before it is destroyed on return.
  std::vector<std::string_view> out;
  FitLine(line, width, mode, fit, trim_all, arena, out);
  return Lines(out.begin(), out.end());
}

// A marker takes its column from the piece it ends: in a room of 4, kBreak cuts "abcdefghij" into
// "abc↩", "def↩" and an unmarked "ghij". A limit is looser than a room: at 1, "a↩" may take two
// columns, while a room of 1 gives a bare "a".
TEST(FitTest, Rules) {
  struct Case {
    const char* name;
    std::string_view line;
    int width;
    WrapMode mode;
    Fit fit;
    Lines want;
  };
  // clang-format off
  const Case cases[] = {
      {"no width keeps the line", "a b", 0, WrapMode::kNormal, Fit::kRoom, {"a b"}},
      {"a content limit lets a long word widen", "ab abcdefgh", 4, WrapMode::kNormal, Fit::kLimit,
       {"ab", "abcdefgh"}},
      {"a room breaks the long word", "ab abcdefgh", 4, WrapMode::kNormal, Fit::kRoom,
       {"ab", "abcd", "efgh"}},
      {"ideographs break between characters", "这是一个句子", 4, WrapMode::kNormal, Fit::kRoom,
       {"这是", "一个", "句子"}},
      {"a joined emoji stays whole", "👩‍🔬👩‍🔬", 4, WrapMode::kNormal, Fit::kRoom,
       {"👩‍🔬", "👩‍🔬"}},
      {"break marks its pieces", "abcdefghij", 4, WrapMode::kBreak, Fit::kRoom,
       {"abc↩", "def↩", "ghij"}},
      {"break in one column drops the marker, not the character", "abc", 1, WrapMode::kBreak,
       Fit::kRoom, {"a", "b", "c"}},
      {"break at a limit keeps one character and the marker", "abc", 1, WrapMode::kBreak,
       Fit::kLimit, {"a↩", "b↩", "c"}},
      {"truncation in a room keeps what fits", "abcdef", 4, WrapMode::kTruncate, Fit::kRoom,
       {"abc…"}},
      {"truncation at a limit keeps its one column", "abcdef", 4, WrapMode::kTruncate,
       Fit::kLimit, {"ab…"}},
      {"truncation leaves a fitting line", "abcd", 4, WrapMode::kTruncate, Fit::kRoom, {"abcd"}},
      {"a batch never cuts WrapNone", "abcdef", 4, WrapMode::kNone, Fit::kRoom, {"abcdef"}},
      {"a stream cuts WrapNone visibly", "abcdef", 4, WrapMode::kNone, Fit::kStream, {"abc…"}},
      {"a stream shows a character wider than its room as the ellipsis", "美", 1,
       WrapMode::kNormal, Fit::kStream, {"…"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Fitted(c.line, c.width, c.mode, c.fit), c.want);
  }
}

TEST(FitTest, EdgeWhiteSpaceStartsEveryLineWhenNotTrimmed) {
  // The two leading spaces are repeated on every piece and count against the width, so a room of 4
  // leaves two letters a line and eight letters take four lines.
  EXPECT_EQ(Fitted("  abcdefgh", 4, WrapMode::kNormal, Fit::kRoom, false),
            (Lines{"  ab", "  cd", "  ef", "  gh"}));
}

// Under kNone the text cannot be cut, so the whole line counts, 7 for "abc def"; the other modes
// need just the widest single character.
TEST(FitTest, NarrowestRoomIsTheWidestGrapheme) {
  struct Case {
    const char* name;
    std::string_view line;
    WrapMode mode;
    int want;
  };
  // clang-format off
  const Case cases[] = {
      {"ascii", "abc def", WrapMode::kNormal, 1},
      {"a wide character", "ab美", WrapMode::kBreak, 2},
      {"a joined emoji", "x👩‍🔬", WrapMode::kTruncate, 4},
      {"never cut", "abc def", WrapMode::kNone, 7},
      {"empty", "", WrapMode::kNormal, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NarrowestRoom(c.line, c.mode), c.want);
  }
}

}  // namespace
}  // namespace moravel::table::internal
