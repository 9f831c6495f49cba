/*
 * Checks the style catalogue and the adapter that serves a glyph record through the Symbols
 * interface. Most tests build a set with NewSymbols and compare what it answers with literal
 * texts, either through ReadAll, which copies the interface's answers into a Read, or through
 * Record, which exposes the stored Glyphs. One test wraps a hand-made record instead, so it checks
 * the mapping from field to operation without the catalogue. The tests share no state and can run
 * in any order.
 */
#include "moravel/renderer/glyphs.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace moravel::table::renderer {
namespace {

// The fifteen operations, read through the interface.
struct Read {
  std::string_view name, bl, bm, br, center, column, hl, hm, hr, ml, mr, row, tl, tm, tr;
};

// The initializers are matched to Read's fields by position, and all have the same type, so a
// changed order on either side would still compile. Keep both in step.
Read ReadAll(const Symbols& s) {
  return {s.Name(),     s.BottomLeft(), s.BottomMid(), s.BottomRight(), s.Center(),
          s.Column(),   s.HeaderLeft(), s.HeaderMid(), s.HeaderRight(), s.MidLeft(),
          s.MidRight(), s.Row(),        s.TopLeft(),   s.TopMid(),      s.TopRight()};
}

TEST(NewSymbols, AsciiIsPlusMinusBar) {
  auto s = NewSymbols(1);
  Read r = ReadAll(*s);
  EXPECT_EQ(r.name, "ascii");
  EXPECT_EQ(r.row, "-");
  EXPECT_EQ(r.column, "|");
  for (std::string_view g : {r.center, r.tl, r.tm, r.tr, r.ml, r.mr, r.bl, r.bm, r.br}) {
    EXPECT_EQ(g, "+");
  }
}

TEST(NewSymbols, LightAndStyle14AreTheSameGlyphs) {
  for (int style : {2, 14}) {
    SCOPED_TRACE(style);
    // The temporary set is destroyed at the end of this statement, yet r stays usable because its
    // views point at the catalogue's static texts, not into the set.
    Read r = ReadAll(*NewSymbols(style));
    EXPECT_EQ(r.name, "light");
    EXPECT_EQ(r.tl, "┌");
    EXPECT_EQ(r.tm, "┬");
    EXPECT_EQ(r.tr, "┐");
    EXPECT_EQ(r.ml, "├");
    EXPECT_EQ(r.mr, "┤");
    EXPECT_EQ(r.bl, "└");
    EXPECT_EQ(r.bm, "┴");
    EXPECT_EQ(r.br, "┘");
    EXPECT_EQ(r.row, "─");
    EXPECT_EQ(r.column, "│");
    EXPECT_EQ(r.center, "┼");
  }
  // Comparing whole records also covers what the loop leaves out: the three header glyphs and
  // corners[4].
  EXPECT_EQ(NewSymbols(2)->Record(), NewSymbols(14)->Record());
}

TEST(NewSymbols, OutsideTheCatalogueIsNothing) {
  // 0 and 45 sit directly outside the range 1..44, so they catch an off-by-one at either end.
  for (int style : {0, -1, 45, 1000}) {
    SCOPED_TRACE(style);
    Read r = ReadAll(*NewSymbols(style));
    EXPECT_EQ(r.name, "nothing");
    for (std::string_view g : {r.bl, r.bm, r.br, r.center, r.column, r.hl, r.hm, r.hr, r.ml, r.mr,
                               r.row, r.tl, r.tm, r.tr}) {
      EXPECT_EQ(g, "");
    }
  }
}

TEST(NewSymbols, EachCallIsANewRecordWithEqualContents) {
  auto a = NewSymbols(5);
  auto b = NewSymbols(5);
  // Both sets are still held here, so their addresses can't coincide through reuse of freed
  // memory.
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->Record(), b->Record());
  std::shared_ptr<const Symbols> as_interface = NewSymbols(3);
  EXPECT_EQ(as_interface->Name(), "heavy");
}

