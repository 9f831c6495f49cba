/*
 * Checks how equal cell texts are found as merges and how columns are widened for merges that run
 * across them. ScannerCases pairs small sections with the drawing expected of them; Lines splits
 * their cells into visual lines, RulesOf turns a case into rules, a MergeScanner reads the rows in
 * order, and Grid draws its result for comparison. The same cases, joined by random sections, go
 * through a MergeWindow, which must agree with a fresh scan after each row. The remaining tests
 * check exact spans, the widths merges need, and how WidenForSpans hands out missing width.
 */
#include "moravel/internal/merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace moravel::table::internal {
namespace {

using renderer::MergeState;
using renderer::MergeStateOption;

// One row as prepareContent lays it out: a line feed in a cell gives the row
// another visual line, with "" in the cells that have fewer lines.
std::vector<std::vector<std::string_view>> Lines(const std::vector<std::string_view>& cells) {
  std::vector<std::vector<std::string_view>> lines;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    std::size_t m = 0;
    for (std::size_t start = 0;; ++m) {
      // A visual line is added only when a cell needs one more than the cells before it, and
      // starts with "" in each column. So {"a\nb", "x"} gives {"a", "x"} and {"b", ""}: the second
      // cell stops after its first line and leaves the "" in place.
      if (lines.size() <= m) lines.emplace_back(cells.size());
      const std::size_t nl = cells[c].find('\n', start);
      lines[m][c] = cells[c].substr(start, nl == std::string_view::npos ? nl : nl - start);
      if (nl == std::string_view::npos) break;
      // After a trailing line feed the next search starts at the end of the text, so "a\n" gives
      // two lines, "a" and "".
      start = nl + 1;
    }
  }
  return lines;
}

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Draws the flags as one character per cell: "." none; vertical 'V' start,
// '|' inside, 'v' end; hierarchical 'H', ':', 'h'; horizontal '<', '-', '>'.
// Checks on the way that each merge's Span matches its Start and End cells.
std::vector<std::string> Grid(const SectionMerges& m, int rows, int cols) {
  // The spans are checked here too, since the drawing shows only where a merge starts and ends and
  // not the Span stored in its cells.
  std::vector<std::string> grid;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < cols; ++c) {
      const MergeState s = m.At(r, c);
      char ch = '.';
      auto down = [&](const MergeStateOption& o, char start, char inside, char end) {
        if (!o.Present) return;
        // Start is tested before End, so a cell with both flags would be drawn as a start.
        ch = o.Start ? start : o.End ? end : inside;
        if (o.Start) {
          // The address of `o` tells which of the two downward merges is being drawn, so that the
          // last cell is read in the same direction. A Span of 3 that starts in row 1 must have
          // its End in row 3.
          const MergeStateOption last = (&o == &s.Vertical ? m.At(r + o.Span - 1, c).Vertical
                                                           : m.At(r + o.Span - 1, c).Hierarchical);
          EXPECT_TRUE(last.End) << "row " << r << " col " << c;
        }
      };
      down(s.Vertical, 'V', '|', 'v');
      down(s.Hierarchical, 'H', ':', 'h');
      // Drawn last, so a horizontal merge hides the character of a downward one in the same cell,
      // just as a hierarchical one hides a vertical one.
      if (s.Horizontal.Present) {
        ch = s.Horizontal.Start ? '<' : s.Horizontal.End ? '>' : '-';
        if (s.Horizontal.Start) {
          EXPECT_TRUE(m.At(r, c + s.Horizontal.Span - 1).Horizontal.End) << "row " << r;
        }
      }
      line += ch;
    }
    grid.push_back(line);
  }
  return grid;
}

// One section and the merges expected in it. `want` has a string for each logical row, however
// many visual lines that row has, with a character for each column. The members with defaults come
// last, so that a case names only the rules it changes.
struct Case {
  const char* name;
  int mode;
  std::vector<std::vector<std::string_view>> rows;
  std::vector<std::string> want;
  std::vector<bool> hidden = {};
  Mapper<int, bool> by_column = {};
  Mapper<int, bool> by_row = {};
  bool trim = false;
};

// The rules of a case, with texts compared as TrimSpaces leaves them when it
// asks for trimming.
MergeRules RulesOf(const Case& c) {
  // The rules point at the maps inside `c`, so the case must outlive them. The column count is
  // taken from the first row, so a case needs at least one row.
  MergeRules rules{.mode = c.mode,
                   .num_cols = static_cast<int>(c.rows.front().size()),
                   .by_column = &c.by_column,
                   .by_row = &c.by_row,
                   .hidden = c.hidden};
  if (c.trim) rules.trim = TrimSpaces;
  return rules;
}

