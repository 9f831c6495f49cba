// What the table fuzz targets read from their input: states, alignments,
// paddings, a renderer's settings and the cells.
#ifndef MORAVEL_FUZZ_TABLE_INPUT_H_
#define MORAVEL_FUZZ_TABLE_INPUT_H_

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>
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
  static constexpr std::string_view kAligns[] = {"", "left", "right", "center", "none", "decimal"};
  return table::Align(kAligns[in.ConsumeIntegralInRange<std::size_t>(0, 5)]);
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

// A wrap mode, a value outside WrapNone..WrapBreak included, or none set.
inline std::optional<int> AnyWrapMode(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return std::nullopt;
  return in.ConsumeIntegralInRange(0, 4);
}

// Column wrap rules: modes and break points, for every column and by column.
inline table::CellWrapping AnyWrapping(FuzzedDataProvider& in) {
  static constexpr std::string_view kBreakAfter[] = {"", "-", "/", "-/", ".,", "\xe4\xb8\xad"};
  const auto any_rule = [&in] {
    table::ColumnWrap w;
    w.Mode = AnyWrapMode(in);
    w.BreakAfter = kBreakAfter[in.ConsumeIntegralInRange<std::size_t>(0, 5)];
    return w;
  };
  table::CellWrapping wrapping;
  if (in.ConsumeBool()) wrapping.Global = any_rule();
  for (int k = in.ConsumeIntegralInRange(0, 3); k > 0; --k)
    wrapping.PerColumn.push_back(any_rule());
  return wrapping;
}

// A cell configuration without width limits: wrap modes, formatting,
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
  if (in.ConsumeBool()) c.Wrapping = AnyWrapping(in);
  return c;
}

// Whether any wrap mode of `c`, its section's or a column's, cuts text.
// `default_wrap` is the section's mode where AutoWrap is 0 (a configuration
// merge keeps the default there): the header's truncates.
inline bool Truncates(const table::CellConfig& c, int default_wrap) {
  const int section = c.Formatting.AutoWrap != 0 ? c.Formatting.AutoWrap : default_wrap;
  if (c.Wrapping.Global.Mode.value_or(section) == table::WrapTruncate) return true;
  for (const table::ColumnWrap& w : c.Wrapping.PerColumn) {
    if (w.Mode == table::WrapTruncate) return true;
  }
  return false;
}

// Whether any section of `c` cuts text, under the default modes.
inline bool Truncates(const table::Config& c) {
  return Truncates(c.Header, table::WrapTruncate) || Truncates(c.Row, table::WrapNormal) ||
         Truncates(c.Footer, table::WrapNormal);
}

// Any style, one past either end of the numbers included (no glyphs), with
// any borders, separators and lines. Sets `style` to the style's number.
inline table::renderer::Rendition AnyRendition(FuzzedDataProvider& in, int& style) {
  namespace renderer = table::renderer;
  style = in.ConsumeIntegralInRange(0, renderer::kStyleCount + 1);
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

// The cells of `bytes`: 0x1F ends a cell, 0x1E a row. A cell that begins
// with 0x1D is a number: each of its other bytes stands for one of the
// characters numbers are made of, so that the number rules see many.
inline Rows ReadRows(std::string_view bytes) {
  static constexpr std::string_view kNumberChars = "0123456789.-,e%";
  Rows rows(1);
  std::string cell;
  bool number = false;
  for (char ch : bytes) {
    if (ch == '\x1f' || ch == '\x1e') {
      rows.back().push_back(std::move(cell));
      cell.clear();
      number = false;
      if (ch == '\x1e') rows.emplace_back();
    } else if (ch == '\x1d' && cell.empty() && !number) {
      number = true;
    } else if (number) {
      cell.push_back(kNumberChars[static_cast<unsigned char>(ch) % kNumberChars.size()]);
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
// width: a built-in style, and no cell holding a control character a
// terminal acts on.
inline bool EvenLinesExpected(const Rows& rows, int style, const table::renderer::Rendition&) {
  if (style < 1 || style > table::renderer::kStyleCount) return false;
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

// Prints why an input fails and what was drawn, then stops.
[[noreturn]] inline void Fail(std::string_view why, std::string_view out) {
  std::fprintf(stderr, "%.*s:\n", static_cast<int>(why.size()), why.data());
  std::fwrite(out.data(), 1, out.size(), stderr);
  __builtin_trap();
}

// Counts of the ASCII letters, case folded (a header's auto-format changes
// case), and digits of a text.
using AlnumTally = std::array<std::size_t, 36>;

inline void TallyAlnum(std::string_view s, AlnumTally& tally) {
  for (char ch : s) {
    if (ch >= '0' && ch <= '9') ++tally[static_cast<std::size_t>(ch - '0')];
    if (ch >= 'a' && ch <= 'z') ++tally[static_cast<std::size_t>(10 + ch - 'a')];
    if (ch >= 'A' && ch <= 'Z') ++tally[static_cast<std::size_t>(10 + ch - 'A')];
  }
}

// Whether every ASCII letter and digit of the shown cells appears in `out`
// at least as often: nothing of a cell is lost where no wrap mode cuts. The
// check counts rather than places, so that it holds in every layout; it is
// skipped (true) when a cell holds an escape sequence or a control a
// terminal acts on, which are dropped with what they carry.
inline bool KeepsEveryAlnum(const std::vector<const std::vector<std::string>*>& shown,
                            std::string_view out) {
  AlnumTally want{};
  for (const auto* cells : shown) {
    for (const std::string& s : *cells) {
      if (HasActingControl(s) || s.find('\x1b') != std::string::npos) return true;
      TallyAlnum(s, want);
    }
  }
  AlnumTally got{};
  TallyAlnum(out, got);
  for (std::size_t k = 0; k < want.size(); ++k) {
    if (got[k] < want[k]) return false;
  }
  return true;
}

}  // namespace moravel::fuzz

#endif  // MORAVEL_FUZZ_TABLE_INPUT_H_
