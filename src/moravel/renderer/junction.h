// Junction: which glyph goes where on a horizontal line.
//
// A Junction is made for one border or separator line. From the line's
// Level, Location and Position and from the merge flags of the cells above
// (Row.Current) and below (Row.Next) it picks the glyph for the left end, the
// right end, the segment along each column and the junction between two
// columns. AppendLine draws the whole line with those choices.
//
// Without merged cells the choices reduce to:
//   top border         TopLeft    Row  TopMid     TopRight
//   any middle line    MidLeft    Row  Center     MidRight
//   bottom border      BottomLeft Row  BottomMid  BottomRight
#ifndef MORAVEL_TABLE_RENDERER_JUNCTION_H_
#define MORAVEL_TABLE_RENDERER_JUNCTION_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "moravel/base/logger.h"
#include "moravel/renderer/renderer.h"
#include "moravel/renderer/symbols.h"
#include "moravel/renderer/types.h"

namespace moravel::table::renderer {

// Colour for glyphs: terminal SGR parameters for the foreground and the
// background, e.g. FG "1;31", BG "44". Both empty means no colour.
struct Tint {
  std::string FG{};
  std::string BG{};

  bool Empty() const { return FG.empty() && BG.empty(); }
  // Returns `glyph` unchanged when the tint is empty, else wrapped in the
  // colour sequence and a reset.
  // Note: an empty glyph stays empty, so "nothing to draw" survives a tint.
  std::string Apply(std::string_view glyph) const;
};

// A glyph of a set, named by the Symbols operation that gives it.
enum class GlyphSlot {
  kNone,  // nothing: a column that a vertical merge passes through
  kTopLeft,
  kTopMid,
  kTopRight,
  kMidLeft,
  kCenter,
  kMidRight,
  kBottomLeft,
  kBottomMid,
  kBottomRight,
  kRow,
  kColumn,
};
inline constexpr int kGlyphSlotCount = 12;

// Returns the text of `slot` in `symbols`; "" for kNone.
std::string_view GlyphText(const Symbols& symbols, GlyphSlot slot);

// The glyph texts of one set with their display widths, measured once so
// that drawing a line measures no glyph.
struct MeasuredGlyphs {
  std::array<std::string_view, kGlyphSlotCount> text{};
  std::array<int, kGlyphSlotCount> width{};
  // The Row glyph repeated kRunLength times, so a segment run is appended in
  // a few calls instead of one per repetition.
  static constexpr int kRunLength = 64;
  std::string row_run{};

  // Views into `symbols`, which must outlive the result.
  static MeasuredGlyphs Measure(const Symbols& symbols);
  std::string_view Text(GlyphSlot slot) const { return text[static_cast<std::size_t>(slot)]; }
  int Width(GlyphSlot slot) const { return width[static_cast<std::size_t>(slot)]; }
};

// The kind of a horizontal line, decided from Level, Location, Previous,
// HasFooter and Position.
enum class LineKind { kTop, kBottom, kFooterSeparator, kMiddle };

// Returns the merge flags of column `i` in `cells`; all clear when the column
// is negative or has no cell there.
MergeState getMergeState(const CellMap& cells, int i);

class Junction {
 public:
  // `symbols` and `ctx` are borrowed and must outlive the Junction.
  // `horizontal` tints every glyph but the vertical line drawn where a
  // vertical merge passes through the line, which takes `vertical`.
  Junction(const Symbols& symbols, const Formatting& ctx, int column, Tint horizontal,
           Tint vertical, base::Logger logger);

  // Points the Junction at `column`, the column GetSegment answers for.
  void SetColumn(int column) { column_ = column; }
  int Column() const { return column_; }
  LineKind Kind() const { return kind_; }

  // The glyph at the left end of the line (decided by column 0).
  std::string RenderLeft() const;
  // The glyph at the right end, given the last drawn column or -1 when the
  // line has no columns.
  std::string RenderRight(int last_column) const;
  // The glyph repeated along the current column; "" when a vertical merge
  // passes through it.
  std::string GetSegment() const;
  // The glyph between the adjacent drawn columns `left` and `right`.
  std::string RenderJunction(int left, int right) const;

  // The same decisions, untinted, as slots.
  GlyphSlot LeftSlot() const;
  GlyphSlot RightSlot(int last_column) const;
  GlyphSlot SegmentSlot() const;
  GlyphSlot JunctionSlot(int left, int right) const;

  // True when a vertical or hierarchical merge continues across the line in
  // column `i`.
  bool PassedThrough(int i) const;

 private:
  std::string Paint(GlyphSlot slot) const;

  const Symbols& symbols_;
  const Formatting& ctx_;
  int column_;
  Tint horizontal_;
  Tint vertical_;
  base::Logger logger_;
  LineKind kind_;
};

// Returns a Junction; see the constructor.
Junction NewJunction(const Symbols& symbols, const Formatting& ctx, int column, Tint horizontal,
                     Tint vertical, base::Logger logger);

// Appends the horizontal line described by `ctx` to `out`, ending in "\n",
// drawn with `glyphs` (measured from `symbols`) and the borders and column
// separator switch of `config`. Every junction is exactly as wide as the
// vertical line, and the segments absorb end glyphs of another width (an end
// glyph wider than its column can absorb is cut on its inner side), so the
// line is as wide as the content lines. Appends nothing at all when the line
// has no drawn column and no side border to draw.
void AppendLine(const Symbols& symbols, const MeasuredGlyphs& glyphs, const Rendition& config,
                const Formatting& ctx, const base::Logger& logger, std::string& out);

}  // namespace moravel::table::renderer

#endif  // MORAVEL_TABLE_RENDERER_JUNCTION_H_
