// What the table fuzz targets read from their input: states, alignments,
// paddings, a renderer's settings and the cells.
#ifndef MORAVEL_FUZZ_TABLE_INPUT_H_
#define MORAVEL_FUZZ_TABLE_INPUT_H_

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/config.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/renderer/renderer.h"
#include "moravel/text/utf8.h"
#include "moravel/text/width.h"

namespace moravel::fuzz {

using Rows = std::vector<std::vector<std::string>>;

inline table::State AnyState(FuzzedDataProvider& in) {
  return table::State{in.ConsumeIntegralInRange(-1, 1)};
}

inline table::Align AnyAlign(FuzzedDataProvider& in) {
  static constexpr std::string_view kAligns[] = {"", "left", "right", "center", "none"};
  return table::Align(kAligns[in.ConsumeIntegralInRange<std::size_t>(0, 4)]);
}

inline table::Padding AnyPadding(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 1: return {.Left = " ", .Right = " "};
    case 2: return {.Left = "..", .Right = ""};
    case 3: return {.Left = "中", .Right = "<"};
    case 4: return {.Overwrite = true};
    default: return {};
  }
}

// Trimming of spaces, tabs and lines, each on, off or left to the default.
inline void ReadTrimming(FuzzedDataProvider& in, table::Behavior& behavior) {
  behavior.TrimSpace = AnyState(in);
  behavior.TrimTab = AnyState(in);
  behavior.TrimLine = AnyState(in);
}

// A cell configuration without width limits: wrap mode, formatting,
// alignments and paddings.
inline table::CellConfig AnyCellLook(FuzzedDataProvider& in) {
  table::CellConfig c;
  c.Formatting.AutoWrap = in.ConsumeIntegralInRange(0, 4);
  c.Formatting.AutoFormat = AnyState(in);
  c.Formatting.Alignment = AnyAlign(in);
  c.Alignment.Global = AnyAlign(in);
  for (int k = in.ConsumeIntegralInRange(0, 2); k > 0; --k)
    c.Alignment.PerColumn.push_back(AnyAlign(in));
  c.Padding.Global = AnyPadding(in);
  for (int k = in.ConsumeIntegralInRange(0, 2); k > 0; --k)
    c.Padding.PerColumn.push_back(AnyPadding(in));
  return c;
}

// A style (the ascii one for half the inputs) with any borders, separators
// and lines. Sets `style` to the style's number.
inline table::renderer::Rendition AnyRendition(FuzzedDataProvider& in, int& style) {
  namespace renderer = table::renderer;
  style = in.ConsumeBool() ? 1 : in.ConsumeIntegralInRange(0, renderer::kStyleCount + 1);
  renderer::Rendition r;
  r.Borders = {
      .Left = AnyState(in), .Right = AnyState(in), .Top = AnyState(in), .Bottom = AnyState(in)};
  r.Symbols = renderer::NewSymbols(style);
  r.Settings.Separators.BetweenRows = AnyState(in);
  r.Settings.Separators.BetweenColumns = AnyState(in);
  r.Settings.Lines = {.ShowTop = AnyState(in),
                      .ShowBottom = AnyState(in),
                      .ShowHeaderLine = AnyState(in),
                      .ShowFooterLine = AnyState(in)};
  return r;
}

// The cells of `bytes`: 0x1F ends a cell, 0x1E a row.
inline Rows ReadRows(std::string_view bytes) {
  Rows rows(1);
  std::string cell;
  for (char ch : bytes) {
    if (ch == '\x1f' || ch == '\x1e') {
      rows.back().push_back(std::move(cell));
      cell.clear();
      if (ch == '\x1e') rows.emplace_back();
    } else {
      cell.push_back(ch);
    }
  }
  if (!cell.empty()) rows.back().push_back(std::move(cell));
  return rows;
}

// Control characters a terminal acts on, other than the line feed (a line
// break in a cell), the tab (expanded) and ESC (escape sequences pass, stray
// ones are dropped).
inline bool HasActingControl(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const table::text::Decoded d = table::text::DecodeUtf8(s, i);
    i += d.size;
    if (d.cp == '\n' || d.cp == '\t' || d.cp == 0x1B) continue;
    if (d.cp < 0x20 || (d.cp >= 0x7F && d.cp <= 0x9F)) return true;
  }
  return false;
}

// True when the drawing of `rows` in `style` must have lines of one display
// width: the ascii style with both side borders, and no cell holding a
// control character a terminal acts on.
inline bool EvenLinesExpected(const Rows& rows, int style, const table::renderer::Rendition& r) {
  if (style != 1 || r.Borders.Left.Disabled() || r.Borders.Right.Disabled()) return false;
  for (const auto& row : rows) {
    for (const auto& s : row) {
      if (HasActingControl(s)) return false;
    }
  }
  return true;
}

// True when every line of `out` has the same display width.
inline bool EvenLines(std::string_view out) {
  int width = -1;
  for (std::size_t start = 0; start < out.size();) {
    std::size_t nl = out.find('\n', start);
    if (nl == std::string_view::npos) nl = out.size();
    const int w = table::text::Width(out.substr(start, nl - start));
    if (width == -1) width = w;
    if (w != width) return false;
    start = nl + 1;
  }
  return true;
}

}  // namespace moravel::fuzz

#endif  // MORAVEL_FUZZ_TABLE_INPUT_H_