TEST(NewSymbols, OperationsAnswerFromTheirFields) {
  // Every field of one record is distinct, so a swapped slot shows.
  const Glyphs g{.name = {"probe"},
                 .row = "r",
                 .column = "c",
                 .center = "x",
                 .corners = {"0", "1", "2", "3", "4", "5", "6", "7", "8"},
                 .headerLeft = "hl",
                 .headerMid = "hm",
                 .headerRight = "hr"};
  GlyphSymbols s(g);
  Read r = ReadAll(s);
  EXPECT_EQ(r.name, "probe");
  EXPECT_EQ(r.row, "r");
  EXPECT_EQ(r.column, "c");
  EXPECT_EQ(r.center, "x");
  EXPECT_EQ(r.tl, "0");
  EXPECT_EQ(r.tm, "1");
  EXPECT_EQ(r.tr, "2");
  EXPECT_EQ(r.ml, "3");
  // The middle row skips from index 3 to 5: no operation reads corners[4], and Center answers from
  // its own field, "x".
  EXPECT_EQ(r.mr, "5");
  EXPECT_EQ(r.bl, "6");
  EXPECT_EQ(r.bm, "7");
  EXPECT_EQ(r.br, "8");
  EXPECT_EQ(r.hl, "hl");
  EXPECT_EQ(r.hm, "hm");
  EXPECT_EQ(r.hr, "hr");
}

// Glyphs with something special: several code points, a leading space,
// backslashes, U+FE0F after an emoji, the combining U+20F0, empty corners.
TEST(NewSymbols, CatalogueSpotChecks) {
  struct Case {
    int style;
    std::string_view name;
    std::string_view (Glyphs::*op)() const;
    std::string_view want;
    // clang-format off
  } cases[] = {
      {5, "doublelong", &Glyphs::MidRight, " \u2562"},
      {5, "doublelong", &Glyphs::Row, "\u2550\u2561\u2550"},
      {11, "markdown", &Glyphs::TopLeft, ""},
      {11, "markdown", &Glyphs::BottomRight, ""},
      {11, "markdown", &Glyphs::Center, "|"},
      {19, "circuit", &Glyphs::MidRight, "\\"},
      {19, "circuit", &Glyphs::BottomLeft, "\\*"},
      {19, "circuit", &Glyphs::HeaderRight, "\\"},
      {27, "vintage", &Glyphs::Column, " \u205C "},
      {27, "vintage", &Glyphs::Row, "\u2500\u2500\u2500\u2500"},
      {28, "sketch", &Glyphs::MidRight, " \\"},
      {28, "sketch", &Glyphs::HeaderRight, "~\\"},
      {28, "sketch", &Glyphs::BottomRight, "` "},
      {40, "steampunk", &Glyphs::Column, "\u26D3\uFE0F"},
      {40, "steampunk", &Glyphs::MidLeft, "\u26D3\uFE0F "},
      {40, "steampunk", &Glyphs::Center, "\u2694\uFE0F"},
      {40, "steampunk", &Glyphs::TopLeft, "\U0001F702\u2699\u2550"},
      {41, "galaxy", &Glyphs::Center, "\u2604\uFE0F"},
      {44, "hypno", &Glyphs::Center, "\u20F0"},
      {44, "hypno", &Glyphs::HeaderMid, "\u20F0\u25DD"},
      {44, "hypno", &Glyphs::Column, "\uAA5C"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " " + std::string(c.want));
    // The set must stay in a variable, since g refers to the record inside it and would dangle
    // once the last owner is gone.
    const auto symbols = NewSymbols(c.style);
    const Glyphs& g = symbols->Record();
    EXPECT_EQ(g.Name(), c.name);
    EXPECT_EQ((g.*c.op)(), c.want);
  }
}

TEST(NewSymbols, NamesAreDistinctExceptTheRepeatedLight) {
  std::set<std::string_view> names;
  for (int style = 1; style <= kStyleCount; ++style) {
    std::string_view name = NewSymbols(style)->Name();
    EXPECT_FALSE(name.empty()) << style;
    EXPECT_FALSE(NewSymbols(style)->Row().empty()) << style;
    names.insert(name);
  }
  // Styles 2 and 14 share "light", so 44 styles give 43 names; one more repeated name would give
  // 42.
  EXPECT_EQ(static_cast<int>(names.size()), kStyleCount - 1);
  EXPECT_EQ(names.count("nothing"), 0u);
}

TEST(StyleName, StringIsTheText) {
  EXPECT_EQ(StyleName{"ascii"}.String(), "ascii");
  EXPECT_EQ(Style(9).name, StyleName{"doublelight"});
}

}  // namespace
}  // namespace moravel::table::renderer
