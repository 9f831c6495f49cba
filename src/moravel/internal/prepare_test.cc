/*
 * Checks how the texts of one row become visual lines: trimming, tab expansion, header formatting,
 * wrapping and the content limit each column gets. Most tests go through the fixture, which holds
 * a configuration and an arena. Configure sets the configuration, Prepare runs prepareContent
 * under it with a section the test passes, and the result is compared as nested lists, lines
 * outside and cells inside. Because the section is passed separately, a test that reconfigures
 * must read config_.Row again to see the change. The limit calculation and the evening out of line
 * lengths are also called directly.
 */
#include "moravel/internal/prepare.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "moravel/internal/layout.h"
#include "moravel/text/tab_width.h"

namespace moravel::table::internal {
namespace {

using Lines = std::vector<std::vector<std::string>>;

// Copies the views into strings, so that a result compares by content and no longer depends on the
// cells or the arena.
Lines ToStrings(const VisualLines& lines) {
  Lines out;
  for (const CellLine& line : lines) out.emplace_back(line.begin(), line.end());
  return out;
}

// A section with no padding, so that a content limit equals ColMaxWidths.
CellConfig Unpadded(int mode, int limit) {
  CellConfig c;
  c.Formatting.AutoWrap = mode;
  // Marks the empty padding as set on purpose; the limit below then goes to text alone.
  c.Padding.Global.Overwrite = true;
  c.ColMaxWidths.Global = limit;
  return c;
}

class PrepareTest : public ::testing::Test {
 protected:
  Lines Prepare(std::vector<std::string_view> cells, const CellConfig& cfg) {
    return ToStrings(prepareContent(cells, cfg, config_, arena_));
  }
  // Merges over fresh defaults, not over the current config_, so settings from an earlier call in
  // the same test do not carry over.
  void Configure(const Config& c) { config_ = mergeConfig(defaultConfig(), c); }

