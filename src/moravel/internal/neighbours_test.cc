/*
 * Checks which line is found next to a drawn line and which line a section ends on, using a small
 * table built by hand. The fixture fills a render context and a merge context directly, and Drawn
 * joins them into the Sections that the functions read. Adjacent and the `last` lambda turn
 * results into short strings, so that the tables of cases can state texts, widths and line indexes
 * together. Some tests change the fixture's lines first, to reach rows without lines and missing
 * sections.
 */
#include "moravel/internal/neighbours.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/config.h"
#include "moravel/internal/merge.h"
#include "moravel/internal/render_context.h"

namespace moravel::table::internal {
namespace {

using renderer::CellMap;

// The lines around a drawn line, on a hand-made context.
class NeighboursTest : public ::testing::Test {
 protected:
  // The three sections use different widths, 1 to 3, 4 to 6 and 7 to 9, so a width in a result
  // tells which layout it came from. The second header line has one text for three columns, to
  // show that short lines are filled out, and row 1 has no lines, to show where a search ends.
  NeighboursTest() {
    ctx_.numCols = 3;
    ctx_.headerLines = {{"H0", "H1", "H2"}, {"h0"}};
    ctx_.rowLines = {{{"a0", "a1", "a2"}, {"b0"}}, {}, {{"c0", "c1", "c2"}}};
    ctx_.footerLines = {{"F0", "F1", "F2"}};
    ctx_.layout.header = {{0, 1}, {1, 2}, {2, 3}};
    ctx_.layout.row = {{0, 4}, {1, 5}, {2, 6}};
    ctx_.layout.footer = {{0, 7}, {1, 8}, {2, 9}};
    // Row 2 ends a vertical merge in column 1.
    MergeScanner scan({.mode = kMergeVertical, .num_cols = 2});
    const VisualLines rows[] = {{{"p", "q"}}, {{"r", "s"}}, {{"t", "s"}}};
    for (const VisualLines& row : rows) scan.AddRow(row);
    mctx_.rows = std::move(scan).Finish();
  }

  // Returns "<data>/<width>" of every cell, "-" when there is no line.
  std::string Adjacent(Position position, int row, int line, int direction) {
    lineContext lc{.position = position, .rowIdx = row, .lineIdx = line};
    CellMap out{{7, {}}};  // stale content must go
    if (!buildAdjacentCells(Drawn(), lc, direction, out)) {
      EXPECT_TRUE(out.Empty());
      return "-";
    }
    std::string s;
    for (const auto& [i, cell] : out) {
      s.append(cell.Data).append("/").append(std::to_string(cell.Width)).append(" ");
    }
    return s;
  }

