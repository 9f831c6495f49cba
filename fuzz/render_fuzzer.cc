// Fuzzes a whole table render from fuzzed cells and a fuzzed configuration
// (any style, width limits, column wrap rules, decimal alignment, number
// cells): no crash, no hang, painted row lines equal to the lines drawn cell
// by cell; with a built-in style and no control characters in the cells but
// line feed, tab and ESC, every line of the output has one display width;
// where no wrap mode cuts, no letter or digit of a shown cell is lost; no
// escape sequence but colour (SGR) and OSC 8 links reaches the output.
//
// Input: the configuration first, then the cells (table_input.h): 0x1F ends
// a cell, 0x1E a row. The first row is the header; a flag makes the last one
// the footer.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harmless_escapes.h"
#include "moravel/base/writer.h"
#include "moravel/config.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"
#include "table_input.h"
#include "testing/unpainted_test_support.h"

namespace {

namespace table = moravel::table;
namespace renderer = moravel::table::renderer;
namespace fuzz = moravel::fuzz;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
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
  const int table_width = in.ConsumeBool() ? SmallWidth(in) * 3 : 0;
  const bool with_footer = in.ConsumeBool();

  const fuzz::Rows rows = fuzz::ReadRows(in.ConsumeRemainingBytesAsString());

  const std::size_t body_end = with_footer && rows.size() > 1 ? rows.size() - 1 : rows.size();
  const auto draw = [&](std::shared_ptr<renderer::Renderer> drawer) {
    std::string out;
    moravel::table::base::StringWriter sink(out);
    auto t = table::NewTable(sink, table::WithRenderer(std::move(drawer)), table::WithConfig(c),
                             table::WithTableWidth(table_width));
    t->Header(rows.front());
    for (std::size_t k = 1; k < body_end; ++k) t->Append(rows[k]);
    if (body_end < rows.size()) t->Footer(rows.back());
    (void)t->Render();
    return out;
  };
  const std::string out = draw(renderer::NewBlueprint(r));
  // Row lines painted in one go are the bytes drawn cell by cell.
  if (out != draw(std::make_shared<renderer::Unpainted>(renderer::NewBlueprint(r)))) {
    __builtin_trap();
  }

  if (fuzz::EvenLinesExpected(rows, style, r) && !fuzz::EvenLines(out)) {
    fuzz::Fail("lines of more than one width", out);
  }

  // Nothing of a cell is lost but where a wrap mode cuts. Hidden sections
  // and, as empty columns may hide, the header and footer when AutoHide is
  // on, are not counted.
  if (!fuzz::Truncates(c)) {
    std::vector<const std::vector<std::string>*> shown;
    const bool all_columns = !c.Behavior.AutoHide.Enabled();
    if (all_columns && !c.Behavior.Header.Hide.Enabled()) shown.push_back(&rows.front());
    for (std::size_t k = 1; k < body_end; ++k) shown.push_back(&rows[k]);
    if (all_columns && body_end < rows.size() && !c.Behavior.Footer.Hide.Enabled()) {
      shown.push_back(&rows.back());
    }
    if (!fuzz::KeepsEveryAlnum(shown, out)) fuzz::Fail("a cell lost characters", out);
  }
  // Only colour and links of the cells reach the terminal.
  if (!fuzz::OnlyHarmlessEscapes(out)) __builtin_trap();
  return 0;
}
