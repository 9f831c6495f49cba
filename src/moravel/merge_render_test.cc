// What merged cells and captions draw: goldens of every merge mode on one
// fixture, and of the shapes users build with them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/caption.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"
#include "moravel/text/width.h"
#include "testing/render_test_support.h"

namespace moravel::table {
namespace {

using base::StringWriter;
using renderer::Rendition;

// Glyph styles for NewSymbols. The long case list in the first test writes the same values as bare
// numbers, 1 for ASCII and 4 for double lines, so a change here must be made there too.
constexpr int kAscii = 1;
constexpr int kLight = 2;
constexpr int kDouble = 4;

// Draws the table `fill` builds under `config`, in glyph style `style`, with
// or without separator lines between rows.
std::string Draw(const Config& config, int style, bool row_lines,
                 const std::function<void(Table&)>& fill, std::vector<Option> more = {}) {
  // Declared ahead of the sink and the table so that it outlives both: the sink writes into it
  // while the table renders.
  std::string out;
  StringWriter sink(out);
  Rendition r{.Symbols = renderer::NewSymbols(style)};
  // Lines between rows are a setting of the renderer, not of Config, so a test can draw one Config
  // both ways and compare.
  r.Settings.Separators.BetweenRows = row_lines ? kOn : kOff;
  auto table = NewTable(sink, WithRenderer(renderer::NewBlueprint(r)), WithConfig(config));
  // Applied on top of the renderer and config and ahead of `fill`, so an option such as a caption
  // is set before the first row arrives.
  table->Options(std::span<const Option>(more));
  fill(*table);
  // Render returns a value that tests false on success. EXPECT rather than ASSERT, because a fatal
  // assertion needs a function returning void and this one returns the drawing; after a failure
  // the caller still compares whatever was written.
  EXPECT_FALSE(table->Render());
  return out;
}

// Two months of a report grouped by region and city, chosen so that every
// mode merges something else: vertical merging runs "Bergen" and January's
// "7" across the region boundary, hierarchical merging does not; "n/a" and
// "7" repeat across the months of one row, and the horizontal merge of "7"
// keeps January's "7" out of a vertical run.
void Months(Table& t) {
  t.Header("Region", "City", "Jan", "Feb");
  t.Append("North", "Oslo", "10", "12");
  t.Append("North", "Oslo", "n/a", "n/a");
  t.Append("North", "Bergen", "7", "7");
  // The row that tells the modes apart: Bergen and January's 7 repeat the row above while the
  // region changes. Vertical merging blanks both, hierarchical merging draws both again, and
  // February's 9 differs from the 7 above it in every mode.
  t.Append("South", "Bergen", "7", "9");
}

// One golden: a merge mode drawn over the Months rows in one glyph style, with or without lines
// between rows.
struct ModeCase {
  const char* name;
  // A set of bits, as the case names show: 1 vertical, 2 horizontal, 4 hierarchical, and 3 for the
  // first two together.
  int mode;
  bool row_lines;
  int style;
  // The whole drawing, one entry per line from the top border down. The views point at string
  // literals, so they stay valid for the whole test.
  std::vector<std::string_view> want;
};

// Draws four mode values with and without row lines, each in ASCII and in double lines, sixteen
// goldens in all. The ASCII drawings show which cells merge; the double ones also pin the joints,
// since ASCII has a single "+" where the box glyphs have a different shape for each set of arms.
TEST(MergeRenderTest, EachModeWithAndWithoutRowLines) {
  // How to read the lines between rows: a line is left out over a column whose cell continues. In
  // mode 1, between Bergen's two rows, Region gets a line, City and January stay blank, and
  // February gets one. In the horizontal modes the divider between January and February ends in
  // "╩" above a merged pair and starts again with "╦" below it; between two merged rows the line
  // runs through with no joint. The column widths stay the same in all cases, because no merged
  // text here needs more room than its columns have.
  const ModeCase cases[] = {
      {"vertical, no row lines, ascii",
       1,
       false,
       1,
       {
           "+--------+--------+-----+-----+",
           "| REGION |  CITY  | JAN | FEB |",
           "+--------+--------+-----+-----+",
           "| North  | Oslo   | 10  | 12  |",
           "|        |        | n/a | n/a |",
           "|        | Bergen | 7   | 7   |",
           "| South  |        |     | 9   |",
           "+--------+--------+-----+-----+",
       }},
      {"vertical, no row lines, double",
       1,
       false,
       4,
       {
           "╔════════╦════════╦═════╦═════╗",
           "║ REGION ║  CITY  ║ JAN ║ FEB ║",
           "╠════════╬════════╬═════╬═════╣",
           "║ North  ║ Oslo   ║ 10  ║ 12  ║",
           "║        ║        ║ n/a ║ n/a ║",
           "║        ║ Bergen ║ 7   ║ 7   ║",
           "║ South  ║        ║     ║ 9   ║",
           "╚════════╩════════╩═════╩═════╝",
       }},
      {"vertical, row lines, ascii",
       1,
       true,
       1,
       {
           "+--------+--------+-----+-----+",
           "| REGION |  CITY  | JAN | FEB |",
           "+--------+--------+-----+-----+",
           "| North  | Oslo   | 10  | 12  |",
           "|        |        +-----+-----+",
           "|        |        | n/a | n/a |",
           "|        +--------+-----+-----+",
           "|        | Bergen | 7   | 7   |",
           "+--------+        |     +-----+",
           "| South  |        |     | 9   |",
           "+--------+--------+-----+-----+",
       }},
      {"vertical, row lines, double",
       1,
       true,
       4,
       {
           "╔════════╦════════╦═════╦═════╗",
           "║ REGION ║  CITY  ║ JAN ║ FEB ║",
           "╠════════╬════════╬═════╬═════╣",
           "║ North  ║ Oslo   ║ 10  ║ 12  ║",
           "║        ║        ╠═════╬═════╣",
           "║        ║        ║ n/a ║ n/a ║",
           "║        ╠════════╬═════╬═════╣",
           "║        ║ Bergen ║ 7   ║ 7   ║",
           "╠════════╣        ║     ╠═════╣",
           "║ South  ║        ║     ║ 9   ║",
           "╚════════╩════════╩═════╩═════╝",
       }},
      {"horizontal, no row lines, ascii",
       2,
       false,
       1,
       {
           "+--------+--------+-----+-----+",
           "| REGION |  CITY  | JAN | FEB |",
           "+--------+--------+-----+-----+",
           "| North  | Oslo   | 10  | 12  |",
           "| North  | Oslo   | n/a       |",
           "| North  | Bergen | 7         |",
           "| South  | Bergen | 7   | 9   |",
           "+--------+--------+-----+-----+",
       }},
      {"horizontal, no row lines, double",
       2,
       false,
       4,
       {
           "╔════════╦════════╦═════╦═════╗",
           "║ REGION ║  CITY  ║ JAN ║ FEB ║",
           "╠════════╬════════╬═════╬═════╣",
           "║ North  ║ Oslo   ║ 10  ║ 12  ║",
           "║ North  ║ Oslo   ║ n/a       ║",
           "║ North  ║ Bergen ║ 7         ║",
           "║ South  ║ Bergen ║ 7   ║ 9   ║",
           "╚════════╩════════╩═════╩═════╝",
       }},
      {"horizontal, row lines, ascii",
       2,
       true,
       1,
       {
           "+--------+--------+-----+-----+",
           "| REGION |  CITY  | JAN | FEB |",
           "+--------+--------+-----+-----+",
           "| North  | Oslo   | 10  | 12  |",
           "+--------+--------+-----+-----+",
           "| North  | Oslo   | n/a       |",
           "+--------+--------+-----------+",
           "| North  | Bergen | 7         |",
           "+--------+--------+-----+-----+",
           "| South  | Bergen | 7   | 9   |",
           "+--------+--------+-----+-----+",
       }},
      {"horizontal, row lines, double",
       2,
       true,
       4,
       {
           "╔════════╦════════╦═════╦═════╗",
           "║ REGION ║  CITY  ║ JAN ║ FEB ║",
           "╠════════╬════════╬═════╬═════╣",
           "║ North  ║ Oslo   ║ 10  ║ 12  ║",
           "╠════════╬════════╬═════╩═════╣",
           "║ North  ║ Oslo   ║ n/a       ║",
           "╠════════╬════════╬═══════════╣",
           "║ North  ║ Bergen ║ 7         ║",
           "╠════════╬════════╬═════╦═════╣",
           "║ South  ║ Bergen ║ 7   ║ 9   ║",
           "╚════════╩════════╩═════╩═════╝",
       }},
      {"vertical and horizontal, no row lines, ascii",
       3,
       false,
       1,
       {
           "+--------+--------+-----+-----+",
           "| REGION |  CITY  | JAN | FEB |",
           "+--------+--------+-----+-----+",
           "| North  | Oslo   | 10  | 12  |",
           "|        |        | n/a       |",
           "|        | Bergen | 7         |",
           "| South  |        | 7   | 9   |",
           "+--------+--------+-----+-----+",
       }},
      {"vertical and horizontal, no row lines, double",
       3,
       false,
       4,
       {
           "╔════════╦════════╦═════╦═════╗",
           "║ REGION ║  CITY  ║ JAN ║ FEB ║",
           "╠════════╬════════╬═════╬═════╣",
           "║ North  ║ Oslo   ║ 10  ║ 12  ║",
           "║        ║        ║ n/a       ║",
           "║        ║ Bergen ║ 7         ║",
           "║ South  ║        ║ 7   ║ 9   ║",
           "╚════════╩════════╩═════╩═════╝",
       }},
      {"vertical and horizontal, row lines, ascii",
       3,
       true,
       1,
       {
           "+--------+--------+-----+-----+",
           "| REGION |  CITY  | JAN | FEB |",
           "+--------+--------+-----+-----+",
           "| North  | Oslo   | 10  | 12  |",
           "|        |        +-----+-----+",
           "|        |        | n/a       |",
           "|        +--------+-----------+",
           "|        | Bergen | 7         |",
           "+--------+        +-----+-----+",
           "| South  |        | 7   | 9   |",
           "+--------+--------+-----+-----+",
       }},
      {"vertical and horizontal, row lines, double",
       3,
       true,
       4,
       {
           "╔════════╦════════╦═════╦═════╗",
           "║ REGION ║  CITY  ║ JAN ║ FEB ║",
           "╠════════╬════════╬═════╬═════╣",
           "║ North  ║ Oslo   ║ 10  ║ 12  ║",
           "║        ║        ╠═════╩═════╣",
           "║        ║        ║ n/a       ║",
           "║        ╠════════╬═══════════╣",
           "║        ║ Bergen ║ 7         ║",
           "╠════════╣        ╠═════╦═════╣",
           "║ South  ║        ║ 7   ║ 9   ║",
           "╚════════╩════════╩═════╩═════╝",
       }},
      {"hierarchical, no row lines, ascii",
       4,
       false,
       1,
       {
           "+--------+--------+-----+-----+",
           "| REGION |  CITY  | JAN | FEB |",
           "+--------+--------+-----+-----+",
           "| North  | Oslo   | 10  | 12  |",
           "|        |        | n/a | n/a |",
           "|        | Bergen | 7   | 7   |",
           "| South  | Bergen | 7   | 9   |",
           "+--------+--------+-----+-----+",
       }},
      {"hierarchical, no row lines, double",
       4,
       false,
       4,
       {
           "╔════════╦════════╦═════╦═════╗",
           "║ REGION ║  CITY  ║ JAN ║ FEB ║",
           "╠════════╬════════╬═════╬═════╣",
           "║ North  ║ Oslo   ║ 10  ║ 12  ║",
           "║        ║        ║ n/a ║ n/a ║",
           "║        ║ Bergen ║ 7   ║ 7   ║",
           "║ South  ║ Bergen ║ 7   ║ 9   ║",
           "╚════════╩════════╩═════╩═════╝",
       }},
      {"hierarchical, row lines, ascii",
       4,
       true,
       1,
       {
           "+--------+--------+-----+-----+",
           "| REGION |  CITY  | JAN | FEB |",
           "+--------+--------+-----+-----+",
           "| North  | Oslo   | 10  | 12  |",
           "|        |        +-----+-----+",
           "|        |        | n/a | n/a |",
           "|        +--------+-----+-----+",
           "|        | Bergen | 7   | 7   |",
           "+--------+--------+-----+-----+",
           "| South  | Bergen | 7   | 9   |",
           "+--------+--------+-----+-----+",
       }},
      {"hierarchical, row lines, double",
       4,
       true,
       4,
       {
           "╔════════╦════════╦═════╦═════╗",
           "║ REGION ║  CITY  ║ JAN ║ FEB ║",
           "╠════════╬════════╬═════╬═════╣",
           "║ North  ║ Oslo   ║ 10  ║ 12  ║",
           "║        ║        ╠═════╬═════╣",
           "║        ║        ║ n/a ║ n/a ║",
           "║        ╠════════╬═════╬═════╣",
           "║        ║ Bergen ║ 7   ║ 7   ║",
           "╠════════╬════════╬═════╬═════╣",
           "║ South  ║ Bergen ║ 7   ║ 9   ║",
           "╚════════╩════════╩═════╩═════╝",
       }},
  };
  for (const ModeCase& c : cases) {
    // Names the case in a failure message, since all sixteen fail at the same source line.
    SCOPED_TRACE(c.name);
    ExpectDrawn(Draw(Config{.Row = {.Merging = {.Mode = c.mode}}}, c.style, c.row_lines, Months),
                c.want);
  }
}

// Hierarchical merging wins when the vertical bit is set with it. The Months rows make the check a
// real one: plain vertical merging would leave South's Bergen and 7 blank, so a drawing that
// followed the vertical bit could not equal the hierarchical one.
TEST(MergeRenderTest, VerticalWithHierarchicalDrawsTheHierarchy) {
  for (int style : {kAscii, kDouble}) {
    for (bool row_lines : {false, true}) {
      SCOPED_TRACE(testing::Message() << "style " << style << ", row lines " << row_lines);
      const auto draw = [&](const Config& config) {
        return Draw(config, style, row_lines, Months);
      };
      // The reference drawing for this style and row line setting. It is not compared with a
      // golden here; the test above already pins it for these same four combinations.
      const std::string hierarchical =
          draw(Config{.Row = {.Merging = {.Mode = kMergeHierarchical}}});
      EXPECT_EQ(draw(Config{.Row = {.Merging = {.Mode = kMergeVertical | kMergeHierarchical}}}),
                hierarchical);
      // The older field sets the mode as well.
      EXPECT_EQ(draw(Config{.Row = {.Formatting = {.MergeMode = kMergeHierarchical}}}),
                hierarchical);
    }
  }
}

// Without equal neighbours nothing merges: multi-line and short rows draw
// as they do with merging off.
TEST(MergeRenderTest, ModesWithoutEqualCellsChangeNothing) {
  // Covers a cell of one line beside one of three, and a row that fills one column out of three.
  // The cells that "only" leaves out, b and c, sit side by side with nothing in them and must not
  // count as equal neighbours: the horizontal modes have to draw the row as if merging were off.
  const auto fill = [](Table& t) {
    t.Header("a", "b", "c");
    t.Append("1\n2", "x", "y\nz\nw");
    t.Append("only");
    t.Append("p", "q", "r");
  };
  // Drawn with row lines, so that a wrongly merged pair would show as a gap in a line as well as a
  // missing text.
  const std::string plain = Draw(Config{}, kAscii, true, fill);
  // 1 to 7 are all the combinations of the three mode bits except none at all, for example 5 for
  // vertical with hierarchical and 7 for all three.
  for (int mode = 1; mode <= 7; ++mode) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(Draw(Config{.Row = {.Merging = {.Mode = mode}}}, kAscii, true, fill), plain);
  }
}

// In a hierarchical merge a cell joins the one above only if the cells to its left join as well.
// The rows repeat a value across a group boundary three times, and in each place the value has to
// be drawn again.
TEST(MergeRenderTest, GroupedReportNestsRegionCityAndSales) {
  const auto report = [](Table& t) {
    t.Header("Region", "City", "Sales");
    t.Append("North", "Oslo", "10");
    t.Append("North", "Oslo", "12");
    // 12 repeats the sales above it, but the city has changed from Oslo to Bergen, so it starts a
    // new cell.
    t.Append("North", "Bergen", "12");
    // Bergen repeats the city above it under a new region. The line over this row therefore runs
    // across all three columns.
    t.Append("South", "Bergen", "7");
    t.Append("South", "Bergen", "9");
    // 9 repeats across the change from Bergen to Rome and is drawn again, while South goes on from
    // the row above and stays blank.
    t.Append("South", "Rome", "9");
  };
  ExpectDrawn(Draw(Config{.Row = {.Merging = {.Mode = kMergeHierarchical}}}, kLight, true, report),
              {
                  "┌────────┬────────┬───────┐",
                  "│ REGION │  CITY  │ SALES │",
                  "├────────┼────────┼───────┤",
                  "│ North  │ Oslo   │ 10    │",
                  "│        │        ├───────┤",
                  "│        │        │ 12    │",
                  "│        ├────────┼───────┤",
                  "│        │ Bergen │ 12    │",
                  "├────────┼────────┼───────┤",
                  "│ South  │ Bergen │ 7     │",
                  "│        │        ├───────┤",
                  "│        │        │ 9     │",
                  "│        ├────────┼───────┤",
                  "│        │ Rome   │ 9     │",
                  "└────────┴────────┴───────┘",
              });
}

TEST(MergeRenderTest, HeaderGroupTitle) {
  // Merging is set for the header alone. "PRICE" is centered over both price columns and the
  // divider between them: 6 + 1 + 6 is 13 cells, which leaves 4 on either side of the 5 letters.
  // The top border has no joint inside that span, and the line under the header opens the divider
  // with "╦".
  ExpectDrawn(Draw(Config{.Header = {.Merging = {.Mode = kMergeHorizontal}}}, kDouble, false,
                   [](Table& t) {
                     t.Header("Item", "Price", "Price", "Stock");
                     t.Append("Apple", "1.20", "1.10", "5");
                     t.Append("Pear", "0.90", "0.95", "12");
                   }),
              {
                  "╔═══════╦═════════════╦═══════╗",
                  "║ ITEM  ║    PRICE    ║ STOCK ║",
                  "╠═══════╬══════╦══════╬═══════╣",
                  "║ Apple ║ 1.20 ║ 1.10 ║ 5     ║",
                  "║ Pear  ║ 0.90 ║ 0.95 ║ 12    ║",
                  "╚═══════╩══════╩══════╩═══════╝",
              });
}

TEST(MergeRenderTest, FooterTotalAcrossTheFirstColumns) {
  // The two "Total" cells become one, 8 + 1 + 6 = 15 cells wide, with the text at its right end as
  // the footer draws its other cell. The column divider closes with "┴" in the line above the
  // footer, so the bottom border has no joint there.
  ExpectDrawn(Draw(Config{.Footer = {.Merging = {.Mode = kMergeHorizontal}}}, kLight, false,
                   [](Table& t) {
                     t.Header("Region", "City", "Sales");
                     t.Append("North", "Oslo", "10");
                     t.Append("South", "Rome", "20");
                     t.Footer("Total", "Total", "30");
                   }),
              {
                  "┌────────┬──────┬───────┐",
                  "│ REGION │ CITY │ SALES │",
                  "├────────┼──────┼───────┤",
                  "│ North  │ Oslo │ 10    │",
                  "│ South  │ Rome │ 20    │",
                  "├────────┴──────┼───────┤",
                  "│         Total │    30 │",
                  "└───────────────┴───────┘",
              });
}

// Fixed widths hold under a merged text: the merged cells need their room
// over the columns they span, not in each column. Column 0 still widens for
// "North", its own cell; column 1 keeps its 6.
TEST(MergeRenderTest, FixedWidthsHoldUnderAMergedTotal) {
  // The widths count the blank on either side of a text, so 6 leaves 4 cells. "Oslo" just fits,
  // "North" breaks into "Nort" and "h", and the header is cut to "RE…" instead of being broken.
  // The merged footer cell has 6 + 1 + 6 = 13 cells and draws its text on two lines, without
  // changing either column.
  ExpectDrawn(Draw(Config{.Footer = {.Merging = {.Mode = kMergeHorizontal}},
                          .Widths = {.PerColumn = {{0, 6}, {1, 6}, {2, 7}}}},
                   kLight, false,
                   [](Table& t) {
                     t.Header("Region", "City", "Sales");
                     t.Append("North", "Oslo", "10");
                     t.Footer("Grand Total", "Grand Total", "30");
                   }),
              {
                  "┌──────┬──────┬───────┐",
                  "│ RE…  │ CITY │ SALES │",
                  "├──────┼──────┼───────┤",
                  "│ Nort │ Oslo │ 10    │",
                  "│ h    │      │       │",
                  "├──────┴──────┼───────┤",
                  "│       Grand │    30 │",
                  "│       Total │       │",
                  "└─────────────┴───────┘",
              });
}

// A merged text wider than its columns widens them by the shortfall: evenly
// from the lowest index with Compact.Merge on, narrowest column first without.
TEST(MergeRenderTest, WideMergedTextWidensItsColumns) {
  // The merged text is six characters of two cells each, 12 cells, or 14 with its padding. On
  // their own the two columns need 3 (for "1") and 7 (for "12345"), which with the divider makes
  // 11, so 3 cells are missing. Column c takes no part in the merge and keeps its width.
  const auto fill = [](Table& t) {
    t.Header("a", "b", "c");
    t.Append("季度销售合计", "季度销售合计", "x");
    t.Append("1", "12345", "y");
  };
  // The 3 missing cells are dealt out in turn from column 0: it gets two and column 1 gets one, so
  // 3 and 7 become 5 and 8.
  ExpectDrawn(Draw(Config{.Row = {.Merging = {.Mode = kMergeHorizontal}},
                          .Behavior = {.Compact = {.Merge = kOn}}},
                   kLight, false, fill),
              {
                  "┌─────┬────────┬───┐",
                  "│  A  │   B    │ C │",
                  "├─────┴────────┼───┤",
                  "│ 季度销售合计 │ x │",
                  "│ 1   │ 12345  │ y │",
                  "└─────┴────────┴───┘",
              });
  // Without the setting each missing cell goes to the column that is narrowest at that moment.
  // Column 0 grows from 3 to 6 and is still below 7, so it takes all three and column 1 is
  // unchanged.
  ExpectDrawn(Draw(Config{.Row = {.Merging = {.Mode = kMergeHorizontal}}}, kLight, false, fill),
              {
                  "┌──────┬───────┬───┐",
                  "│  A   │   B   │ C │",
                  "├──────┴───────┼───┤",
                  "│ 季度销售合计 │ x │",
                  "│ 1    │ 12345 │ y │",
                  "└──────┴───────┴───┘",
              });
}

// A wrapped text merges as a whole; the rows it continues into draw it blank
// and drop the lines left empty.
TEST(MergeRenderTest, WrappedTextMergesWhole) {
  // The limit of 10 includes the padding and leaves 8 cells for text. "the quick" needs 9, so
  // every word gets its own line, and the column then shrinks to the longest word, 5 + 2 = 7.
  ExpectDrawn(
      Draw(Config{.Row = {.ColMaxWidths = {.Global = 10}, .Merging = {.Mode = kMergeVertical}}},
           kAscii, true,
           [](Table& t) {
             t.Header("Note", "Day");
             t.Append("the quick brown fox", "Mon");
             // The same note again: it merges with the one above as a full text, not line by line.
             // Its four lines would all be blank, so the row is drawn with the single line that
             // "Tue" needs.
             t.Append("the quick brown fox", "Tue");
             t.Append("jumps", "Tue");
           }),
      {
          "+-------+-----+",
          "| NOTE  | DAY |",
          "+-------+-----+",
          "| the   | Mon |",
          "| quick |     |",
          "| brown |     |",
          "| fox   |     |",
          "|       +-----+",
          "|       | Tue |",
          "+-------+     |",
          "| jumps |     |",
          "+-------+-----+",
      });
}

// A hidden column lies inside a horizontal merge of its neighbours.
TEST(MergeRenderTest, HiddenColumnInsideAMerge) {
  // Note has a header but no text in any row, which is enough for AutoHide to drop it. EUR then
  // merges from Code to Name across the hidden column, into 6 + 1 + 18 = 25 cells. The same table
  // also merges USD downwards, so the divider that closes over the EUR row has to open again below
  // it.
  ExpectDrawn(Draw(Config{.Row = {.Merging = {.Mode = kMergeVertical | kMergeHorizontal}},
                          .Behavior = {.AutoHide = kOn}},
                   kLight, true,
                   [](Table& t) {
                     t.Header("Code", "Note", "Name");
                     t.Append("EUR", "", "EUR");
                     t.Append("USD", "", "US dollar");
                     t.Append("USD", "", "US dollar (cash)");
                   }),
              {
                  "┌──────┬──────────────────┐",
                  "│ CODE │       NAME       │",
                  "├──────┴──────────────────┤",
                  "│ EUR                     │",
                  "├──────┬──────────────────┤",
                  "│ USD  │ US dollar        │",
                  "│      ├──────────────────┤",
                  "│      │ US dollar (cash) │",
                  "└──────┴──────────────────┘",
              });
}

// A caption and the complete output expected with it, the table's own lines included.
struct CaptionCase {
  const char* name;
  Caption caption;
  std::vector<std::string_view> want;
};

// The table is 16 cells wide and the caption, at 31, has to wrap. The lines are evened out:
// filling each as far as it goes would give "Quotes of the", "day, as" and "published", where the
// goldens have 9, 11 and 9 cells.
TEST(CaptionRenderTest, AboveOrBelowEachAlignmentWrapped) {
  const std::vector<std::string_view> table = {
      "+------+-------+", "| CODE | PRICE |", "+------+-------+",
      "| USD  | 7.10  |", "+------+-------+",
  };
  const std::string text = "Quotes of the day, as published";
  const std::vector<std::string_view> left = {
      "Quotes of",
      "the day, as",
      "published",
  };
  // The blanks on the left are half of what is free, rounded down: 16 - 9 = 7 gives 3, and 16 - 11
  // = 5 gives 2. No blanks follow the text.
  const std::vector<std::string_view> center = {
      "   Quotes of",
      "  the day, as",
      "   published",
  };
  // Every line ends at the table's right edge: 7 + 9 and 5 + 11 are both 16.
  const std::vector<std::string_view> right = {
      "       Quotes of",
      "     the day, as",
      "       published",
  };
  // Takes the caption by value because it appends the table's lines to it; the shared `left`,
  // `center` and `right` must stay as they are for the bottom cases.
  const auto above = [&](std::vector<std::string_view> caption) {
    caption.insert(caption.end(), table.begin(), table.end());
    return caption;
  };
  const auto below = [&](const std::vector<std::string_view>& caption) {
    std::vector<std::string_view> lines = table;
    lines.insert(lines.end(), caption.begin(), caption.end());
    return lines;
  };
  // The case with its own width shows that Width governs the wrapping and not the placing. At 20
  // the first line holds 18 cells, more than the table's 16, and starts at the left edge; the
  // second, 12 cells long, gets 4 blanks to end at 16, not at 20. An empty text adds nothing, not
  // even a blank line.
  const CaptionCase cases[] = {
      {"top left",
       {
           .Text = text,
           .Spot = CaptionSpot::kTop,
           .Align = "left",
       },
       above(left)},
      {"top center",
       {
           .Text = text,
           .Spot = CaptionSpot::kTop,
           .Align = "center",
       },
       above(center)},
      {"top right",
       {
           .Text = text,
           .Spot = CaptionSpot::kTop,
           .Align = "right",
       },
       above(right)},
      {"bottom by default, left by default", {.Text = text}, below(left)},
      {"bottom center",
       {
           .Text = text,
           .Align = "center",
       },
       below(center)},
      {"bottom right",
       {
           .Text = text,
           .Align = "right",
       },
       below(right)},
      // A line wider than the table starts at its left edge.
      {"its own width, wider than the table",
       {.Text = text, .Align = "right", .Width = 20},
       below({
           "Quotes of the day,",
           "    as published",
       })},
      {"no text", {.Text = "", .Spot = CaptionSpot::kTop}, table},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string drawn = Draw(Config{}, kAscii, false,
                                   [](Table& t) {
                                     t.Header("Code", "Price");
                                     t.Append("USD", "7.10");
                                   },
                                   {WithCaption(c.caption)});
    // Compares the output as one string, so a stray blank at the end of a line or an extra line
    // fails too.
    EXPECT_EQ(drawn, Lines(c.want)) << drawn;
  }
}

// The caption is placed within the width the table's lines are drawn at,
// whichever of the outer borders and the column separators the renderer
// draws and whether a column is hidden: aligned right, it ends at the
// table's right edge, in a batch render and in a stream alike.
TEST(CaptionRenderTest, ARightAlignedCaptionEndsAtTheTablesEdge) {
  // Runs all 32 combinations of the five switches. Each changes the drawn width or the way it is
  // found, and a mistake in one may show only together with another.
  for (const State left : {kOn, kOff}) {
    for (const State right : {kOn, kOff}) {
      for (const State between : {kOn, kOff}) {
        for (const bool hidden : {false, true}) {
          for (const bool stream : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "left " << (left == kOn) << " right " << (right == kOn) << " between "
                         << (between == kOn) << " hidden " << hidden
                         << (stream ? " stream" : " batch"));
            Rendition r{.Borders = {.Left = left, .Right = right},
                        .Symbols = renderer::NewSymbols(kLight)};
            r.Settings.Separators.BetweenColumns = between;
            Config config;
            // A width of 0 hides the column. The caption must then leave out both the column and
            // the divider that went with it.
            if (hidden) config.Widths.PerColumn.Slot(1) = 0;
            config.Stream.Enable = stream;
            std::string out;
            StringWriter sink(out);
            auto t =
                NewTable(sink, WithRenderer(renderer::NewBlueprint(r)), WithConfig(config),
                         WithCaption({.Text = "x", .Spot = CaptionSpot::kTop, .Align = "right"}));
            // A stream takes its header before Start and its rows after it, and ends with Close; a
            // batch table collects header and rows and draws them in Render.
            t->Header("Code", "Name", "Price");
            if (stream) {
              ASSERT_FALSE(t->Start());
            }
            ASSERT_FALSE(t->Append("USD", "dollar", "7.10"));
            ASSERT_FALSE(stream ? t->Close() : t->Render());

            std::vector<std::string_view> lines;
            // Splits the output into lines without their newlines. This counts on the output
            // ending with a newline, since `start` moves on to just past the one found. The lines
            // are views into `out`, which must not change while they are in use.
            for (std::size_t start = 0; start < out.size();) {
              const std::size_t nl = out.find('\n', start);
              lines.push_back(std::string_view(out).substr(start, nl - start));
              start = nl + 1;
            }
            // Fatal, because the checks below read the first line, and without table lines after
            // it there would be nothing to compare.
            ASSERT_GT(lines.size(), 2u);
            // The caption is one character, so everything before it on the line is the blanks that
            // placed it.
            EXPECT_EQ(lines.front().back(), 'x') << out;
            for (std::size_t k = 1; k < lines.size(); ++k) {
              EXPECT_EQ(text::Width(lines[k]), text::Width(lines.front())) << out;
            }
          }
        }
      }
    }
  }
}

TEST(CaptionRenderTest, AnEmptyTableHasNoCaption) {
  // With no header, rows or footer, Render still succeeds, which Draw checks, and writes nothing
  // at all: the caption does not appear on its own.
  EXPECT_EQ(Draw(Config{}, kAscii, false, [](Table&) {},
                 {WithCaption({
                     .Text = "nothing",
                 })}),
            "");
}

}  // namespace
}  // namespace moravel::table
