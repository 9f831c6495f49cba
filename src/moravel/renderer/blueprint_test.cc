/*
 * Checks the box-drawing renderer against settings and lines written out by hand. Small builders
 * turn texts and widths into cell maps and Formattings; a test hands these to a Blueprint that got
 * a recording or string writer through Start, then compares the bytes that arrived. The checks go
 * from the defaults and merged settings, over single cells and content lines, to painters,
 * writing, logging and Markdown, and end with whole tables in several styles. Expected widths are
 * counted by HandWidth, which shares no code with the renderer's own measuring, and they hold only
 * while ambiguous glyphs are pinned to one column.
 */
#include "moravel/renderer/blueprint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/text/measured_width.h"
#include "moravel/text/width.h"

namespace moravel::table::renderer {
namespace {

// The expected lines count box-drawing and other ambiguous-width glyphs as one
// column, as terminals outside East Asian locales do; pin that mode before the
// first measurement, whatever the locale of the machine running the tests.
[[maybe_unused]] const bool kNarrowAmbiguous = [] {
  // The last argument 1 replaces a value already present in the environment; with 0 a machine's
  // own setting would stay and could make the box-drawing glyphs two columns wide.
  setenv("RUNEWIDTH_EASTASIAN", "0", 1);
  return true;
}();

// Display width by hand-known rules, independent of the text layer: CJK
// ideographs take two columns, U+FE0F, the combining U+20F0 and control
// characters none, every other code point used in these tests one.
int HandWidth(std::string_view s) {
  // Decodes UTF-8 by hand and adds up columns. The input must be complete UTF-8, because the bytes
  // after a lead byte are read without looking for the end of the string; the callers pass
  // expected strings, which are complete.
  int width = 0;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte alone gives the length of the sequence: below 0x80 one byte, below 0xE0 two,
    // below 0xF0 three, otherwise four.
    int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // Keeps the payload bits of the lead byte, 5, 4 or 3 of them as the sequence grows from two to
    // four bytes.
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // Each further byte adds six bits. For "美" (E7 BE 8E) cp goes from 0x7 to 0x1FE to 0x7F8E,
    // which falls in the ideograph range below and counts two columns.
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += static_cast<std::size_t>(len);
    // This range holds the ideographs used in the expected strings; a test with wide characters
    // from another block would need it extended, or its width would be counted one column short
    // per character.
    if (cp >= 0x4E00 && cp <= 0x9FFF) {
      width += 2;
    } else if (cp == 0xFE0F || cp == 0x20F0 || cp < 0x20 || cp == 0x7F) {
      // Control characters count nothing, so a cell holding "\x01" still needs its full number of
      // visible fill columns. An ESC counts nothing either, but the letters of an escape sequence
      // after it would be counted as text.
      width += 0;
    } else {
      width += 1;
    }
  }
  return width;
}

// Ends every line with a newline, the last one included, because the renderer ends each line it
// writes that way. An empty list gives an empty string.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out.append(l).append("\n");
  return out;
}

// Records every Write separately, so tests can see that a line is one write.
class RecordingWriter final : public base::Writer {
 public:
  // Copies the bytes into a string of its own. The renderer assembles its lines in one reused
  // buffer, so a kept view would show a later line or dangle.
  bool Write(std::string_view bytes) override {
    writes.emplace_back(bytes);
    return true;
  }
  // Joins the writes in the order they came, without adding anything between them, so the result
  // is the exact output.
  std::string All() const {
    std::string out;
    for (const auto& w : writes) out += w;
    return out;
  }
  // One entry per Write call, in call order. Tests read its size to count the lines written and
  // clear it to use the recorder again.
  std::vector<std::string> writes;
};

// One column on either side, so a cell of width n has n - 2 columns left for its text.
const Padding kSpaces{.Left = " ", .Right = " "};

// Builds the cells of one line, numbering the columns from 0 in the order of `data`. Fewer texts
// than widths leave the remaining columns without a cell, which the test of missing cells relies
// on; more texts than widths still make cells.
CellMap Cells(const std::vector<std::string_view>& data, const Widths& widths,
              const Padding& padding = kSpaces) {
  CellMap cells;
  for (int i = 0; i < static_cast<int>(data.size()); ++i) {
    // The width is looked up by column number and not by position in `widths`, so a table with a
    // gap in its keys still gives the later columns their own widths.
    cells.Set(i, CellContext{.Data = data[static_cast<std::size_t>(i)],
                             .Padding = padding,
                             .Width = widths.Get(i)});
  }
  return cells;
}

// Describes a content line. Both Widths and NormalizedWidths get the same table, which suits lines
// without merges; a test of merged cells whose widths differ from the normalized ones replaces
// NormalizedWidths afterwards.
Formatting Content(Position position, Location location, Level level, CellMap current,
                   const Widths& widths) {
  return Formatting{.Row = {.Position = position,
                            .Location = location,
                            .Current = std::move(current),
                            .Widths = widths},
                    .Level = level,
                    .NormalizedWidths = widths};
}

// Describes a horizontal line that has no cells above or below it, so neither merges nor
// alignments can influence it and the line depends on position, location, level and widths.
Formatting Border(Position position, Location location, Level level, const Widths& widths) {
  return Formatting{.Row = {.Position = position, .Location = location, .Widths = widths},
                    .Level = level};
}

// ---------------------------------------------------------------------------
// Construction and defaults.

TEST(Blueprint, DefaultRendition) {
  // Pins each default one by one, since the tests below name just the switches they change and
  // count on the rest having these values.
  const Rendition d = defaultBlueprint();
  EXPECT_EQ(d.Borders.Left, kOn);
  EXPECT_EQ(d.Borders.Right, kOn);
  EXPECT_EQ(d.Borders.Top, kOn);
  EXPECT_EQ(d.Borders.Bottom, kOn);
  EXPECT_FALSE(d.Borders.Overwrite);
  // Stops the test here on a null glyph set, because the next line dereferences it.
  ASSERT_NE(d.Symbols, nullptr);
  EXPECT_EQ(d.Symbols->Name(), "light");
  EXPECT_EQ(d.Settings.Separators.ShowHeader, kOn);
  EXPECT_EQ(d.Settings.Separators.ShowFooter, kOn);
  // The one separator that is off by default; turning it on would put a line between all rows of
  // every table that leaves the switch unset.
  EXPECT_EQ(d.Settings.Separators.BetweenRows, kOff);
  EXPECT_EQ(d.Settings.Separators.BetweenColumns, kOn);
  EXPECT_EQ(d.Settings.Lines.ShowTop, kOn);
  EXPECT_EQ(d.Settings.Lines.ShowBottom, kOn);
  EXPECT_EQ(d.Settings.Lines.ShowHeaderLine, kOn);
  EXPECT_EQ(d.Settings.Lines.ShowFooterLine, kOn);
  EXPECT_EQ(d.Settings.CompactMode, kOff);
  EXPECT_TRUE(d.Streaming);
}

