// Glyphs: the catalogue of built-in border styles.
//
// A style is a numbered glyph set: the horizontal segment, the vertical line,
// the crossing and nine corner and junction glyphs. NewSymbols turns a style
// number into a Symbols the renderer draws with; numbers outside 1..44 give
// the empty set named "nothing", and style 14 repeats style 2 ("light").
//
// Example:
//   std::shared_ptr<const Symbols> ascii = NewSymbols(1);
//   ascii->TopLeft() == "+";  ascii->Row() == "-";  ascii->Name() == "ascii";
#ifndef MORAVEL_TABLE_RENDERER_GLYPHS_H_
#define MORAVEL_TABLE_RENDERER_GLYPHS_H_

#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "moravel/renderer/symbols.h"

namespace moravel::table::renderer {

// The name of a glyph style, e.g. "ascii" or "light".
struct StyleName {
  std::string_view text{};

  constexpr std::string_view String() const { return text; }
  friend constexpr bool operator==(StyleName, StyleName) = default;
};

// One glyph set. Texts may be empty, hold several code points, or be other
// than one column wide.
// Note: the fields are views; the catalogue's texts are static, a caller's own
// record must keep its texts alive as long as the record is used.
struct Glyphs {
  StyleName name{};
  std::string_view row{};     // repeated along horizontal lines
  std::string_view column{};  // the vertical line of content lines
  std::string_view center{};  // the crossing of a middle line with a column line
  // A 3 by 3 grid, row by row: top-left, top-middle, top-right, middle-left,
  // middle crossing, middle-right, bottom-left, bottom-middle, bottom-right.
  std::array<std::string_view, 9> corners{};
  std::string_view headerLeft{};  // carried; nothing draws the three header glyphs
  std::string_view headerMid{};
  std::string_view headerRight{};

  // The Symbols operations, answered from the fields.
  constexpr std::string_view BottomLeft() const { return corners[6]; }
  constexpr std::string_view BottomMid() const { return corners[7]; }
  constexpr std::string_view BottomRight() const { return corners[8]; }
  constexpr std::string_view Center() const { return center; }
  constexpr std::string_view Column() const { return column; }
  constexpr std::string_view HeaderLeft() const { return headerLeft; }
  constexpr std::string_view HeaderMid() const { return headerMid; }
  constexpr std::string_view HeaderRight() const { return headerRight; }
  constexpr std::string_view MidLeft() const { return corners[3]; }
  constexpr std::string_view MidRight() const { return corners[5]; }
  constexpr std::string_view Name() const { return name.String(); }
  constexpr std::string_view Row() const { return row; }
  constexpr std::string_view TopLeft() const { return corners[0]; }
  constexpr std::string_view TopMid() const { return corners[1]; }
  constexpr std::string_view TopRight() const { return corners[2]; }

  friend constexpr bool operator==(const Glyphs&, const Glyphs&) = default;
};

// A Glyphs record behind the Symbols interface. It owns its copy of the record.
class GlyphSymbols final : public Symbols {
 public:
  explicit constexpr GlyphSymbols(const Glyphs& glyphs) : glyphs_(glyphs) {}

  // Returns the record this set answers from.
  const Glyphs& Record() const { return glyphs_; }

  std::string_view BottomLeft() const override { return glyphs_.BottomLeft(); }
  std::string_view BottomMid() const override { return glyphs_.BottomMid(); }
  std::string_view BottomRight() const override { return glyphs_.BottomRight(); }
  std::string_view Center() const override { return glyphs_.Center(); }
  std::string_view Column() const override { return glyphs_.Column(); }
  std::string_view HeaderLeft() const override { return glyphs_.HeaderLeft(); }
  std::string_view HeaderMid() const override { return glyphs_.HeaderMid(); }
  std::string_view HeaderRight() const override { return glyphs_.HeaderRight(); }
  std::string_view MidLeft() const override { return glyphs_.MidLeft(); }
  std::string_view MidRight() const override { return glyphs_.MidRight(); }
  std::string_view Name() const override { return glyphs_.Name(); }
  std::string_view Row() const override { return glyphs_.Row(); }
  std::string_view TopLeft() const override { return glyphs_.TopLeft(); }
  std::string_view TopMid() const override { return glyphs_.TopMid(); }
  std::string_view TopRight() const override { return glyphs_.TopRight(); }

 private:
  Glyphs glyphs_;
};

// The number of built-in styles; they are numbered 1 to kStyleCount.
inline constexpr int kStyleCount = 44;

// The style whose set the Blueprint draws as a GitHub Markdown table
// (blueprint.h), named "markdown".
inline constexpr int kMarkdownStyle = 11;

// Returns the catalogue record of `style`, or the "nothing" record (every
// glyph empty) for a number outside 1..kStyleCount.
const Glyphs& Style(int style);

// Returns a new glyph set for `style`, owned by the caller; see Style.
// Converts to std::shared_ptr<const Symbols>, the type a Rendition holds.
std::shared_ptr<const GlyphSymbols> NewSymbols(int style);

}  // namespace moravel::table::renderer

#endif  // MORAVEL_TABLE_RENDERER_GLYPHS_H_
