/*
 * Checks how a horizontal table line picks its glyphs and how the finished line is laid out. Cases
 * are described by a small `Where` record plus per-column merge flags, which `At`, `Flags` and
 * `LineOf` turn into a `Formatting`. Choices are then tested directly on a `Junction`, using a
 * glyph set whose distinct letters reveal the chosen slot, while complete lines go through a
 * Blueprint into a recording writer. A `Junction` only borrows its symbols and `Formatting`, so
 * the tests keep both in named locals for as long as it is used.
 */
#include "moravel/renderer/junction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/renderer/blueprint.h"

namespace moravel::table::renderer {
namespace {

// One-letter glyphs, each distinct, so the chosen slot shows in the output.
const Glyphs kProbe{.name = {"probe"},
                    .row = "-",
                    .column = "|",
                    .center = "x",
                    .corners = {"a", "b", "c", "d", "m", "f", "g", "h", "i"}};

// Keeps every `Write` as its own entry instead of joining them, so a test can check how many
// writes a line took as well as its bytes.
class RecordingWriter final : public base::Writer {
 public:
  bool Write(std::string_view bytes) override {
    // Stores a copy, because the view is only known to be valid during the call.
    writes.emplace_back(bytes);
    return true;
  }
  std::vector<std::string> writes;
};

// Draws one horizontal line and returns what was written (one write at most).
std::string DrawLine(const Rendition& r, const Formatting& f) {
  // `Line` takes no writer, so `Start` has to hand it over first. The result is read right after
  // `Line` with no closing call between, which means the text must have been written by the time
  // `Line` returns.
  auto bp = NewBlueprint(r);
  RecordingWriter w;
  bp->Start(w);
  bp->Line(f);
  EXPECT_LE(w.writes.size(), 1u);
  // No write at all becomes "", which is what the layout cases without columns or visible ends
  // expect.
  return w.writes.empty() ? std::string() : w.writes.front();
}

// The position in `states` is the column number, so {kSpan, kSpanEnd} marks columns 0 and 1. An
// empty vector gives a map without cells, which reads the same as unmerged columns.
CellMap Flags(std::vector<MergeState> states) {
  CellMap cells;
  for (int i = 0; i < static_cast<int>(states.size()); ++i) {
    cells.Set(i, CellContext{.Data = "x", .Merge = states[static_cast<std::size_t>(i)]});
  }
  return cells;
}

// A merge crosses a line only if it is present on both sides, has no End above and no Start below.
// The plain flag therefore passes from either side, a Start flag passes only from above and an End
// flag only from below.
const MergeState kClear{};
const MergeState kVertical{.Vertical = {.Present = true}};
const MergeState kVerticalStart{.Vertical = {.Present = true, .Start = true}};
const MergeState kVerticalEnd{.Vertical = {.Present = true, .End = true}};
const MergeState kHierarchical{.Hierarchical = {.Present = true}};
const MergeState kHierarchicalStart{.Hierarchical = {.Present = true, .Start = true}};
// Without End the merge runs on into the next column, so the junction to its right is affected.
// The choices under test read Present and End but not Span.
const MergeState kSpan{.Horizontal = {.Present = true, .Span = 2, .Start = true}};
const MergeState kSpanEnd{.Horizontal = {.Present = true, .End = true}};

// The fields that decide the kind of a line. `has_previous` matters only for a body line at kFirst
// and `has_footer` only for a body line at kEnd; elsewhere changing them leaves the kind as it is.
struct Where {
  Level level;
  Location location;
  Position position = Position::kRow;
  bool has_footer = false;
  bool has_previous = true;
};

// Builds a line over two columns of width 2, hence the two dashes on each side of the junction in
// "a--b--c". Only whether Previous is empty counts for the kind, so a single clear cell is enough
// to stand for a line above.
Formatting At(Where w, CellMap above = {}, CellMap below = {}) {
  return Formatting{.Row = {.Position = w.position,
                            .Location = w.location,
                            .Current = std::move(above),
                            .Previous = w.has_previous ? Flags({kClear}) : CellMap{},
                            .Next = std::move(below),
                            .Widths = {{0, 2}, {1, 2}}},
                    .Level = w.level,
                    .HasFooter = w.has_footer};
}

const Where kTop{Level::kHeader, Location::kFirst, Position::kHeader};
const Where kUnderHeader{Level::kBody, Location::kMiddle, Position::kHeader};
const Where kBetweenRows{Level::kBody, Location::kMiddle};
// The location must not be kEnd: the bottom border is tested before the footer separator, and a
// footer line at kEnd would become the bottom.
const Where kAboveFooter{Level::kFooter, Location::kMiddle, Position::kRow, true};
const Where kBottom{Level::kFooter, Location::kEnd};

// Several cases differ from a neighbour in one field, to pin down the condition that flips the
// kind. A first body line turns from middle to top when nothing precedes it, and a last one turns
// from bottom to middle when a footer follows.
TEST(Junction, LineKinds) {
  struct Case {
    const char* name;
    Where where;
    LineKind want;
    // clang-format off
  } cases[] = {
      {"top border", kTop, LineKind::kTop},
      {"top border of a table without header", {Level::kHeader, Location::kFirst}, LineKind::kTop},
      {"body, first, nothing above", {Level::kBody, Location::kFirst, Position::kRow, false, false},
       LineKind::kTop},
      {"body, first, a line above", {Level::kBody, Location::kFirst}, LineKind::kMiddle},
      {"under the header", kUnderHeader, LineKind::kMiddle},
      {"between rows", kBetweenRows, LineKind::kMiddle},
      {"above the footer", kAboveFooter, LineKind::kFooterSeparator},
      {"above the footer, header only",
       {Level::kFooter, Location::kMiddle, Position::kHeader, true}, LineKind::kFooterSeparator},
      {"footer level, footer position", {Level::kFooter, Location::kMiddle, Position::kFooter},
       LineKind::kMiddle},
      {"bottom border", kBottom, LineKind::kBottom},
      {"bottom border under a header", {Level::kFooter, Location::kEnd, Position::kHeader},
       LineKind::kBottom},
      {"body, end, no footer", {Level::kBody, Location::kEnd}, LineKind::kBottom},
      {"body, end, a footer follows", {Level::kBody, Location::kEnd, Position::kRow, true},
       LineKind::kMiddle},
  };
  // clang-format on
  GlyphSymbols probe(kProbe);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Formatting f = At(c.where);
    EXPECT_EQ(Junction(probe, f, 0, {}, {}, {}).Kind(), c.want);
  }
}

// Goes through the Blueprint, so it covers the drawing as well as the choice. The "x" in the
// middle lines shows that the crossing comes from `center`; the fifth corner, "m", must not
// appear.
TEST(Junction, GlyphsWithoutMerges) {
  const Rendition probe{.Symbols = std::make_shared<GlyphSymbols>(kProbe)};
  struct Case {
    const char* name;
    Where where;
    std::string_view want;
    // clang-format off
  } cases[] = {
      {"top border", kTop, "a--b--c\n"},
      {"under the header", kUnderHeader, "d--x--f\n"},
      {"between rows", kBetweenRows, "d--x--f\n"},
      {"above the footer", kAboveFooter, "d--x--f\n"},
      {"bottom border", kBottom, "g--h--i\n"},
      {"bottom of the body without footer", {Level::kBody, Location::kEnd}, "g--h--i\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DrawLine(probe, At(c.where)), c.want);
  }
}

// Covers the order of the checks. The ends look at top and bottom before passing merges, but a
// junction on a bottom line looks at passing merges first, so "passes in both" there gives "g" and
// "i" around "|". On a top line the segment still goes blank, since its choice ignores the kind.
TEST(Junction, MergeFlagRules) {
  GlyphSymbols probe(kProbe);
  struct Case {
    const char* name;
    Where where;
    // Flags by column, above and below the line. In "passes in the right column", column 1 has
    // kVertical above and kVerticalEnd below: neither stops the merge, so the right end is "|" and
    // the junction "f", while column 0 keeps its "-".
    std::vector<MergeState> above, below;
    // `segment0` is the segment of column 0 alone, and `junction` is the glyph between columns 0
    // and 1.
    std::string_view left, right, segment0, junction;
    // clang-format off
  } cases[] = {
      // Top lines look only at merges below.
      {"top: a horizontal merge below continues", kTop, {}, {kSpan, kSpanEnd}, "a", "c", "-", "-"},
      {"top: the merge ends in the left column", kTop, {}, {kSpanEnd, kClear}, "a", "c", "-", "b"},
      {"top: the ends and junctions ignore vertical merges", kTop, {kVertical, kVertical},
       {kVertical, kVertical}, "a", "c", "", "b"},
      // Middle lines.
      {"middle: vertical merge passes in both", kBetweenRows, {kVerticalStart, kVerticalStart},
       {kVertical, kVertical}, "|", "|", "", "|"},
      {"middle: passes in the left column", kBetweenRows, {kVertical, kClear},
       {kVertical, kClear}, "|", "f", "", "d"},
      {"middle: passes in the right column", kBetweenRows, {kClear, kVertical},
       {kClear, kVerticalEnd}, "d", "|", "-", "f"},
      {"middle: hierarchical merge passes", kBetweenRows, {kHierarchical, kClear},
       {kHierarchical, kClear}, "|", "f", "", "d"},
      {"middle: merge ends above the line", kBetweenRows, {kVerticalEnd, kClear},
       {kVertical, kClear}, "d", "f", "-", "x"},
      {"middle: a new merge starts below", kBetweenRows, {kVertical, kClear},
       {kVerticalStart, kClear}, "d", "f", "-", "x"},
      {"middle: a hierarchical merge starts below", kBetweenRows, {kHierarchical, kClear},
       {kHierarchicalStart, kClear}, "d", "f", "-", "x"},
      {"middle: horizontal merges above and below", kBetweenRows, {kSpan, kSpanEnd},
       {kSpan, kSpanEnd}, "d", "f", "-", "-"},
      {"middle: horizontal merge above only", kUnderHeader, {kSpan, kSpanEnd}, {kClear, kClear},
       "d", "f", "-", "b"},
      {"middle: horizontal merge below only", kUnderHeader, {kClear, kClear}, {kSpan, kSpanEnd},
       "d", "f", "-", "h"},
      // Bottom lines.
      {"bottom: a horizontal merge above continues", kBottom, {kSpan, kSpanEnd}, {}, "g", "i",
       "-", "-"},
      {"bottom: vertical flags do not pass without a line below", kBottom,
       {kVertical, kVertical}, {}, "g", "i", "-", "h"},
      {"bottom: passes in both", kBottom, {kVertical, kVertical}, {kVertical, kVertical}, "g",
       "i", "", "|"},
      // The separator above the footer.
      {"footer: merged above, continuing, right merged too", kAboveFooter, {kSpan, kSpanEnd},
       {kClear, kClear}, "d", "f", "-", "h"},
      {"footer: merged above, ending, right not merged", kAboveFooter, {kSpanEnd, kClear},
       {kSpan, kSpanEnd}, "d", "f", "-", "x"},
      {"footer: merge below", kAboveFooter, {kClear, kClear}, {kSpan, kSpanEnd}, "d", "f", "-",
       "h"},
      {"footer: merge above, right not merged", kAboveFooter, {kSpan, kClear}, {kClear, kClear},
       "d", "f", "-", "b"},
      {"footer: nothing merged", kAboveFooter, {kClear, kClear}, {kClear, kClear}, "d", "f", "-",
       "x"},
      {"footer: passes in the right column", kAboveFooter, {kSpan, kVertical},
       {kClear, kVertical}, "d", "|", "-", "f"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must stay a named variable: the Junction holds a reference to it and reads the merge flags
    // on every call below.
    const Formatting f = At(c.where, Flags(c.above), Flags(c.below));
    Junction j = NewJunction(probe, f, 0, {}, {}, {});
    EXPECT_EQ(j.RenderLeft(), c.left);
    EXPECT_EQ(j.RenderRight(1), c.right);
    EXPECT_EQ(j.GetSegment(), c.segment0);
    EXPECT_EQ(j.RenderJunction(0, 1), c.junction);
  }
}

// With -1 the right end follows Level and Location directly, not the line's kind. `At` supplies a
// previous line, so body at kFirst is a middle line by kind, yet its right end here is the top
// corner "c".
TEST(Junction, RightEndWithoutColumns) {
  GlyphSymbols probe(kProbe);
  struct Case {
    Level level;
    Location location;
    std::string_view want;
    // clang-format off
  } cases[] = {
      {Level::kHeader, Location::kMiddle, "c"}, {Level::kFooter, Location::kFirst, "i"},
      {Level::kBody, Location::kFirst, "c"},    {Level::kBody, Location::kEnd, "i"},
      {Level::kBody, Location::kMiddle, "f"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // These cases have no name, so level and location are packed into one number to identify a
    // failure.
    SCOPED_TRACE(static_cast<int>(c.level) * 10 + static_cast<int>(c.location));
    const Formatting f = At({c.level, c.location});
    EXPECT_EQ(Junction(probe, f, 0, {}, {}, {}).RenderRight(-1), c.want);
  }
}

// Glyph choices look up columns without checking that a cell exists, so a missing cell has to read
// as unmerged. Column 1 is past the only cell, -1 is no column, and the last map is empty.
TEST(Junction, MissingCellsAndNegativeIndicesAreClear) {
  const CellMap cells = Flags({kVertical});
  EXPECT_EQ(getMergeState(cells, 0), kVertical);
  EXPECT_EQ(getMergeState(cells, 1), kClear);
  EXPECT_EQ(getMergeState(cells, -1), kClear);
  EXPECT_EQ(getMergeState(CellMap{}, 0), kClear);
}

TEST(Tint, Apply) {
  EXPECT_EQ(Tint{}.Apply("+"), "+");
  EXPECT_EQ(Tint{.FG = "31"}.Apply("+"), "\x1b[31m+\x1b[0m");
  EXPECT_EQ(Tint{.BG = "44"}.Apply("+"), "\x1b[44m+\x1b[0m");
  // Both parts share one escape sequence, joined by a semicolon: "1;31" and "44" become "1;31;44".
  EXPECT_EQ((Tint{.FG = "1;31", .BG = "44"}.Apply("─")), "\x1b[1;31;44m─\x1b[0m");
  // No escape codes may surround an empty glyph, or a segment left blank by a merge would no
  // longer compare equal to "".
  EXPECT_EQ(Tint{.FG = "31"}.Apply(""), "");

  // The vertical line of a passing merge takes the second tint, all else the
  // first; an untinted Junction draws the glyphs as they are.
  GlyphSymbols probe(kProbe);
  // The merge passes in column 0 only, so one line shows both tints.
  const Formatting f = At(kBetweenRows, Flags({kVertical, kClear}), Flags({kVertical, kClear}));
  Junction j = NewJunction(probe, f, 1, Tint{.FG = "31"}, Tint{.FG = "32"}, {});
  EXPECT_EQ(j.RenderLeft(), "\x1b[32m|\x1b[0m");
  EXPECT_EQ(j.GetSegment(), "\x1b[31m-\x1b[0m");
  // This glyph borders the merged column but is a tee, not the vertical line, so it takes the
  // first tint.
  EXPECT_EQ(j.RenderJunction(0, 1), "\x1b[31md\x1b[0m");
  EXPECT_EQ(j.RenderRight(1), "\x1b[31mf\x1b[0m");
  // The Junction was made for column 1, whose segment is drawn. Moving it to column 0 changes only
  // what `GetSegment` answers; the other calls do not depend on the current column.
  j.SetColumn(0);
  EXPECT_EQ(j.GetSegment(), "");
}

// ---------------------------------------------------------------------------
// Drawing whole separator lines.

Formatting LineOf(Where where, Widths widths, CellMap above = {}, CellMap below = {}) {
  // Replaces the two fixed columns from `At`, so a case can choose its own count and widths,
  // including none, zero or negative.
  Formatting f = At(where, std::move(above), std::move(below));
  f.Row.Widths = std::move(widths);
  return f;
}

// The total width must match the content lines even when glyphs are not one column wide. For Style
// 5 over one column of width 3, each end has 2 extra columns, 4 in all. The column gives 3, so 1
// is cut, and the odd one comes from the left: "╔═" plus the whole three-column right end makes 5,
// the same as two vertical lines and the column.
TEST(Line, Layouts) {
  const Widths six_six{{0, 6}, {1, 6}};
  struct Case {
    const char* name;
    Glyphs glyphs;
    Border borders;
    Settings settings;
    Formatting f;
    std::string_view want;
    // clang-format off
  } cases[] = {
      {"ascii separator", Style(1), {}, {}, LineOf(kBetweenRows, six_six), "+------+------+\n"},
      {"light top", Style(2), {}, {}, LineOf(kTop, six_six), "┌──────┬──────┐\n"},
      {"light bottom", Style(2), {}, {}, LineOf(kBottom, six_six), "└──────┴──────┘\n"},
      {"no column separators",
       Style(2), {}, {.Separators = {.BetweenColumns = kOff}},
       LineOf(kUnderHeader, six_six), "├────────────┤\n"},
      {"no side borders",
       Style(2), {.Left = kOff, .Right = kOff}, {},
       LineOf(kUnderHeader, six_six), "──────┼──────\n"},
      {"left border only",
       Style(2), {.Right = kOff}, {},
       LineOf(kTop, six_six), "┌──────┬──────\n"},
      {"a zero-width column takes no room and no junction",
       Style(2), {}, {}, LineOf(kTop, {{0, 3}, {1, 0}, {2, 3}}), "┌───┬───┐\n"},
      {"zero-width columns at both ends",
       Style(2), {}, {}, LineOf(kTop, {{0, 0}, {1, 3}, {2, -1}}), "┌───┐\n"},
      {"no columns, both borders", Style(2), {}, {}, LineOf(kTop, {}), "┌┐\n"},
      {"no columns, middle", Style(2), {}, {}, LineOf(kBetweenRows, {}), "├┤\n"},
      {"no columns, left only",
       Style(2), {.Right = kOff}, {}, LineOf(kBottom, {}), "└\n"},
      {"no columns, no borders",
       Style(2), {.Left = kOff, .Right = kOff}, {}, LineOf(kTop, {}), ""},
      {"no columns, empty corner glyphs", Style(11), {}, {}, LineOf(kTop, {}), ""},
      // Lines up with the content line of such columns, which is "││".
      {"only zero-width columns", Style(2), {}, {}, LineOf(kTop, {{0, 0}, {1, 0}}), "┌┐\n"},
      {"only zero-width columns, no borders",
       Style(2), {.Left = kOff, .Right = kOff}, {},
       LineOf(kTop, {{0, 0}}), ""},
      {"a corner two columns wide shortens the first segment",
       Glyphs{.row = "-", .column = "|", .corners = {"##", "+", "+"}}, {}, {},
       LineOf(kTop, {{0, 4}, {1, 4}}), "##---+----+\n"},
      {"a right corner two columns wide shortens the last segment",
       Glyphs{.row = "-", .column = "|", .corners = {"+", "+", "##"}}, {}, {},
       LineOf(kTop, {{0, 4}, {1, 4}}), "+----+---##\n"},
      // The content line of these columns is "|x|xx|", six columns wide.
      {"a corner wider than its column and the vertical line is cut on its inner side",
       Glyphs{.row = "-", .column = "|", .corners = {"####", "+", "+"}}, {}, {},
       LineOf(kTop, {{0, 1}, {1, 2}}), "##+--+\n"},
      // Style 5's ends are three columns wide around a one-column line: over
      // "╞ x ╞", "╞  ╞" and "╞╞" they give up their inner sides, evenly.
      {"wide ends over a one-character column", Style(5), {}, {},
       LineOf(kTop, {{0, 3}}), "╔═╡═╗\n"},
      {"wide ends over an empty column", Style(5), {}, {},
       LineOf(kBottom, {{0, 2}}), "╚══╝\n"},
      {"wide ends without columns", Style(5), {}, {}, LineOf(kBetweenRows, {}), "╟╢\n"},
      {"a wide end alone keeps its outer side", Style(5), {.Left = kOff}, {},
       LineOf(kTop, {{0, 1}}), "═╗\n"},
      {"a junction of the wrong width falls back to the crossing",
       Glyphs{.row = "-", .column = "|", .center = "x",
                           .corners = {"+", "++", "+"}}, {}, {},
       LineOf(kTop, {{0, 2}, {1, 2}}), "+--x--+\n"},
      {"then to the vertical line",
       Glyphs{.row = "-", .column = "|", .center = "",
                           .corners = {"+", "", "+"}}, {}, {},
       LineOf(kTop, {{0, 2}, {1, 2}}), "+--|--+\n"},
      {"a wide segment is repeated whole, then spaces",
       Glyphs{.row = "中", .column = "|", .corners = {"+", "+", "+"}}, {}, {},
       LineOf(kTop, {{0, 5}, {1, 1}}), "+中中 + +\n"},
      {"a zero-width segment counts as one column",
       Glyphs{.row = "\u20F0", .column = "|", .corners = {"+", "+", "+"}}, {}, {},
       LineOf(kTop, {{0, 2}}), "+\u20F0\u20F0  +\n"},
      {"a vertical merge leaves its column blank and the border becomes the line",
       Style(2), {}, {},
       LineOf(kBetweenRows, {{0, 3}, {1, 3}}, Flags({kVertical, kClear}),
              Flags({kVertical, kClear})),
       "│   ├───┤\n"},
      {"a vertical merge in the last column",
       Style(2), {}, {},
       LineOf(kBetweenRows, {{0, 3}, {1, 3}}, Flags({kClear, kVertical}),
              Flags({kClear, kVertical})),
       "├───┤   │\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rendition r{.Borders = c.borders,
                      .Symbols = std::make_shared<GlyphSymbols>(c.glyphs),
                      .Settings = c.settings};
    // Compares the exact bytes, so trailing spaces, the newline and blank filler count too. With
    // "中" over widths 5 and 1, two glyphs and one space fill the first column, and the second, too
    // narrow for even one, holds a space.
    EXPECT_EQ(DrawLine(r, c.f), c.want);
  }
}

}  // namespace
}  // namespace moravel::table::renderer
