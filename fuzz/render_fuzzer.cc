// Fuzzes a whole table render from fuzzed cells and a fuzzed configuration:
// no crash, no hang, painted row lines equal to the lines drawn cell by cell,
// and, with the ascii style, both side borders on and no control characters
// in the cells but line feed, tab and ESC, every line of the output has one
// display width.
//
// Input: the configuration first, then the cells: 0x1F ends a cell, 0x1E a
// row. The first row is the header; a flag makes the last one the footer.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/config.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/renderer/unpainted_test_support.h"
#include "moravel/table.h"
#include "moravel/text/utf8.h"
#include "moravel/text/width.h"
#include "table_input.h"

namespace {

namespace table = moravel::table;
namespace renderer = moravel::table::renderer;
namespace fuzz = moravel::fuzz;
namespace text = moravel::table::text;

// Widths stay small: a caller asking for a billion columns gets them, which
// is no fault but would only slow the search down.
int SmallWidth(FuzzedDataProvider& in) { return in.ConsumeIntegralInRange(-2, 40); }

table::CellWidth AnyWidths(FuzzedDataProvider& in) {
  table::CellWidth w{.Global = in.ConsumeBool() ? SmallWidth(in) : 0};
  for (int k = in.ConsumeIntegralInRange(0, 3); k > 0; --k) {
    const int col = in.ConsumeIntegralInRange(-1, 5);
    w.PerColumn.Set(col, SmallWidth(in));
  }
  return w;
}

table::CellConfig AnyCellConfig(FuzzedDataProvider& in) {
  table::CellConfig c = fuzz::AnyCellLook(in);
  if (in.ConsumeBool()) c.ColMaxWidths = AnyWidths(in);
  return c;
}

// Control characters a terminal acts on, other than the line feed (a line
// break in a cell), the tab (expanded) and ESC (escape sequences pass, stray
// ones are dropped).
bool HasActingControl(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const text::Decoded d = text::DecodeUtf8(s, i);
    i += d.size;
    if (d.cp == '\n' || d.cp == '\t' || d.cp == 0x1B) continue;
    if (d.cp < 0x20 || (d.cp >= 0x7F && d.cp <= 0x9F)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // Half the inputs use the ascii style, where the width check applies.
  int style = 1;
  const renderer::Rendition r = fuzz::AnyRendition(in, style);

  table::Config c;
  c.MaxWidth = in.ConsumeBool() ? SmallWidth(in) * 3 : 0;
  c.Header = AnyCellConfig(in);
  c.Row = AnyCellConfig(in);
  c.Footer = AnyCellConfig(in);
  c.Behavior.AutoHide = fuzz::AnyState(in);
  fuzz::ReadTrimming(in, c.Behavior);
  c.Behavior.Header.Hide = fuzz::AnyState(in);
  c.Behavior.Footer.Hide = fuzz::AnyState(in);
  if (in.ConsumeBool()) c.Widths = AnyWidths(in);
  const bool with_footer = in.ConsumeBool();

  const fuzz::Rows rows = fuzz::ReadRows(in.ConsumeRemainingBytesAsString());

  const auto draw = [&](std::shared_ptr<renderer::Renderer> drawer) {
    std::string out;
    moravel::table::base::StringWriter sink(out);
    auto t = table::NewTable(sink, table::WithRenderer(std::move(drawer)), table::WithConfig(c));
    t->Header(rows.front());
    const std::size_t body_end = with_footer && rows.size() > 1 ? rows.size() - 1 : rows.size();
    for (std::size_t k = 1; k < body_end; ++k) t->Append(rows[k]);
    if (body_end < rows.size()) t->Footer(rows.back());
    t->Render();
    return out;
  };
  const std::string out = draw(renderer::NewBlueprint(r));
  // Row lines painted in one go are the bytes drawn cell by cell.
  if (out != draw(std::make_shared<renderer::Unpainted>(renderer::NewBlueprint(r)))) {
    __builtin_trap();
  }

  if (style != 1 || r.Borders.Left.Disabled() || r.Borders.Right.Disabled()) return 0;
  for (const auto& row : rows) {
    for (const auto& s : row) {
      if (HasActingControl(s)) return 0;
    }
  }
  int width = -1;
  for (std::size_t start = 0; start < out.size();) {
    std::size_t nl = out.find('\n', start);
    if (nl == std::string::npos) nl = out.size();
    const int w = text::Width(std::string_view(out).substr(start, nl - start));
    if (width == -1) width = w;
    if (w != width) __builtin_trap();
    start = nl + 1;
  }
  return 0;
}