TEST(Blueprint, MergeSettingsTakesOnlySetFields) {
  // All nine switches are set in the defaults, to kOn or kOff, so a value taken by mistake from an
  // unset field of `given` would differ from the expected one.
  const Settings base = defaultBlueprint().Settings;
  // In the case that overrides everything, each switch is given the opposite of its default. A
  // switch that mergeSettings forgot to carry over would keep the default and fail its comparison.
  struct Case {
    const char* name;
    // kOff is a set value and differs from a field left out: kOff replaces the default, while an
    // omitted field (0) leaves it in place.
    Settings given;
    Settings want;
    // clang-format off
  } cases[] = {
      {"nothing set keeps the base", Settings{}, base},
      {"each switch overrides",
       Settings{.Separators = {.ShowHeader = kOff, .ShowFooter = kOff, .BetweenRows = kOn,
                               .BetweenColumns = kOff},
                .Lines = {.ShowTop = kOff, .ShowBottom = kOff, .ShowHeaderLine = kOff,
                          .ShowFooterLine = kOff},
                .CompactMode = kOn},
       Settings{.Separators = {.ShowHeader = kOff, .ShowFooter = kOff, .BetweenRows = kOn,
                               .BetweenColumns = kOff},
                .Lines = {.ShowTop = kOff, .ShowBottom = kOff, .ShowHeaderLine = kOff,
                          .ShowFooterLine = kOff},
                .CompactMode = kOn}},
      {"one switch, the rest from the base",
       Settings{.Lines = {.ShowHeaderLine = kOff}},
       [&] {
         // Starts from a copy of the defaults and changes one switch, so the expected value also
         // covers the eight others.
         Settings s = base;
         s.Lines.ShowHeaderLine = kOff;
         return s;
       }()},
      {"an out-of-range value counts as set",
       Settings{.Separators = {.BetweenRows = State{7}}},
       [&] {
         // Being set means not being 0, so 7 passes through as it is and is neither dropped nor
         // turned into kOn or kOff.
         Settings s = base;
         s.Separators.BetweenRows = State{7};
         return s;
       }()},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // `base` is passed unchanged to all cases, so no case depends on the result of the one before
    // it.
    const Settings got = mergeSettings(base, c.given);
    // Comparing switch by switch makes a failure name the one that differs; a new switch in
    // Settings needs a line of its own here.
    EXPECT_EQ(got.Separators.ShowHeader, c.want.Separators.ShowHeader);
    EXPECT_EQ(got.Separators.ShowFooter, c.want.Separators.ShowFooter);
    EXPECT_EQ(got.Separators.BetweenRows, c.want.Separators.BetweenRows);
    EXPECT_EQ(got.Separators.BetweenColumns, c.want.Separators.BetweenColumns);
    EXPECT_EQ(got.Lines.ShowTop, c.want.Lines.ShowTop);
    EXPECT_EQ(got.Lines.ShowBottom, c.want.Lines.ShowBottom);
    EXPECT_EQ(got.Lines.ShowHeaderLine, c.want.Lines.ShowHeaderLine);
    EXPECT_EQ(got.Lines.ShowFooterLine, c.want.Lines.ShowFooterLine);
    EXPECT_EQ(got.CompactMode, c.want.CompactMode);
  }
}

TEST(Blueprint, NewBlueprintLaysTheFirstRenditionOverTheDefaults) {
  // No rendition: the defaults.
  Rendition none = NewBlueprint()->Config();
  // Config returns the settings after the merge, which is what lets this test see the result
  // without drawing anything.
  EXPECT_EQ(none.Symbols->Name(), "light");
  EXPECT_TRUE(none.Streaming);

  // Only a glyph set: everything else stays default.
  Rendition ascii = NewBlueprint(Rendition{.Symbols = NewSymbols(1)})->Config();
  EXPECT_EQ(ascii.Symbols->Name(), "ascii");
  EXPECT_EQ(ascii.Borders.Left, kOn);
  EXPECT_EQ(ascii.Settings.Separators.BetweenColumns, kOn);
  EXPECT_EQ(ascii.Settings.Separators.BetweenRows, kOff);

  // Set borders replace, Overwrite and Streaming are not taken, a further
  // rendition is ignored.
  Rendition first{.Borders = {.Left = kOff, .Bottom = kOff, .Overwrite = true},
                  .Settings = {.Separators = {.BetweenRows = kOn}},
                  .Streaming = false};
  // Both values here differ from the ones expected below, so if the second rendition were read,
  // Right would turn off or the glyph set would no longer be "light".
  Rendition second{.Borders = {.Right = kOff}, .Symbols = NewSymbols(4)};
  // Two arguments select the variadic overload, which forwards the first and drops the others.
  Rendition got = NewBlueprint(first, second)->Config();
  EXPECT_EQ(got.Borders.Left, kOff);
  // `first` leaves Right and Top unset, so these two stay on although the same Borders value turns
  // Left and Bottom off: borders are laid over one at a time.
  EXPECT_EQ(got.Borders.Right, kOn);
  EXPECT_EQ(got.Borders.Top, kOn);
  EXPECT_EQ(got.Borders.Bottom, kOff);
  // `first` asks for Overwrite and for no streaming, and the result has neither request: these are
  // plain booleans without an unset state, so they keep the defaults.
  EXPECT_FALSE(got.Borders.Overwrite);
  EXPECT_TRUE(got.Streaming);
  EXPECT_EQ(got.Symbols->Name(), "light");
  EXPECT_EQ(got.Settings.Separators.BetweenRows, kOn);

  // A vector reaches the overload that takes a span, the same one a call without arguments uses
  // with an empty span.
  std::vector<Rendition> list{Rendition{.Symbols = NewSymbols(3)}};
  EXPECT_EQ(NewBlueprint(list)->Config().Symbols->Name(), "heavy");

  // A renderer held through the interface, as the table engine holds it.
  std::shared_ptr<Renderer> as_interface = NewBlueprint();
  // A false base::Error means that nothing went wrong. Writers have it the other way round, where
  // Write returns true on success.
  EXPECT_FALSE(as_interface->Close());
}

// ---------------------------------------------------------------------------
// Placing one cell.