std::vector<Case> ScannerCases() {
  // A report grouped by region, then city: vertical merging runs the city
  // across the region boundary, hierarchical merging does not.
  const std::vector<std::vector<std::string_view>> report = {{"North", "Paris", "10"},
                                                             {"North", "Paris", "20"},
                                                             {"South", "Paris", "20"},
                                                             {"South", "Lyon", "20"}};
  // In the vertical report the third column reads 10, 20, 20, 20, so its merge starts in row 1 and
  // gives ".", "V", "|", "v" going down. In hierarchical mode the same column stays unmerged: the
  // 20s of rows 1 and 2 lie under different regions, and those of rows 2 and 3 under different
  // cities. In the multi-line case the first column merges "a\nb" with "a\nb\n", so the blank line
  // at the end makes no difference, while "a\nb" and "a\nc" differ in their second line and stay
  // apart.
  return {
      {"off", kMergeNone, report, {"...", "...", "...", "..."}},
      {"vertical", kMergeVertical, report, {"VV.", "v|V", "Vv|", "v.v"}},
      {"hierarchical", kMergeHierarchical, report, {"HH.", "hh.", "H..", "h.."}},
      {"vertical and hierarchical: hierarchical wins",
       kMergeVertical | kMergeHierarchical,
       report,
       {"HH.", "hh.", "H..", "h.."}},
      {"blank cells never merge",
       kMergeVertical,
       {{"a", ""}, {"a", ""}, {"", " "}, {"", " "}},
       {"V.", "v.", "..", ".."},
       {},
       {},
       {},
       true},
      {"compared after trimming", kMergeVertical, {{"a "}, {" a"}}, {"V", "v"}, {}, {}, {}, true},
      {"not trimmed without trimming", kMergeVertical, {{"a "}, {" a"}}, {".", "."}},
      {"whole multi-line texts",
       kMergeVertical,
       {{"a\nb", "a\nb"}, {"a\nb", "a\nc"}, {"a\nb\n", "a"}},
       {"V.", "|.", "v."}},
      {"horizontal runs", kMergeHorizontal, {{"x", "x", "y", "y", "y", "", "", "z"}}, {"<><->..."}},
      {"horizontal compares whole texts", kMergeHorizontal, {{"a\nb", "a\nb", "a\nc"}}, {"<>."}},
      {"ByRowIndex picks the rows that merge across",
       kMergeHorizontal,
       {{"x", "x"}, {"x", "x"}},
       {"..", "<>"},
       {},
       {},
       {{1, true}, {0, false}}},
      {"ByColumnIndex picks the columns that merge down",
       kMergeVertical,
       {{"x", "x"}, {"x", "x"}},
       {".V", ".v"},
       {},
       {{1, true}}},
      {"ByColumnIndex stops a hierarchy to its right",
       kMergeHierarchical,
       {{"x", "x"}, {"x", "x"}},
       {"..", ".."},
       {},
       {{1, true}}},
      {"horizontal cells stay out of vertical runs",
       kMergeVertical | kMergeHorizontal,
       {{"a", "a", "b"}, {"a", "a", "b"}, {"a", "c", "b"}},
       {"<>V", "<>|", "..v"}},
      {"a hierarchy stops under a horizontal merge",
       kMergeHierarchical | kMergeHorizontal,
       {{"a", "a", "b"}, {"a", "c", "b"}, {"a", "c", "b"}},
       {"<>.", "HHH", "hhh"}},
      {"hidden columns lie inside a horizontal merge",
       kMergeHorizontal,
       {{"t", "", "t", "u"}},
       {"<->."},
       {false, true, false, false}},
      {"hidden columns never end a horizontal merge",
       kMergeHorizontal,
       {{"t", "t", "t"}},
       {"<>."},
       {false, false, true}},
      {"a hierarchy looks past hidden columns",
       kMergeHierarchical,
       {{"n", "", "p"}, {"n", "", "p"}},
       {"H.H", "h.h"},
       {false, true, false}},
  };
}