  // What a drawing call sees: every row of the fixture.
  Sections Drawn() const { return Sections{ctx_, mctx_, ctx_.rowLines, mctx_.rows}; }
  // Drawn is called anew for each lookup, so a test may change these members between lookups.
  renderContext ctx_;
  mergeContext mctx_;
};

TEST_F(NeighboursTest, AdjacentLines) {
  struct Case {
    const char* name;
    Position position;
    int row, line, direction;
    std::string want;
  };
  // clang-format off
  const Case cases[] = {
      {"row: line above in the same row", Position::kRow, 0, 1, -1, "a0/4 a1/5 a2/6 "},
      {"row: first row looks into the header", Position::kRow, 0, 0, -1, "h0/1 /2 /3 "},
      {"row: line below in the same row", Position::kRow, 0, 0, +1, "b0/4 /5 /6 "},
      {"row: a row without lines has nothing above it", Position::kRow, 2, 0, -1, "-"},
      {"row: below a row comes the next row's first line", Position::kRow, 1, -1, +1,
       "c0/4 c1/5 c2/6 "},
      {"row: below the last row comes the footer", Position::kRow, 2, 0, +1, "F0/7 F1/8 F2/9 "},
      {"row: an empty next row is passed over for the footer", Position::kRow, 0, 1, +1,
       "F0/7 F1/8 F2/9 "},
      {"row: top padding line looks at its own row below", Position::kRow, 0, -1, +1,
       "a0/4 a1/5 a2/6 "},
      {"row: index outside the rows", Position::kRow, 5, 0, -1, "-"},
      {"row: beyond the lines there is nothing above", Position::kRow, 0, 3, -1, "-"},
      {"header: line above", Position::kHeader, 0, 1, -1, "H0/1 H1/2 H2/3 "},
      {"header: nothing above the first line", Position::kHeader, 0, 0, -1, "-"},
      {"header: first row below the last line", Position::kHeader, 0, 1, +1, "a0/4 a1/5 a2/6 "},
      {"footer: last row above", Position::kFooter, 0, 0, -1, "c0/4 c1/5 c2/6 "},
      {"footer: nothing below the last line", Position::kFooter, 0, 0, +1, "-"},
      {"footer: top padding line sees the footer below", Position::kFooter, 0, -1, +1,
       "F0/7 F1/8 F2/9 "},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Adjacent(c.position, c.row, c.line, c.direction), c.want);
  }
}

TEST_F(NeighboursTest, AdjacentLinesCarryTheirOwnMerges) {
  // Row 1 is empty, so the step from -1 to 0 leaves it and finds the first line of row 2, where
  // the merge in column 1 ends.
  lineContext lc{.position = Position::kRow, .rowIdx = 1, .lineIdx = -1};
  CellMap out;
  ASSERT_TRUE(buildAdjacentCells(Drawn(), lc, +1, out));
  EXPECT_TRUE(out.Get(1).Merge.Vertical.Present);
  EXPECT_FALSE(out.Get(0).Merge.Vertical.Present);
}

TEST_F(NeighboursTest, FooterAboveNeedsLinesInTheLastRow) {
  // Row 0 still has lines here, but the footer looks only at the last row, which is empty.
  ctx_.rowLines = {{{"a0", "a1", "a2"}, {"b0"}}, {}, {}};
  EXPECT_EQ(Adjacent(Position::kFooter, 0, 0, -1), "-");
  ctx_.rowLines.clear();
  EXPECT_EQ(Adjacent(Position::kFooter, 0, 0, -1), "h0/1 /2 /3 ");
  ctx_.headerLines.clear();
  EXPECT_EQ(Adjacent(Position::kFooter, 0, 0, -1), "-");
  // With header and rows both gone, a step down from the header's top padding line reaches the
  // footer directly.
  EXPECT_EQ(Adjacent(Position::kHeader, 0, -1, +1), "F0/7 F1/8 F2/9 ");
}

// The last line drawn for a section, which the line under it sees above:
// "<line index>:<texts, | between>".
TEST_F(NeighboursTest, LastLineOfASection) {
  // Row 2 now ends in a blank line, which TrimLine decides about, and its lines have two texts for
  // three columns.
  ctx_.rowLines = {{{"a0", "a1", "a2"}, {"b0"}}, {}, {{"c0", "c1"}, {"", ""}}};
  auto last = [&](const Config& config, Position position, int row) {
    lineContext lc;
    std::vector<std::string> pad_texts;
    LastLine(Drawn(), ResolveSettings(config, ctx_.numCols), position, row, lc, pad_texts);
    EXPECT_EQ(lc.location, Location::kEnd);
    std::string s = std::to_string(lc.lineIdx) + ":";
    // The texts are copied while `pad_texts` is alive, since a padding line only views them.
    for (std::string_view text : lc.line) s.append(text).append("|");
    return s;
  };
  Config plain;
  plain.Behavior.TrimLine = kOff;
  Config trimmed = plain;
  trimmed.Behavior.TrimLine = kOn;
  Config padded = plain;
  // Each padding text fills its column: at widths 4, 5 and 6 the bottom line reads "____",
  // "_____", "______". Row 0 has 2 lines, so that line has index 2.
  padded.Row.Padding.Global = Padding{.Top = ".", .Bottom = "_"};
  Config top_only = plain;
  top_only.Row.Padding.Global = Padding{.Top = "."};
  struct Case {
    const char* name;
    const Config& config;
    Position position;
    int row;
    std::string want;
  };
  const Case cases[] = {
      {"a row's last line, filled out to the columns", plain, Position::kRow, 0, "1:b0|||"},
      {"a blank last line is still drawn without TrimLine", plain, Position::kRow, 2, "1:|||"},
      {"a blank last line is passed over with TrimLine", trimmed, Position::kRow, 2, "0:c0|c1||"},
      {"the bottom padding line comes last", padded, Position::kRow, 0, "2:____|_____|______|"},
      {"a row without lines ends on its top padding", top_only, Position::kRow, 1,
       "-1:....|.....|......|"},
      {"a row without lines or padding gives empty cells", plain, Position::kRow, 1, "-1:|||"},
      {"the header's last line", plain, Position::kHeader, 0, "1:h0|||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(last(c.config, c.position, c.row), c.want);
  }

  lineContext lc;
  LastLineAboveFooter(Drawn(), lc);
  EXPECT_EQ(lc.position, Position::kRow);
  EXPECT_EQ(lc.rowIdx, 2);
  EXPECT_EQ(lc.lineIdx, 1);
  // Without rows the same cursor moves to the header, and its line is replaced by "h0" filled out
  // to three cells.
  ctx_.rowLines.clear();
  LastLineAboveFooter(Drawn(), lc);
  EXPECT_EQ(lc.position, Position::kHeader);
  EXPECT_EQ(lc.lineIdx, 1);
  EXPECT_EQ(lc.line, (CellLine{"h0", "", ""}));
}

}  // namespace
}  // namespace moravel::table::internal