TEST(FormatCell, Cases) {
  // An empty padding takes no columns away from the text, yet the columns left over still have to
  // be filled, and that is done with spaces: "ab" in 5 columns becomes "ab   ".
  const Padding none{};
  // Each string is two columns wide, so a fill can miss the cell's edge by one. In 8 columns
  // aligned left, two go to "..", one to "x", and the remaining five hold two and a half repeats.
  // Aligned right, the five columns before "x" hold "...." and one space.
  const Padding dots{.Left = "..", .Right = ".."};
  struct Case {
    const char* name;
    std::string_view text;
    // Total display columns of the cell, paddings included. Zero and negative widths are valid
    // input and give an empty string.
    int width;
    Padding padding;
    std::string_view align;
    // The exact bytes expected, so control characters that stay in the text appear here although
    // they take no column.
    std::string_view want;
    // clang-format off
  } cases[] = {
      {"left", "ab", 6, kSpaces, "left", " ab   "},
      {"right", "ab", 6, kSpaces, "right", "   ab "},
      {"center, even spare", "ab", 6, kSpaces, "center", "  ab  "},
      {"center, odd spare goes right", "ab", 7, kSpaces, "center", "  ab   "},
      {"center, exact fit", "ab", 4, kSpaces, "center", " ab "},
      {"none counts as left", "ab", 5, kSpaces, "none", " ab  "},
      {"unknown counts as left", "ab", 5, kSpaces, "justify", " ab  "},
      {"wide text", "美元", 6, kSpaces, "left", " 美元 "},
      {"wide text centred", "币种", 6, kSpaces, "center", " 币种 "},
      {"cut to the room", "ABCDEFG", 5, kSpaces, "left", " ABC "},
      {"cut, right aligned", "ABCDEFG", 5, kSpaces, "right", " ABC "},
      {"wide char that does not fit is dropped", "中文", 5, kSpaces, "left", " 中  "},
      {"no wide char fits", "中", 3, kSpaces, "left", "   "},
      {"ascii before a wide char", "a中", 4, kSpaces, "right", "  a "},
      {"width 1 has no room", "x", 1, kSpaces, "left", " "},
      {"width 1 centred", "x", 1, kSpaces, "center", " "},
      {"width 1 right", "x", 1, kSpaces, "right", " "},
      {"width 0", "x", 0, kSpaces, "left", ""},
      {"negative width", "x", -4, kSpaces, "center", ""},
      {"empty text", "", 4, kSpaces, "center", "    "},
      {"no padding left", "ab", 5, none, "left", "ab   "},
      {"no padding right", "ab", 5, none, "right", "   ab"},
      {"no padding center", "ab", 5, none, "center", " ab  "},
      {"no padding exact", "abcde", 5, none, "left", "abcde"},
      {"empty right padding fills with spaces", "ab", 6, Padding{.Left = ">"}, "left",
       ">ab   "},
      {"one-column fill strings", "ab", 7, Padding{.Left = "<", .Right = ">"}, "center",
       "<<ab>>>"},
      {"two-column padding, left: cut back", "x", 8, dots, "left", "..x....."},
      {"two-column padding, center", "x", 9, dots, "center", "......x.."},
      // Taking the fill count as repetitions would push the text out of the
      // cell; the text stays and the fill takes the columns before it.
      {"two-column padding, right keeps the text", "x", 8, dots, "right", ".... x.."},
      {"two-column padding wider than the cell", "x", 3, dots, "left", "..."},
      // A control character takes no column on the line, so the cell is
      // filled up to its width around it.
      {"a control character as the text", "\x01", 5, kSpaces, "left", " \x01    "},
      {"a control character, right aligned", "\x07", 5, kSpaces, "right", "   \x07  "},
      {"a control character as padding", "ab", 4, Padding{.Left = "\x01"}, "left",
       "\x01" "ab  "},
      // An unfinished escape sequence would take the fill and the border
      // after the cell into it on a terminal; its ESC is dropped.
      {"a cell ending in ESC [", "USD\x1b[", 6, kSpaces, "left", " USD[ "},
      {"a lone ESC", "\x1b", 3, kSpaces, "right", "   "},
      // Placed beside a cell starting "\xA9" with no separator, the cut
      // character would join it into one wide character.
      {"a cut character at the end", "a\xE7\xBC", 5, kSpaces, "left", " a\uFFFD\uFFFD "},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Centring "ab" in 7 columns: one padding column on either side leaves 5, the text takes 2,
    // and of the 3 spare columns one goes left and two go right, which gives "  ab   ".
    const std::string got = formatCell(c.text, c.width, c.padding, c.align);
    EXPECT_EQ(got, c.want);
    // A cell of width -4 is an empty string, whose width of 0 would not equal -4, so the width
    // rule is checked for positive widths.
    if (c.width > 0) {
      // Measures the expected string and not the result. This catches a miscounted expectation,
      // and since the result was already compared with it, the result's width is covered too.
      EXPECT_EQ(HandWidth(c.want), c.width);
    }
  }
}

// ---------------------------------------------------------------------------
// Content lines.

class ContentLine : public ::testing::Test {
 protected:
  // Draws one content line and returns its bytes. Row is used for headers and footers as well,
  // because the section comes from ctx.Row.Position and the first argument is not read. The
  // one-write check therefore runs for every case that goes through here.
  std::string Draw(const Rendition& r, const Formatting& f) {
    // NewBlueprint lays `r` over the defaults, so a case that leaves a border or separator unset
    // gets it drawn.
    auto bp = NewBlueprint(r);
    RecordingWriter w;
    bp->Start(w);
    bp->Row({}, f);
    EXPECT_EQ(w.writes.size(), 1u);
    return w.All();
  }
  // Style 1 draws with "|", "-" and "+", one byte and one column each, which keeps the expected
  // lines easy to count.
  Rendition ascii_{.Symbols = NewSymbols(1)};
  Widths widths_{{0, 6}, {1, 6}};
};