  Config config_ = defaultConfig();
  // Stores the texts preparation changes. As a member it outlives the lines a test body holds.
  text::TextArena arena_;
};

TEST_F(PrepareTest, TrimmerModes) {
  struct Case {
    const char* name;
    State space, tab;
    std::string in, want;
  };
  // clang-format off
  const Case cases[] = {
      {"both", kOn, kOn, "\t \u3000x y\u00a0\n", "x y"},
      {"space only: a tab stops the trimming", kOn, kOff, "\tx ", "\tx"},
      {"space only: spaces before the tab go", kOn, kUnset, "  \t x \t ", "\t x \t"},
      {"tab only", kUnset, kOn, "\t\t x \t", " x "},
      {"neither", kUnset, kUnset, " \tx\t ", " \tx\t "},
      {"invalid bytes stay", kOn, kOn, " \xff ", "\xff"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A state left unset ends up not trimming after this merge, although a plain defaultConfig()
    // trims both spaces and tabs.
    Configure(Config{.Behavior = {.TrimSpace = c.space, .TrimTab = c.tab}});
    EXPECT_EQ(Trimmer(c.in, config_.Behavior), c.want);
  }
}

TEST_F(PrepareTest, LinesAndLayout) {
  const CellConfig row = config_.Row;
  // One empty cell still makes a line, while a row of no cells makes none.
  EXPECT_EQ(Prepare({""}, row), (Lines{{""}}));
  EXPECT_EQ(Prepare({}, row), Lines{});
  // The cell with the most lines sets the row's height, and the shorter one is filled with "".
  EXPECT_EQ(Prepare({"a\nb", "x"}, row), (Lines{{"a", "x"}, {"b", ""}}));
  EXPECT_EQ(Prepare({"  padded  ", "\tq"}, row), (Lines{{"padded", "q"}}));
  // Inner tabs become TabWidth spaces.
  std::string expanded = "a";
  // The tab width is asked for at run time, so the expectation holds whatever width is in force.
  expanded.append(static_cast<std::size_t>(text::TabWidth()), ' ');
  expanded.push_back('b');
  EXPECT_EQ(Prepare({"a\tb"}, row), (Lines{{expanded}}));
  // Untrimmed, a final line feed gives a final empty line.
  Configure(Config{});
  EXPECT_EQ(Prepare({"x", "a\n"}, row), (Lines{{"x", "a"}, {"", ""}}));
}

TEST_F(PrepareTest, UnchangedTextsViewTheInput) {
  const std::string cell = "712.34";
  const std::vector<std::string_view> cells = {cell};
  const VisualLines lines = prepareContent(cells, config_.Row, config_, arena_);
  // Stops the test here on a wrong count, since the next line indexes into the result.
  ASSERT_EQ(lines.size(), 1u);
  // Equal pointers, not just equal text, show that nothing was copied.
  EXPECT_EQ(lines[0][0].data(), cell.data());
}

// Numbers get no exemption, so "1.5" is spaced out like "file.txt", and text without letter case
// passes through unchanged.
TEST_F(PrepareTest, AutoFormat) {
  const CellConfig header = config_.Header;
  EXPECT_EQ(Prepare({"fooBar", "file.txt", "1.5", "币种", "user_name", "a._b"}, header),
            (Lines{{"FOO BAR", "FILE . TXT", "1 . 5", "币种", "USER NAME", "A    B"}}));
}

// Normal wrap evens out the lines: at limit 8 filling greedily would give "a abcd a" and "abc",
// leaving 0 and 5 columns spare, where the expected break leaves 2 and 3. Truncation keeps two
// columns fewer than the limit and adds the mark, so limit 5 keeps "abc". Break mode reserves a
// column for its mark except on the last line, which may fill the limit, and takes at least one
// character per line even at limit 1.
TEST_F(PrepareTest, WrapModesAtSeveralLimits) {
  struct Case {
    const char* name;
    int mode;
    int limit;
    std::string in;
    std::vector<std::string> want;
  };
  // clang-format off
  const Case cases[] = {
      {"no limit", WrapNormal, 0, "a abcd a abc", {"a abcd a abc"}},
      {"normal, minimum raggedness",
       WrapNormal,
       8,
       "a abcd a abc abcde abcde",
       {"a abcd", "a abc", "abcde", "abcde"}},
      {"normal, earlier break", WrapNormal, 5, "abc a abc abcde", {"abc", "a abc", "abcde"}},
      {"normal, long word", WrapNormal, 3, "hello", {"hello"}},
      {"truncate, fits", WrapTruncate, 10, "abcdefghij", {"abcdefghij"}},
      {"truncate, limit 10", WrapTruncate, 10, "abcdefghijk", {"abcdefgh…"}},
      {"truncate, limit 5", WrapTruncate, 5, "abcdefghij", {"abc…"}},
      {"truncate, limit 2", WrapTruncate, 2, "abcdefghij", {"…"}},
      {"truncate, limit 1", WrapTruncate, 1, "abcdefghij", {""}},
      {"truncate, each line", WrapTruncate, 3, "abcd\nab", {"a…", "ab"}},
      {"break, limit 4", WrapBreak, 4, "abcdefghij", {"abc↩", "def↩", "ghij"}},
      {"break, limit 1", WrapBreak, 1, "abc", {"a↩", "b↩", "c"}},
      {"break, wide characters", WrapBreak, 3, "美元美元", {"美↩", "元↩", "美↩", "元"}},
      {"break, empty lines vanish", WrapBreak, 4, "ab\n\ncd", {"ab", "cd"}},
      {"unknown mode", 7, 2, "abcdef", {"abcdef"}},
      {"none", WrapNone, 2, "abcdef", {"abcdef"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines want;
    // Each case has a single cell, so every wanted text is a line of its own.
    for (const std::string& l : c.want) want.push_back({l});
    EXPECT_EQ(Prepare({c.in}, Unpadded(c.mode, c.limit)), want);
  }
}

// In break mode an empty cell adds no line, so a row of only empty cells disappears. Beside a cell
// with text it is filled with "" to that cell's height.
TEST_F(PrepareTest, BreakModeDropsEmptyCells) {
  EXPECT_EQ(Prepare({"", ""}, Unpadded(WrapBreak, 4)), Lines{});
  EXPECT_EQ(Prepare({"", "abcdef"}, Unpadded(WrapBreak, 4)), (Lines{{"", "abc↩"}, {"", "def"}}));
}

TEST_F(PrepareTest, NormalWrapKeepsSpacesWhenTrimmingIsOff) {
  Configure(Config{.Behavior = {.TrimSpace = kOff, .TrimTab = kOff}});
  // The spaces are the text here: three of them at limit 2 give one line of two.
  EXPECT_EQ(Prepare({"   "}, Unpadded(WrapNormal, 2)), (Lines{{"  "}}));
}

TEST_F(PrepareTest, LimitsFromConfiguration) {
  CellConfig row = config_.Row;  // one space of padding each side
  // MaxWidth is shared by the cells: 24 / 2 = 12, minus padding 10.
  Configure(Config{.MaxWidth = 24, .Row = {.Formatting = {.AutoWrap = WrapTruncate}}});
  // Configure replaced config_, so the copy taken earlier lacks the wrap mode just set.
  row = config_.Row;
  EXPECT_EQ(Prepare({"abcdefghijklmn", "x"}, row), (Lines{{"abcdefgh…", "x"}}));
  // A limit that leaves no room for text means no limit at all.
  Configure(Config{
      .Row = {.Formatting = {.AutoWrap = WrapTruncate}, .ColMaxWidths = {.PerColumn = {{0, 2}}}}});
  EXPECT_EQ(Prepare({"abcdef"}, config_.Row), (Lines{{"abcdef"}}));
  // Fixed widths limit every cell.
  Configure(
      Config{.Row = {.Formatting = {.AutoWrap = WrapTruncate}}, .Widths = {.PerColumn = {{1, 5}}}});
  // Column 1 has room for 5 - 2 = 3 columns, which truncation cuts to "a…"; column 0 has no fixed
  // width and stays whole.
  EXPECT_EQ(Prepare({"abcdef", "abcdef"}, config_.Row), (Lines{{"abcdef", "a…"}}));
}

// A per-column entry beats the global one of the same setting, and both paddings come off the
// result: 9 - 2 = 7. An entry for column 0 alone leaves column 1 with the global 30 - 2 = 28.
TEST(ContentMaxWidthTest, Precedence) {
  struct Case {
    const char* name;
    Config config;
    int want;  // for column 1, padding 1 + 1
  };
  // clang-format off
  const Case cases[] = {
      {"nothing set", Config{}, 0},
      {"fixed per-column width", Config{.Widths = {.Global = 30, .PerColumn = {{1, 9}}}}, 7},
      {"fixed global width", Config{.Widths = {.Global = 30, .PerColumn = {{0, 9}}}}, 28},
      {"column limit", Config{.Row = {.ColMaxWidths = {.Global = 6, .PerColumn = {{1, 5}}}}}, 3},
      {"section limit", Config{.Row = {.ColMaxWidths = {.Global = 6}}}, 4},
      {"MaxWidth", Config{.MaxWidth = 40}, 38},
      {"MaxWidth with WrapNone", Config{.MaxWidth = 40, .Row = {.Formatting = {.AutoWrap = 0}}},
       38},
      {"no room for text", Config{.Row = {.ColMaxWidths = {.Global = 1}}}, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Config config = mergeConfig(defaultConfig(), c.config);
    EXPECT_EQ(calculateContentMaxWidth(1, config.Row, config, 1, 1), c.want);
  }
  // WrapNone stops MaxWidth (the merge cannot set 0, so set it directly).
  const Config config = mergeConfig(defaultConfig(), Config{.MaxWidth = 40});
  CellConfig none = config.Row;
  none.Formatting.AutoWrap = WrapNone;
  // 0 means no limit, where a wrapping section would get 40 - 2 = 38.
  EXPECT_EQ(calculateContentMaxWidth(1, none, config, 1, 1), 0);
}

TEST_F(PrepareTest, PrepareWithMergesMakesLinesRectangular) {
  const MergeResult r =
      prepareWithMerges({{"a", "b"}, {"c"}, {"d", "e", "f"}}, config_.Row, Position::kRow, 0);
  // The first line's two cells set the minimum: "c" is extended to it, and the longer third line
  // is neither cut nor used to widen the others.
  EXPECT_EQ(ToStrings(r.lines), (Lines{{"a", "b"}, {"c", ""}, {"d", "e", "f"}}));
  EXPECT_TRUE(r.merges.Empty());
  // A column count alone creates no line.
  EXPECT_TRUE(prepareWithMerges({}, config_.Row, Position::kRow, 3).lines.empty());
  // Lines of no cells take the table's column count.
  EXPECT_EQ(ToStrings(prepareWithMerges({{}}, config_.Row, Position::kRow, 2).lines),
            (Lines{{"", ""}}));
}

}  // namespace
}  // namespace moravel::table::internal