// Each case gets its own scanner, because Finish is called on an rvalue and ends its use.
TEST(MergeScannerTest, FindsMergesByMode) {
  for (const Case& c : ScannerCases()) {
    SCOPED_TRACE(c.name);
    const int cols = static_cast<int>(c.rows.front().size());
    MergeScanner scan(RulesOf(c));
    std::vector<std::vector<std::vector<std::string_view>>> keep;  // the texts must live on
    for (const auto& row : c.rows) {
      keep.push_back(Lines(row));
      scan.AddRow(keep.back());
    }
    const SectionMerges merges = std::move(scan).Finish();
    EXPECT_EQ(Grid(merges, static_cast<int>(c.rows.size()), cols), c.want);
    // Empty must agree with the drawing: `none` stays true only while each expected line consists
    // of dots, as in the "off" case.
    bool none = true;
    for (const std::string& line : c.want) none &= line.find_first_not_of('.') == std::string::npos;
    EXPECT_EQ(merges.Empty(), none);
  }
}

// Column 0 holds "a" in all three rows and merges down, and row 0 holds "b" in columns 1 to 3 and
// merges across. Below that, "c" and "d" form vertical merges over rows 1 and 2, while "e" and "f"
// differ.
TEST(MergeScannerTest, SpansCountRowsAndColumnsAndFillListsOnlyMergedCells) {
  MergeScanner scan({.mode = kMergeVertical | kMergeHorizontal, .num_cols = 4});
  const std::vector<std::vector<std::string_view>> rows[] = {
      {{"a", "b", "b", "b"}}, {{"a", "c", "d", "e"}}, {{"a", "c", "d", "f"}}};
  for (const auto& row : rows) scan.AddRow(row);
  const SectionMerges m = std::move(scan).Finish();

  // The values are Present, Span, Start and End. Each cell of a merge carries the full Span of 3,
  // not only the first one, and the flags tell its place: Start, neither in the middle, then End.
  EXPECT_EQ(m.At(0, 0).Vertical, (MergeStateOption{true, 3, true, false}));
  EXPECT_EQ(m.At(1, 0).Vertical, (MergeStateOption{true, 3, false, false}));
  EXPECT_EQ(m.At(2, 0).Vertical, (MergeStateOption{true, 3, false, true}));
  EXPECT_EQ(m.At(0, 1).Horizontal, (MergeStateOption{true, 3, true, false}));
  EXPECT_EQ(m.At(0, 3).Horizontal, (MergeStateOption{true, 3, false, true}));
  EXPECT_TRUE(m.HasHorizontal(0));
  EXPECT_FALSE(m.HasHorizontal(1));
  EXPECT_TRUE(m.InHorizontal(0, 2));
  EXPECT_FALSE(m.InHorizontal(0, 0));

  Mapper<int, MergeState> row;
  m.Fill(1, row);
  // Column 3 has no key, because "e" belongs to no merge.
  EXPECT_EQ(row.SortedKeys(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(row.Get(2), m.At(1, 2));
  m.Fill(2, row);  // refilled, not added to
  EXPECT_EQ(row.SortedKeys(), (std::vector<int>{0, 1, 2}));
}

// A need lists the first column, the number of columns and the width. The merge over columns 0 and
// 1 occurs in two rows but gives one need: its widest line is "abcdefghij", 10 columns, and the
// padding of its first column adds 2, which makes 12. The "z" merge starts in column 1 and needs 1
// + 4 = 5.
TEST(MergeScannerTest, NeedsHoldTheWidestTextOfEachSpanWithItsPadding) {
  MergeScanner scan({.mode = kMergeHorizontal, .num_cols = 3, .padding_width = {2, 4, 2}});
  const std::vector<std::vector<std::string_view>> rows[] = {
      {{"季度合计", "季度合计", "x"}},  // 8 columns wide
      {{"ab", "ab", "x"}, {"abcdefghij", "abcdefghij", ""}},
      {{"y", "z", "z"}}};
  for (const auto& row : rows) scan.AddRow(row);
  const SectionMerges m = std::move(scan).Finish();
  EXPECT_EQ(m.Needs(), (std::vector<SpanNeed>{{0, 2, 12}, {1, 2, 5}}));
}

// After each row, a MergeWindow gives its two rows the flags that a scan
// of the rows read so far gives them, both through At and through the maps
// of Row that a drawing stage reads.
TEST(MergeWindowTest, GivesTheFlagsOfTheSectionReadSoFar) {
  std::vector<Case> cases = ScannerCases();
  // Long runs of few texts, in every mode, across rows that may merge
  // across or not.
  std::mt19937 rng(1215);
  const std::string_view texts[] = {"a", "b", ""};
  for (const int mode : {1, 2, 3, 4, 5, 6, 7}) {
    Case c{"random", mode, {}, {}};
    for (int r = 0; r < 60; ++r) {
      std::vector<std::string_view> row;
      // Index 2 is the empty text, so blanks can occur only in every seventh row, and the other
      // rows draw from two texts, which makes long runs likely. The generator has a fixed seed, so
      // each run tests the same sections.
      for (int col = 0; col < 4; ++col) row.push_back(texts[rng() % (r % 7 == 0 ? 3 : 2)]);
      c.rows.push_back(row);
      if (rng() % 2 == 0) c.by_row.Set(r, true);
    }
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << ", mode " << c.mode);
    const int cols = static_cast<int>(c.rows.front().size());
    std::vector<std::vector<std::vector<std::string_view>>> keep;
    keep.reserve(c.rows.size());
    for (const auto& row : c.rows) keep.push_back(Lines(row));
    MergeWindow window(RulesOf(c));
    // Reused for all the rows of a case, so flags left over from an earlier row would show up as a
    // difference.
    SectionMerges got;
    for (std::size_t read = 1; read <= keep.size(); ++read) {
      window.AddRow(keep[read - 1], got);
      // Scanned again from the first row each time, because a further row can change the flags of
      // the row before it: an end becomes the inside of a longer run, and its Span grows.
      MergeScanner prefix(RulesOf(c));
      for (std::size_t r = 0; r < read; ++r) prefix.AddRow(keep[r]);
      const SectionMerges want = std::move(prefix).Finish();
      // Window row 0 is the older of the two rows. After 5 rows the window holds rows 3 and 4, so
      // `first` is 3; after the first row it holds row 0 alone.
      const int first = read >= 2 ? static_cast<int>(read) - 2 : 0;
      for (int w = 0; w < std::min<int>(static_cast<int>(read), 2); ++w) {
        for (int col = 0; col < cols; ++col) {
          SCOPED_TRACE(testing::Message()
                       << "rows read " << read << ", window row " << w << ", column " << col);
          EXPECT_EQ(got.At(w, col), want.At(first + w, col));
          EXPECT_EQ(got.Row(w).Get(col), want.At(first + w, col));
        }
      }
    }
  }
}

struct WidenCase {
  const char* name;
  std::vector<int> widths;
  std::vector<SpanNeed> needs;
  bool compact;
  std::vector<int> want;
  std::vector<bool> fixed = {};
};

TEST(WidenForSpansTest, GivesEachMergeItsShortfall) {
  // With a separator of 1, widths 5, 9, 5 take 19 + 2 = 21. A need of 26 is 5 short, which compact
  // mode shares out as 2, 2, 1, giving 7, 11, 6. Levelled, 3, 8, 5 take 18 and lack 7 for 25: the
  // 3 first grows to 5, then both narrow columns share the other 5 and end at 8 and 7. Around a
  // hidden column 4, 0, 4 take 9, as only one separator counts, and the missing 3 goes out as 2
  // and 1.
  const WidenCase cases[] = {
      {"enough room", {5, 5}, {{0, 2, 11}}, true, {5, 5}},
      {"compact: evenly from the lowest index", {5, 9, 5}, {{0, 3, 26}}, true, {7, 11, 6}},
      {"levelled: narrowest first", {3, 8, 5}, {{0, 3, 25}}, false, {8, 8, 7}},
      {"fixed columns keep their width",
       {3, 3, 3},
       {{0, 3, 15}},
       true,
       {3, 7, 3},
       {true, false, true}},
      {"hidden columns take nothing and add no separator",
       {4, 0, 4},
       {{0, 3, 12}},
       true,
       {6, 0, 5}},
      {"narrow merges first", {2, 2, 2}, {{0, 3, 10}, {0, 2, 9}}, true, {4, 4, 2}},
      {"all columns fixed", {2, 2}, {{0, 2, 20}}, true, {2, 2}, {true, true}},
      {"a merge past the last column", {2, 2}, {{1, 4, 6}}, true, {2, 6}},
  };
  for (const WidenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Copied because WidenForSpans changes the widths in place and the cases are const.
    std::vector<int> widths = c.widths;
    WidenForSpans(widths, c.needs, 1, c.compact, c.fixed);
    EXPECT_EQ(widths, c.want);
  }
}

}  // namespace
}  // namespace moravel::table::internal