// Turns one part of the frame off at a time and shows that the cells keep their width: what
// disappears is the vertical line and nothing of the padding next to it.
TEST_F(ContentLine, BordersAndSeparators) {
  struct Case {
    const char* name;
    Rendition r;
    std::string_view want;
    // clang-format off
  } cases[] = {
      {"all on", ascii_, "| 美元 | USD  |\n"},
      {"left off", Rendition{.Borders = {.Left = kOff}, .Symbols = NewSymbols(1)},
       " 美元 | USD  |\n"},
      {"right off keeps the fill as trailing spaces",
       Rendition{.Borders = {.Right = kOff}, .Symbols = NewSymbols(1)}, "| 美元 | USD  \n"},
      {"no column separator",
       Rendition{.Symbols = NewSymbols(1),
                 .Settings = {.Separators = {.BetweenColumns = kOff}}},
       "| 美元  USD  |\n"},
      {"a separator glyph two columns wide",
       Rendition{.Symbols = std::make_shared<GlyphSymbols>(Glyphs{.column = "||"})},
       "|| 美元 || USD  ||\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "美元" takes 4 columns and two paddings, exactly 6; "USD" takes 3 and gets one more fill
    // column. With the glyph "||" the cells stay 6 wide and the line grows to 2 + 6 + 2 + 6 + 2 =
    // 18 columns, as the borders use the same glyph as the separators.
    EXPECT_EQ(Draw(c.r, Content(Position::kRow, Location::kMiddle, Level::kBody,
                                Cells({"美元", "USD"}, widths_), widths_)),
              c.want);
  }
}

TEST_F(ContentLine, SectionDefaultAlignment) {
  // With 7 columns "ab" leaves 3 to spare, so centred, left and right placement give three
  // different lines and no two defaults can be confused.
  const Widths w{{0, 7}};
  struct Case {
    Position position;
    // An empty value and "none" both fall back to the default of the section: centre in a header,
    // left in a row, right in a footer. An explicit side wins over that default.
    Align align;
    std::string_view want;
    // clang-format off
  } cases[] = {
      {Position::kHeader, "", "|  ab   |\n"}, {Position::kHeader, "none", "|  ab   |\n"},
      {Position::kRow, "", "| ab    |\n"},     {Position::kRow, "none", "| ab    |\n"},
      {Position::kFooter, "", "|    ab |\n"},  {Position::kFooter, "none", "|    ab |\n"},
      {Position::kFooter, "left", "| ab    |\n"}, {Position::kHeader, "right", "|    ab |\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(String(c.position)) + " '" + c.align + "'");
    CellMap cells = Cells({"ab"}, w);
    // Cells has just set column 0, so Find returns a cell here.
    cells.Find(0)->Align = c.align;
    EXPECT_EQ(Draw(ascii_, Content(c.position, Location::kMiddle, Level::kBody, cells, w)), c.want);
  }
}

TEST_F(ContentLine, NoColumnsMissingCellsAndZeroWidths) {
  const Rendition bare{.Borders = {.Left = kOff, .Right = kOff}, .Symbols = NewSymbols(1)};
  // Without columns the two borders still stand, next to each other. With the borders off as well,
  // the line is a lone newline, and that is still written.
  EXPECT_EQ(Draw(ascii_, Content(Position::kRow, Location::kMiddle, Level::kBody, {}, {})), "||\n");
  EXPECT_EQ(Draw(bare, Content(Position::kRow, Location::kMiddle, Level::kBody, {}, {})), "\n");

  // A column without a cell is blank at its width.
  const Widths three{{0, 3}, {1, 4}, {2, 3}};
  // One text for three widths makes a cell for column 0 alone. Column 2 is added next and column 1
  // stays without a cell.
  CellMap gap = Cells({"a"}, three);
  // No Width is given here, and "c" is still drawn 3 columns wide: the column's width comes from
  // Row.Widths and not from the cell.
  gap.Set(2, CellContext{.Data = "c", .Padding = kSpaces});
  EXPECT_EQ(Draw(ascii_, Content(Position::kRow, Location::kMiddle, Level::kBody, gap, three)),
            "| a |    | c |\n");

  // Widths with a gap in the keys: the missing column has width 0.
  const Widths sparse{{0, 3}, {2, 3}};
  // Column 1 has a cell with the text "b" but no width, so neither the text nor a second separator
  // appears.
  EXPECT_EQ(Draw(ascii_, Content(Position::kRow, Location::kMiddle, Level::kBody,
                                 Cells({"a", "b", "c"}, sparse), sparse)),
            "| a | c |\n");

  // A zero-width first column leaves no separator behind it; a zero-width
  // column between two drawn ones leaves exactly one, where the separator
  // lines put their junction.
  const Widths first_hidden{{0, 0}, {1, 3}, {2, 3}};
  // A separator goes between two drawn columns, so hiding the first must not leave "||" at the
  // start of the line.
  EXPECT_EQ(Draw(ascii_, Content(Position::kRow, Location::kMiddle, Level::kBody,
                                 Cells({"a", "b", "c"}, first_hidden), first_hidden)),
            "| b | c |\n");
  const Widths middle_hidden{{0, 3}, {1, 0}, {2, 3}};
  EXPECT_EQ(Draw(ascii_, Content(Position::kRow, Location::kMiddle, Level::kBody,
                                 Cells({"a", "b", "c"}, middle_hidden), middle_hidden)),
            "| a | c |\n");
  // A negative width hides a column just as 0 does.
  const Widths all_hidden{{0, 0}, {1, -2}};
  EXPECT_EQ(Draw(ascii_, Content(Position::kRow, Location::kMiddle, Level::kBody,
                                 Cells({"a", "b"}, all_hidden), all_hidden)),
            "||\n");
}

// Covers how merges change a content line: a start cell widens over the columns it spans, and a
// horizontal continuation is left out, while vertical and hierarchical continuations keep their
// place but lose their text.
TEST_F(ContentLine, MergeFlags) {
  // Also used below as the normalized widths, from which a row's merge adds up its width. For
  // columns 1 and 2 that is 4 + 1 + 4 = 9, the one between being the separator that is no longer
  // drawn.
  const Widths w{{0, 5}, {1, 4}, {2, 4}};
  auto merged = [&](std::vector<std::string_view> data) { return Cells(data, w); };
  // The span counts columns including the start cell itself, so start(2) covers the cell and its
  // right neighbour.
  auto start = [](int span) {
    return MergeState{.Horizontal = {.Present = true, .Span = span, .Start = true}};
  };
  // Neither start nor end: the middle of a merge. Met without a start before it, such a cell takes
  // no columns at all.
  const MergeState cont{.Horizontal = {.Present = true}};
  const MergeState end{.Horizontal = {.Present = true, .End = true}};

  struct Case {
    const char* name;
    Position position;
    CellMap cells;
    // The widths the line is drawn with. The header and footer merges use {10, 0}: the first
    // column already holds 5 + 1 + 4 columns and the second is hidden.
    Widths widths;
    std::string_view want;
    // clang-format off
  } cases[] = {
      {"row: a merge start spans the normalized widths and one separator",
       Position::kRow,
       [&] {
         // "Merged" has 6 columns and the merged cell 9, so after the paddings one fill column is
         // left.
         CellMap c = merged({"x", "Merged", ""});
         c.Find(1)->Merge = start(2);
         c.Find(2)->Merge = end;
         return c;
       }(),
       w, "| x   | Merged  |\n"},
      {"header: a merge start takes its own (widened) width",
       Position::kHeader,
       [&] {
         // In a cell of 10 the paddings leave 8 and "T" leaves 7 spare, 3 to the left and 4 to the
         // right.
         CellMap c = merged({"T", ""});
         c.Find(0)->Merge = start(2);
         c.Find(1)->Merge = end;
         return c;
       }(),
       Widths{{0, 10}, {1, 0}}, "|    T     |\n"},
      {"a continuation met on its own is skipped without a separator",
       Position::kRow,
       [&] {
         // Columns 0 and 2 are then separated by a single vertical line, and the drawn line is
         // shorter than that of a full row by the skipped column and its separator.
         CellMap c = merged({"a", "b", "c"});
         c.Find(1)->Merge = cont;
         return c;
       }(),
       w, "| a   | c  |\n"},
      {"vertical and hierarchical continuations are blank",
       Position::kRow,
       [&] {
         // Present without Start marks a cell that repeats the one above it, so its text is
         // blanked while its width stays.
         CellMap c = merged({"a", "b", "c"});
         c.Find(0)->Merge.Vertical = {.Present = true};
         // Setting End does not bring the text back; Start alone decides that, as the next case
         // shows.
         c.Find(2)->Merge.Hierarchical = {.Present = true, .End = true};
         return c;
       }(),
       w, "|     | b  |    |\n"},
      {"vertical and hierarchical starts keep their text",
       Position::kRow,
       [&] {
         CellMap c = merged({"a", "b", "c"});
         c.Find(0)->Merge.Vertical = {.Present = true, .Start = true};
         c.Find(2)->Merge.Hierarchical = {.Present = true, .Start = true};
         return c;
       }(),
       w, "| a   | b  | c  |\n"},
      {"'none' after a Total cell aligns right",
       Position::kRow,
       [&] {
         // The word is recognised in any case of letters and in the full text, although a cell of
         // 5 columns shows no more than "Gra" of it.
         CellMap c = merged({"Grand TOTAL", "9", ""});
         c.Find(1)->Merge = start(2);
         c.Find(1)->Align = "none";
         c.Find(2)->Merge = end;
         return c;
       }(),
       w, "| Gra |       9 |\n"},
      {"an empty align after a Total cell stays left",
       Position::kRow,
       [&] {
         // Here the merge start has no alignment set. Unlike "none", that does not turn to the
         // right after a Total cell.
         CellMap c = merged({"total", "9", ""});
         c.Find(1)->Merge = start(2);
         c.Find(2)->Merge = end;
         return c;
       }(),
       w, "| tot | 9       |\n"},
      {"a footer merge start with 'none' aligns right",
       Position::kFooter,
       [&] {
         // A footer aligns right without any Total cell before it, as the section default does for
         // cells that are not merged.
         CellMap c = merged({"9", ""});
         c.Find(0)->Merge = start(2);
         c.Find(0)->Align = "none";
         c.Find(1)->Merge = end;
         return c;
       }(),
       Widths{{0, 10}, {1, 0}}, "|        9 |\n"},
      {"a merge span of 0 still advances",
       Position::kRow,
       [&] {
         // Drawing must move on by at least one column per cell, so a span of 0 acts like a plain
         // cell and column 1 follows as usual.
         CellMap c = merged({"a", "b", "c"});
         c.Find(0)->Merge = start(0);
         return c;
       }(),
       w, "| a   | b  | c  |\n"},
      {"a merge span beyond the last column stops there",
       Position::kRow,
       [&] {
         // Columns 1 and 2 are all there is to cover, so the cell gets 4 + 1 + 4 = 9 columns and
         // the span's remaining three count for nothing.
         CellMap c = merged({"a", "b", "c"});
         c.Find(1)->Merge = start(5);
         return c;
       }(),
       w, "| a   | b       |\n"},
      {"the largest possible merge span stops at the last column",
       Position::kRow,
       [&] {
         CellMap c = merged({"a", "b", "c"});
         // Adding the start column 1 to this span overflows an int, so the end of the merge has to
         // be limited before such a sum is made.
         c.Find(1)->Merge = start(std::numeric_limits<int>::max());
         return c;
       }(),
       w, "| a   | b       |\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Formatting f = Content(c.position, Location::kMiddle, Level::kBody, c.cells, c.widths);
    // Content put the case's own widths here. The merge arithmetic needs the plain column widths,
    // which differ from them where the case draws with {10, 0}.
    f.NormalizedWidths = w;
    const std::string got = Draw(ascii_, f);
    EXPECT_EQ(got, c.want);
  }
}

// ---------------------------------------------------------------------------
// Writing.

// A painter draws the bytes Row draws, for every placement of every kind of
// text in every width around its paddings, with and without borders and
// separators, and with the width handed over or left to measure.
TEST(Blueprint, PainterDrawsWhatRowDraws) {
  // The texts cover 0 to 5 display columns and the ways in which bytes and columns part: wide
  // characters, an escape sequence around one letter, and a control character.
  const std::vector<std::string_view> texts = {
      "", "a", "ab", "abcd", "美", "美元x", "\x1b[1mx\x1b[0m", "\x01"};
  // Left and right differ in most of these, so swapped paddings would show. The last pair mixes a
  // string two columns wide with "·", which is two bytes but one column.
  const std::vector<Padding> paddings = {{},
                                         kSpaces,
                                         {.Left = "*", .Right = "#"},
                                         {.Left = "", .Right = " "},
                                         {.Left = "<>", .Right = "·"}};
  // The loops make 2 x 5 x 4 x 6 layouts with 8 texts each, 1920 comparisons in all, which is why
  // the expected bytes come from Row and are not written out.
  for (const bool frame : {false, true}) {
    const auto on = frame ? kOn : kOff;
    Rendition r{.Borders = {.Left = on, .Right = on},
                .Symbols = NewSymbols(frame ? 2 : 1),
                .Settings = {.Separators = {.BetweenColumns = on}}};
    for (const Padding& padding : paddings) {
      for (const std::string_view align : {kAlignLeft, kAlignRight, kAlignCenter, kAlignNone}) {
        // Starts below the width of the paddings, so layouts with no room for any text are
        // included.
        for (int width = 1; width <= 6; ++width) {
          // Three columns: the text, a hidden column and a fixed neighbour.
          const Widths widths{{0, width}, {1, 0}, {2, 3}};
          // The sample line has an empty first text: a painter is made for a layout, and the texts
          // arrive with each Paint call.
          CellMap cells = Cells({"", "", "z"}, widths, padding);
          for (auto& [col, cell] : cells) cell.Align = Align(align);
          const Formatting like =
              Content(Position::kRow, Location::kMiddle, Level::kBody, cells, widths);
          auto bp = NewBlueprint(r);
          RecordingWriter painted, drawn;
          // The painter is made before the Blueprint has any writer, so it has to use the one that
          // is current when Paint runs. Start is called again for every text below and must take
          // effect on this same painter.
          const std::unique_ptr<LinePainter> painter = bp->Painter(like);
          ASSERT_NE(painter, nullptr);
          for (const std::string_view text : texts) {
            SCOPED_TRACE(::testing::Message()
                         << "text \"" << text << "\" width " << width << " align " << align
                         << " padding \"" << padding.Left << "\"/\"" << padding.Right << "\"");
            const text::Scanned scanned = text::Scan(text);
            // One text per column, the hidden one included, so that the positions match the column
            // numbers.
            const std::string_view line[] = {text, "", "z"};
            using W = text::MeasuredWidth;
            // The widths handed over must describe the texts of `line` in the same order; "z" is
            // one column.
            const W known[] = {W::Of(scanned), W::OfPlain(0), W::OfPlain(1)};
            // With nothing known, the painter has to measure the texts itself and reach the same
            // bytes.
            const W unknown[] = {W::Unknown(), W::Unknown(), W::Unknown()};
            bp->Start(painted);
            painter->Paint(line, known);
            painter->Paint(line, unknown);
            // Changes a copy, because `like` is the common layout of all the texts in this loop.
            Formatting f = like;
            f.Row.Current.Find(0)->Data = text;
            bp->Start(drawn);
            bp->Row({}, f);
            // Drawn twice to match the two Paint calls, one with known widths and one without.
            bp->Row({}, f);
            EXPECT_EQ(painted.All(), drawn.All());
            // The recorders live on across the texts, so without clearing them a failure would
            // repeat itself in every later comparison.
            painted.writes.clear();
            drawn.writes.clear();
          }
        }
      }
    }
  }
  // A merged cell has no painter: its drawing depends on its neighbours.
  const Widths widths{{0, 3}, {1, 3}};
  CellMap merged = Cells({"a", "a"}, widths);
  merged.Find(0)->Merge.Horizontal = {.Present = true, .Span = 2, .Start = true};
  // The logger is off in a new Blueprint, so the null result comes from the merge and not from
  // logging.
  EXPECT_EQ(NewBlueprint(Rendition{})
                ->Painter(Content(Position::kRow, Location::kMiddle, Level::kBody, merged, widths)),
            nullptr);
  // A line whose every column is hidden keeps its borders.
  for (const auto on : {kOff, kOn}) {
    const Widths hidden{{0, 0}};
    const Formatting like =
        Content(Position::kRow, Location::kMiddle, Level::kBody, Cells({"a"}, hidden), hidden);
    auto bp = NewBlueprint(Rendition{.Borders = {.Left = on, .Right = kOn}});
    RecordingWriter painted, drawn;
    const std::string_view line[] = {"a"};
    const text::MeasuredWidth known[] = {text::MeasuredWidth::OfPlain(1)};
    bp->Start(painted);
    // The temporary painter lives until the end of this statement, long enough for its one Paint.
    bp->Painter(like)->Paint(line, known);
    bp->Start(drawn);
    bp->Row({}, like);
    EXPECT_EQ(painted.All(), drawn.All());
  }
  // A column without a cell is blank, and a line handed fewer texts than
  // columns shows the rest empty, under every frame.
  for (const auto left : {kOff, kOn}) {
    for (const auto between : {kOff, kOn}) {
      SCOPED_TRACE(::testing::Message()
                   << "left " << left.String() << " between " << between.String());
      const Widths widths{{0, 4}, {1, 3}, {2, 5}};
      CellMap cells = Cells({"a", "b", "c"}, widths);
      // Takes the cell away but leaves the column's width of 3 in place, so the column must still
      // appear as blank space.
      cells.Delete(1);
      const Formatting like =
          Content(Position::kRow, Location::kMiddle, Level::kBody, cells, widths);
      auto bp = NewBlueprint(Rendition{.Borders = {.Left = left, .Right = kOn},
                                       .Settings = {.Separators = {.BetweenColumns = between}}});
      const std::unique_ptr<LinePainter> painter = bp->Painter(like);
      ASSERT_NE(painter, nullptr);
      RecordingWriter painted, drawn;
      // The text "zz" belongs to the column without a cell and must not be drawn.
      const std::string_view full[] = {"ab", "zz", "美"};
      using W = text::MeasuredWidth;
      // These are display columns: "美" has three bytes and counts 2.
      const W full_widths[] = {W::OfPlain(2), W::OfPlain(2), W::OfPlain(2)};
      // One text for three columns. The painter must not read past it, and must not show what is
      // left of the line painted before it.
      const std::string_view part[] = {"x"};
      const W part_widths[] = {W::OfPlain(1)};
      bp->Start(painted);
      painter->Paint(full, full_widths);
      painter->Paint(part, part_widths);
      Formatting f = like;
      f.Row.Current.Find(0)->Data = "ab";
      f.Row.Current.Find(2)->Data = "美";
      bp->Start(drawn);
      bp->Row({}, f);
      f.Row.Current.Find(0)->Data = "x";
      // The shorter line gave no text for column 2, which has to look the same as an empty one.
      f.Row.Current.Find(2)->Data = "";
      bp->Row({}, f);
      EXPECT_EQ(painted.All(), drawn.All());
    }
  }
}

TEST(Blueprint, EachLineIsOneWriteAndNothingBeforeStart) {
  auto bp = NewBlueprint(Rendition{.Symbols = NewSymbols(1)});
  const Widths w{{0, 3}};
  // No writer yet: nothing to write to, and nothing breaks.
  bp->Line(Border(Position::kHeader, Location::kFirst, Level::kHeader, w));
  // These two lines are lost and not held back for later: the first writer below receives just
  // what is drawn after its Start.
  bp->Row({}, Content(Position::kRow, Location::kMiddle, Level::kBody, Cells({"a"}, w), w));

  RecordingWriter first;
  EXPECT_FALSE(bp->Start(first));
  bp->Line(Border(Position::kHeader, Location::kFirst, Level::kHeader, w));
  // Header and Footer both get this argument although neither reads it; the footer's line below
  // shows "f" from its cell map and not "h".
  const std::vector<CellLine> header{{"h"}};
  bp->Header(header,
             Content(Position::kHeader, Location::kFirst, Level::kHeader, Cells({"h"}, w), w));
  bp->Row({}, Content(Position::kRow, Location::kEnd, Level::kBody, Cells({"a"}, w), w));
  bp->Footer(header,
             Content(Position::kFooter, Location::kEnd, Level::kFooter, Cells({"f"}, w), w));
  bp->Line(Border(Position::kFooter, Location::kEnd, Level::kFooter, w));
  EXPECT_FALSE(bp->Close());
  // Comparing the list and not the joined text shows both the order of the lines and that each
  // arrived whole in one Write.
  EXPECT_EQ(first.writes,
            (std::vector<std::string>{"+---+\n", "| h |\n", "| a |\n", "| f |\n", "+---+\n"}));

  // Start again: the same Blueprint draws the next table to the new writer.
  RecordingWriter second;
  bp->Start(second);
  bp->Line(Border(Position::kRow, Location::kEnd, Level::kFooter, w));
  EXPECT_EQ(second.writes, (std::vector<std::string>{"+---+\n"}));
  // The first writer keeps its five lines, so after a second Start nothing goes to it any more.
  EXPECT_EQ(first.writes.size(), 5u);
}

TEST(Blueprint, AFailingStreamThatThrowsIsIgnoredLikeAnyWriteError) {
  // A stream buffer that accepts nothing, under a stream set to throw on
  // failure: the failed write is dropped and later lines are still tried.
  struct Refusing final : std::streambuf {
    // Single characters are refused here and blocks in xsputn, so the stream fails whichever way
    // it writes.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
  } refusing;
  std::ostream os(&refusing);
  // From here on a failed write makes the stream throw, so the exception has to be caught
  // somewhere below the drawing calls.
  os.exceptions(std::ios::badbit | std::ios::failbit);
  base::OstreamWriter w(os);
  auto bp = NewBlueprint(Rendition{.Symbols = NewSymbols(1)});
  bp->Start(w);
  const Widths widths{{0, 3}};
  EXPECT_NO_THROW(bp->Line(Border(Position::kHeader, Location::kFirst, Level::kHeader, widths)));
  // A second line after the failure shows that the Blueprint stays usable; drawing calls return
  // nothing, so a caller cannot learn of the error from them.
  EXPECT_NO_THROW(bp->Row(
      {}, Content(Position::kRow, Location::kEnd, Level::kBody, Cells({"a"}, widths), widths)));
  // Called directly, the writer reports the failure as false and lets no exception out.
  EXPECT_FALSE(w.Write("x\n"));
  EXPECT_FALSE(w.Flush());
}

TEST(Blueprint, LoggerIsNamedAndStaysOutOfTheOutput) {
  // The log goes to this string and the table to `out`, which keeps the two apart for the checks
  // at the end.
  auto trace = std::make_shared<std::string>();
  base::Logger table_logger(trace, "table");
  table_logger.Enable(true);
  auto bp = NewBlueprint(Rendition{.Symbols = NewSymbols(1)});
  std::string out;
  base::StringWriter w(out);
  bp->Start(w);
  // The Blueprint makes its own sub-logger from this one, which is where the name searched for
  // below comes from.
  bp->Logger(table_logger);
  const Widths widths{{0, 3}};
  bp->Line(Border(Position::kHeader, Location::kFirst, Level::kHeader, widths));
  bp->Row({}, Content(Position::kRow, Location::kEnd, Level::kBody, Cells({"a"}, widths), widths));
  // The bytes are the same as with logging off, though with logging on the content line is also
  // written to the log.
  EXPECT_EQ(out, "+---+\n| a |\n");
  EXPECT_NE(trace->find("[blueprint] "), std::string::npos) << *trace;
}

// ---------------------------------------------------------------------------
// Whole tables, drawn by hand, in several styles and layouts.

// Three columns of different widths, a centred header, a CJK cell and a CJK
// cell too wide for its column.
struct Fixture {
  // Must stay the first member: the cell maps below are built from it, and members are initialised
  // in the order they are declared. The columns add up to 15, so a full frame with glyphs of one
  // column gives lines of 19.
  Widths widths{{0, 5}, {1, 6}, {2, 4}};
  CellMap header = Cells({"No", "币种", "Q"}, widths);
  CellMap row1 = Cells({"1", "美元", "ok"}, widths);
  // "中文字" needs 6 columns and the cell has room for 2, so a single character is left of it.
  CellMap row2 = Cells({"22", "EUR", "中文字"}, widths);

  // Plays the part of the table engine: top border, header, header separator, two rows, bottom
  // border. Each call names the neighbouring lines as an engine would, and a new Blueprint per
  // call keeps the cases apart.
  std::string Draw(const Rendition& r) const {
    auto bp = NewBlueprint(r);
    RecordingWriter w;
    bp->Start(w);
    bp->Line(Formatting{.Row = {.Position = Position::kHeader,
                                .Location = Location::kFirst,
                                .Next = header,
                                .Widths = widths},
                        .Level = Level::kHeader});
    const std::vector<CellLine> lines{{"No", "币种", "Q"}};
    bp->Header(lines, Formatting{.Row = {.Position = Position::kHeader,
                                         .Location = Location::kFirst,
                                         .Current = header,
                                         .Next = row1,
                                         .Widths = widths},
                                 .Level = Level::kHeader,
                                 .NormalizedWidths = widths});
    // Next is the first row, and the Markdown style reads the column alignments from it; no
    // alignment is set there, so its delimiter runs are plain hyphens.
    bp->Line(Formatting{.Row = {.Position = Position::kHeader,
                                .Location = Location::kMiddle,
                                .Current = header,
                                .Next = row1,
                                .Widths = widths},
                        .Level = Level::kBody});
    bp->Row({}, Formatting{.Row = {.Position = Position::kRow,
                                   .Location = Location::kMiddle,
                                   .Current = row1,
                                   .Previous = header,
                                   .Next = row2,
                                   .Widths = widths},
                           .Level = Level::kBody,
                           .NormalizedWidths = widths});
    bp->Row({}, Formatting{.Row = {.Position = Position::kRow,
                                   .Location = Location::kEnd,
                                   .Current = row2,
                                   .Previous = row1,
                                   .Widths = widths},
                           .Level = Level::kBody,
                           .NormalizedWidths = widths});
    bp->Line(Formatting{.Row = {.Position = Position::kRow,
                                .Location = Location::kEnd,
                                .Current = row2,
                                .Previous = row1,
                                .Widths = widths},
                        .Level = Level::kFooter});
    for (const auto& write : w.writes) {
      // The first newline has to be the last byte, which rules out two lines in one write as well
      // as a line without its end.
      EXPECT_EQ(write.find('\n'), write.size() - 1) << "one whole line per write: " << write;
    }
    return w.All();
  }
};

// The Markdown style's horizontal lines: the delimiter row right under the
// header, its runs by the alignment of the first row's cells, and nothing
// for any other line.
TEST(Markdown, DelimiterRowByAlignment) {
  struct Case {
    const char* name;
    Position position;
    Location location;
    // An empty list makes no cells at all, as for a table without rows, and all runs are then
    // plain hyphens.
    std::vector<std::string> aligns;  // of the cells below, per column
    Widths widths;
    // Each run is exactly as wide as its column. Centred in 5 columns it is ":---:", while in 2
    // columns two colons would leave no hyphen, so the run becomes "--".
    std::string want;
    // Left on in the cases that do not name it; used for the left and the right border together.
    State sides = kOn;
    State separators = kOn;
  } cases[] = {
      {"left, right, center, unset, none",
       Position::kHeader,
       Location::kMiddle,
       {"left", "right", "center", "", "none"},
       {{0, 4}, {1, 4}, {2, 5}, {3, 3}, {4, 3}},
       "|:---|---:|:---:|---|---|\n"},
      {"the closing line of a table without rows",
       Position::kHeader,
       Location::kEnd,
       {},
       {{0, 3}, {1, 2}},
       "|---|--|\n"},
      {"too narrow for the colons and a hyphen",
       Position::kHeader,
       Location::kMiddle,
       {"center", "right", "left"},
       {{0, 2}, {1, 1}, {2, 2}},
       "|--|-|:-|\n"},
      {"a hidden column is skipped",
       Position::kHeader,
       Location::kMiddle,
       {"right", "right", "left"},
       {{0, 3}, {1, 0}, {2, 3}},
       "|--:|:--|\n"},
      {"no sides",
       Position::kHeader,
       Location::kMiddle,
       {"right", "left"},
       {{0, 3}, {1, 3}},
       "--:|:--\n",
       kOff},
      {"no column separators",
       Position::kHeader,
       Location::kMiddle,
       {"right", "left"},
       {{0, 3}, {1, 3}},
       "|--::--|\n",
       kOn,
       kOff},
      {"no top border", Position::kHeader, Location::kFirst, {"left"}, {{0, 3}}, ""},
      {"no separator between rows", Position::kRow, Location::kMiddle, {"left"}, {{0, 3}}, ""},
      {"no bottom border", Position::kRow, Location::kEnd, {"left"}, {{0, 3}}, ""},
      {"no line above the footer", Position::kFooter, Location::kMiddle, {"left"}, {{0, 3}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellMap below;
    for (std::size_t i = 0; i < c.aligns.size(); ++i) {
      below.Set(static_cast<int>(i), CellContext{.Align = c.aligns[i], .Padding = kSpaces});
    }
    auto bp = NewBlueprint(Rendition{.Borders = {.Left = c.sides, .Right = c.sides},
                                     .Symbols = NewSymbols(kMarkdownStyle),
                                     .Settings = {.Separators = {.BetweenColumns = c.separators}}});
    std::string out;
    base::StringWriter sink(out);
    bp->Start(sink);
    // The cells are passed as Next, the row below the line, since the alignment belongs to the
    // first row and not to the header.
    bp->Line(Formatting{
        .Row = {
            .Position = c.position, .Location = c.location, .Next = below, .Widths = c.widths}});
    // A horizontal line the Markdown style leaves out writes nothing at all, not even a newline
    // that would break the table apart.
    EXPECT_EQ(out, c.want);
  }
}

// The values also index the table of layout names in the test below, so the two must keep the same
// order.
enum Layout { kFull, kNoSides, kNoSeparators, kBare };

// Sets just the switches the layout turns off. Top and bottom borders stay unset and so keep their
// default, on.
Rendition Make(int style, Layout layout) {
  Rendition r{.Symbols = NewSymbols(style)};
  if (layout == kNoSides || layout == kBare) r.Borders = {.Left = kOff, .Right = kOff};
  if (layout == kNoSeparators || layout == kBare) {
    r.Settings.Separators.BetweenColumns = kOff;
  }
  return r;
}

TEST(Golden, StylesAndLayouts) {
  struct Case {
    int style;
    Layout layout;
    int width;  // every line's display width, counted by hand
    // Given without their newlines. In style 5 the left corner takes its first column above the
    // vertical line and two more from column 0, leaving 3 of 5 columns for one whole segment. At
    // the other end the corner takes 2 of 4 columns, and a segment cut to 2 fills the rest.
    std::vector<std::string> lines;
    // clang-format off
  } cases[] = {
      {1, kFull, 19,
       {"+-----+------+----+",
        "| No  | 币种 | Q  |",
        "+-----+------+----+",
        "| 1   | 美元 | ok |",
        "| 22  | EUR  | 中 |",
        "+-----+------+----+"}},
      {1, kNoSides, 17,
       {"-----+------+----",
        " No  | 币种 | Q  ",
        "-----+------+----",
        " 1   | 美元 | ok ",
        " 22  | EUR  | 中 ",
        "-----+------+----"}},
      {1, kNoSeparators, 17,
       {"+---------------+",
        "| No   币种  Q  |",
        "+---------------+",
        "| 1    美元  ok |",
        "| 22   EUR   中 |",
        "+---------------+"}},
      {1, kBare, 15,
       {"---------------",
        " No   币种  Q  ",
        "---------------",
        " 1    美元  ok ",
        " 22   EUR   中 ",
        "---------------"}},
      {2, kFull, 19,
       {"┌─────┬──────┬────┐",
        "│ No  │ 币种 │ Q  │",
        "├─────┼──────┼────┤",
        "│ 1   │ 美元 │ ok │",
        "│ 22  │ EUR  │ 中 │",
        "└─────┴──────┴────┘"}},
      {2, kNoSides, 17,
       {"─────┬──────┬────",
        " No  │ 币种 │ Q  ",
        "─────┼──────┼────",
        " 1   │ 美元 │ ok ",
        " 22  │ EUR  │ 中 ",
        "─────┴──────┴────"}},
      {2, kNoSeparators, 17,
       {"┌───────────────┐",
        "│ No   币种  Q  │",
        "├───────────────┤",
        "│ 1    美元  ok │",
        "│ 22   EUR   中 │",
        "└───────────────┘"}},
      {4, kFull, 19,
       {"╔═════╦══════╦════╗",
        "║ No  ║ 币种 ║ Q  ║",
        "╠═════╬══════╬════╣",
        "║ 1   ║ 美元 ║ ok ║",
        "║ 22  ║ EUR  ║ 中 ║",
        "╚═════╩══════╩════╝"}},
      // Markdown: of the horizontal lines only the delimiter row.
      {11, kFull, 19,
       {"| No  | 币种 | Q  |",
        "|-----|------|----|",
        "| 1   | 美元 | ok |",
        "| 22  | EUR  | 中 |"}},
      {11, kNoSides, 17,
       {" No  | 币种 | Q  ",
        "-----|------|----",
        " 1   | 美元 | ok ",
        " 22  | EUR  | 中 "}},
      // Three-column segments and corners: whole segments, then spaces or a
      // cut segment; three-column junctions give way to the crossing.
      {5, kFull, 19,
       {"╔═╡═╡═╪═╡══╡═╪═╡╡═╗",
        "╞ No  ╞ 币种 ╞ Q  ╞",
        "╟ ═╡═ ╪═╡══╡═╪═╡═ ╢",
        "╞ 1   ╞ 美元 ╞ ok ╞",
        "╞ 22  ╞ EUR  ╞ 中 ╞",
        "╚═╡═╡═╪═╡══╡═╪═╡╡═╝"}},
      {5, kNoSides, 17,
       {"═╡═  ╪═╡══╡═╪═╡═ ",
        " No  ╞ 币种 ╞ Q  ",
        "═╡═  ╪═╡══╡═╪═╡═ ",
        " 1   ╞ 美元 ╞ ok ",
        " 22  ╞ EUR  ╞ 中 ",
        "═╡═  ╪═╡══╡═╪═╡═ "}},
      {5, kNoSeparators, 17,
       {"╔═╡═╡══╡══╡══╡╡═╗",
        "╞ No   币种  Q  ╞",
        "╟ ═╡═ ═╡══╡══╡═ ╢",
        "╞ 1    美元  ok ╞",
        "╞ 22   EUR   中 ╞",
        "╚═╡═╡══╡══╡══╡╡═╝"}},
      // A vertical line three columns wide: junctions of that width stay.
      {27, kFull, 27,
       {"╔══──── ══╤────  ══╤────══╗",
        " ⁜  No   ⁜  币种  ⁜  Q   ⁜ ",
        " ⁜ ────  ✠ ────   ✠ ──── ⁜ ",
        " ⁜  1    ⁜  美元  ⁜  ok  ⁜ ",
        " ⁜  22   ⁜  EUR   ⁜  中  ⁜ ",
        "╚══──── ══╧────  ══╧────══╝"}},
      // A zero-width crossing: the vertical line takes its place.
      {44, kFull, 19,
       {"◟◜◜◝◜◝꩜◜◝◜◝◜◝꩜◜◝ ◝◞",
        "꩜ No  ꩜ 币种 ꩜ Q  ꩜",
        "꩜ ◜◝◜◝꩜◜◝◜◝◜◝꩜◜◝  ꩜",
        "꩜ 1   ꩜ 美元 ꩜ ok ꩜",
        "꩜ 22  ꩜ EUR  ꩜ 中 ꩜",
        "◟◜◜◝◜◝꩜◜◝◜◝◜◝꩜◜◝ ◝◞"}},
      // Emoji with U+FE0F as the vertical line and the crossing.
      {40, kFull, 19,
       {"🜂⚙══⚙═\u2694\uFE0F═⚙══⚙═\u2694\uFE0F═⚙═⚙🜂",
        "\u26D3\uFE0F No  \u26D3\uFE0F 币种 \u26D3\uFE0F Q  \u26D3\uFE0F",
        "\u26D3\uFE0F ═⚙═ \u2694\uFE0F═⚙══⚙═\u2694\uFE0F═⚙═ \u26D3\uFE0F",
        "\u26D3\uFE0F 1   \u26D3\uFE0F 美元 \u26D3\uFE0F ok \u26D3\uFE0F",
        "\u26D3\uFE0F 22  \u26D3\uFE0F EUR  \u26D3\uFE0F 中 \u26D3\uFE0F",
        "🜄⚙══⚙═\u2694\uFE0F═⚙══⚙═\u2694\uFE0F═⚙═⚙🜄"}},
  };
  // clang-format on
  static const char* kLayoutNames[] = {"full", "no sides", "no separators", "bare"};
  // Shared by all cases, which is fine because Draw is const and builds its own Blueprint and
  // writer.
  const Fixture fixture;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Style(c.style).Name()) + ", " + kLayoutNames[c.layout]);
    // Checks the hand-drawn lines before the renderer is compared with them, so a slip in a
    // picture shows up as its own failure. With four vertical lines three columns wide the count
    // is 4 x 3 + 15 = 27 instead of 19.
    for (const auto& line : c.lines) EXPECT_EQ(HandWidth(line), c.width) << line;
    const std::string want = Join(c.lines);
    const std::string got = fixture.Draw(Make(c.style, c.layout));
    // Compares the whole table at once and prints both versions, as a misplaced junction is easier
    // to see in the picture than in a single differing line.
    EXPECT_EQ(got, want) << "want:\n" << want << "got:\n" << got;
  }
}

}  // namespace
}  // namespace moravel::table::renderer
