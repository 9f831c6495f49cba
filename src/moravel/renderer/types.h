// The small value types that the engine and the renderer share.
//
// State is a three-way switch, Align names a horizontal alignment, Padding the
// texts around a cell, CellWidth a width setting, MergeState the merge flags
// of a cell and CellContext one cell of one drawn line. Position, Location and
// Level say where a line stands. SpanWidth is the one rule for the width a
// horizontally merged cell covers.
#ifndef MORAVEL_TABLE_RENDERER_TYPES_H_
#define MORAVEL_TABLE_RENDERER_TYPES_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/mapper.h"

namespace moravel::table::renderer {

// A switch that can also be left unset: 1 on, -1 off, 0 undefined.
// Note: only exactly 1 is on and only exactly -1 is off, so an unset switch
// counts as off where "on" is required and as on where "off" is required.
struct State {
  int value = 0;

  constexpr bool Enabled() const { return value == 1; }
  constexpr bool Disabled() const { return value == -1; }
  // Returns "on", "off" or "undefined".
  constexpr std::string_view String() const {
    return value == 1 ? "on" : value == -1 ? "off" : "undefined";
  }
  friend constexpr bool operator==(State, State) = default;
};

inline constexpr State kOn{1};
inline constexpr State kOff{-1};
inline constexpr State kUnset{0};

// A horizontal alignment: "left", "right", "center", "none" or "decimal"; ""
// means unset. "decimal" lines a column's numbers up on their decimal point
// (text/number.h): the engine pads each number on the right to the widest
// decimal part of its column, and the renderer places it as "right", as it
// does the column's other cells.
using Align = std::string;

inline constexpr std::string_view kAlignLeft = "left";
inline constexpr std::string_view kAlignRight = "right";
inline constexpr std::string_view kAlignCenter = "center";
inline constexpr std::string_view kAlignNone = "none";
inline constexpr std::string_view kAlignDecimal = "decimal";

// The texts placed around a cell's content. Widths use Left and Right; the
// section renderer draws Top and Bottom as padding lines.
struct Padding {
  std::string Left{};
  std::string Right{};
  std::string Top{};
  std::string Bottom{};
  // Makes an otherwise empty padding count as set, so it can override.
  bool Overwrite = false;

  // True when all four texts are empty.
  bool Empty() const { return Left.empty() && Right.empty() && Top.empty() && Bottom.empty(); }
  // True when this padding counts as set: not Empty, or Overwrite.
  bool Paddable() const { return !Empty() || Overwrite; }
  friend bool operator==(const Padding&, const Padding&) = default;
};

// A width setting: one value for every column and per-column values.
struct CellWidth {
  int Global = 0;
  base::Mapper<int, int> PerColumn{};

  // True when Global is at least 1 or PerColumn has an entry.
  bool Constrained() const { return Global >= 1 || !PerColumn.Empty(); }
  friend bool operator==(const CellWidth&, const CellWidth&) = default;
};

// One kind of merge a cell takes part in.
struct MergeStateOption {
  bool Present = false;
  int Span = 0;  // columns or rows covered
  bool Start = false;
  bool End = false;
  friend bool operator==(const MergeStateOption&, const MergeStateOption&) = default;
};

// The merge flags of a cell; all clear when merging is off.
struct MergeState {
  MergeStateOption Vertical{};
  MergeStateOption Horizontal{};
  MergeStateOption Hierarchical{};
  friend bool operator==(const MergeState&, const MergeState&) = default;
};

// One cell of one visual line, as the engine hands it to the renderer.
// Note: Data views the engine's line storage and is valid only during the
// drawing call that receives it.
struct CellContext {
  std::string_view Data{};
  renderer::Align Align{};
  renderer::Padding Padding{};
  int Width = 0;  // the column's width in display columns, padding included
  MergeState Merge{};
};

// The section a line belongs to.
enum class Position { kHeader, kRow, kFooter };
// Where a line stands within the table.
enum class Location { kFirst, kMiddle, kEnd };
// 0 header content and top border, 1 body, 2 footer and closing border.
enum class Level : int { kHeader = 0, kBody = 1, kFooter = 2 };

// Returns "header", "row" or "footer".
constexpr std::string_view String(Position p) {
  return p == Position::kHeader ? "header" : p == Position::kRow ? "row" : "footer";
}
// Returns "first", "middle" or "end".
constexpr std::string_view String(Location l) {
  return l == Location::kFirst ? "first" : l == Location::kMiddle ? "middle" : "end";
}

// Column index to display width, padding included.
using Widths = base::Mapper<int, int>;

namespace types_internal {
// The one rule behind both SpanWidth forms; `width_of(c)` is column c's width.
template <typename WidthOf>
int SpanWidthOf(const WidthOf& width_of, int first, int span, int separator) {
  int width = 0;
  bool shown = false;
  for (int c = first; c < first + span; ++c) {
    const int w = width_of(c);
    if (w <= 0) continue;
    width += w + (shown ? separator : 0);
    shown = true;
  }
  return width;
}
}  // namespace types_internal

// Returns the drawn width of columns first..first+span-1 of `widths`, as a
// horizontally merged cell covers them: the widths of the shown columns
// (those above 0) plus `separator` between each two shown columns. 0 when no
// column is shown.
// Note: a column without an entry counts as hidden, so a span past the last
// column ends there.
inline int SpanWidth(const Widths& widths, int first, int span, int separator) {
  return types_internal::SpanWidthOf([&widths](int c) { return widths.Get(c); }, first, span,
                                     separator);
}
// The same for widths held by column index 0..widths.size()-1.
inline int SpanWidth(std::span<const int> widths, int first, int span, int separator) {
  return types_internal::SpanWidthOf(
      [widths](int c) {
        return c >= 0 && static_cast<std::size_t>(c) < widths.size()
                   ? widths[static_cast<std::size_t>(c)]
                   : 0;
      },
      first, span, separator);
}
// Column index to the cell drawn there.
using CellMap = base::Mapper<int, CellContext>;
// The cells of one visual line, one text per column.
using CellLine = std::vector<std::string_view>;

}  // namespace moravel::table::renderer

#endif  // MORAVEL_TABLE_RENDERER_TYPES_H_
