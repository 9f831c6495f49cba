// Fuzzes streaming against the batch render: the table drawn as a stream,
// with the column widths of its batch render declared, must draw the batch
// render's bytes. The configurations are those where the two agree by
// design: no width limit or budget (a stream fits its rows to fixed widths,
// a batch render to limits), no column hidden (a stream cannot know a column
// stays empty), any merging, formatting, alignment, padding and style. The
// same stream is then drawn in columns half as wide, which must not crash
// and, in the ascii style with both side borders, must keep every line one
// width.
//
// Input: the configuration first, then the cells: 0x1F ends a cell, 0x1E a
// row. The first row is the header; a flag makes the last one the footer.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/config.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/table.h"
#include "table_input.h"

namespace {

namespace table = moravel::table;
namespace renderer = moravel::table::renderer;
namespace fuzz = moravel::fuzz;

table::CellConfig AnySection(FuzzedDataProvider& in) {
  table::CellConfig c = fuzz::AnyCellLook(in);
  c.Merging.Mode = in.ConsumeIntegralInRange(0, 7);
  return c;
}

// The widths the batch render drew, from its trace: the last "widths:" line
// that gives the natural widths or the widths widened for merged cells.
renderer::Widths TracedWidths(const std::string& trace) {
  renderer::Widths widths;
  std::string_view last;
  for (std::size_t at = 0; at < trace.size();) {
    std::size_t end = trace.find('\n', at);
    if (end == std::string::npos) end = trace.size();
    const std::string_view line = std::string_view(trace).substr(at, end - at);
    for (std::string_view key : {", natural ", "widened for merged cells to "}) {
      if (line.find("widths: ") != std::string_view::npos &&
          line.find(key) != std::string_view::npos) {
        last = line.substr(line.find(key) + key.size());
      }
    }
    at = end + 1;
  }
  int col = 0;
  for (std::size_t at = 0; at < last.size(); ++col) {
    std::size_t end = last.find(' ', at);
    if (end == std::string_view::npos) end = last.size();
    widths.Set(col, std::atoi(std::string(last.substr(at, end - at)).c_str()));
    at = end + 1;
  }
  return widths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  int style = 1;
  const renderer::Rendition r = fuzz::AnyRendition(in, style);
  table::Config c;
  c.Header = AnySection(in);
  c.Row = AnySection(in);
  c.Footer = AnySection(in);
  c.Behavior.AutoHide = table::kOff;
  fuzz::ReadTrimming(in, c.Behavior);
  const bool with_footer = in.ConsumeBool();
  const fuzz::Rows rows = fuzz::ReadRows(in.ConsumeRemainingBytesAsString());
  // A row wider than the header, the footer and the first row is refused
  // by a stream whose columns are all declared; the batch render takes it.
  const std::size_t body_end = with_footer && rows.size() > 1 ? rows.size() - 1 : rows.size();

  const auto fill = [&](table::Table& t) {
    t.Header(rows.front());
    if (body_end < rows.size()) t.Footer(rows.back());
  };
  std::string batch;
  std::string trace;
  for (const bool debug : {false, true}) {
    std::string out;
    table::base::StringWriter sink(out);
    table::Config traced = c;
    traced.Debug = debug;
    auto t = table::NewTable(sink, table::WithRenderer(renderer::NewBlueprint(r)),
                             table::WithConfig(traced));
    fill(*t);
    for (std::size_t k = 1; k < body_end; ++k) t->Append(rows[k]);
    (void)t->Render();
    if (debug) {
      trace = t->Debug();
    } else {
      batch = out;
    }
  }
  const renderer::Widths widths = TracedWidths(trace);
  std::string streamed;
  table::base::StringWriter sink(streamed);
  auto s =
      table::NewTable(sink, table::WithRenderer(renderer::NewBlueprint(r)), table::WithConfig(c),
                      table::WithStreaming({.Enable = true, .Widths = {.PerColumn = widths}}));
  fill(*s);
  if (s->Start()) return 0;
  for (std::size_t k = 1; k < body_end; ++k) {
    if (s->Append(rows[k])) return 0;  // more cells than the declared columns
  }
  (void)s->Close();
  if (streamed != batch) {
    for (const std::string* out : {&batch, &streamed}) {
      std::fputs(out == &batch ? "batch:\n" : "stream:\n", stderr);
      std::fwrite(out->data(), 1, out->size(), stderr);
    }
    __builtin_trap();
  }

  // The same stream in columns half as wide: its texts are wrapped, cut or
  // broken to fit, and its lines stay even.
  renderer::Widths narrow;
  for (const auto& [col, width] : widths) narrow.Set(col, (width + 1) / 2);
  std::string narrowed;
  table::base::StringWriter narrow_sink(narrowed);
  auto n = table::NewTable(narrow_sink, table::WithRenderer(renderer::NewBlueprint(r)),
                           table::WithConfig(c),
                           table::WithStreaming({.Enable = true, .Widths = {.PerColumn = narrow}}));
  fill(*n);
  if (n->Start()) return 0;
  for (std::size_t k = 1; k < body_end; ++k) n->Append(rows[k]);
  (void)n->Close();
  if (fuzz::EvenLinesExpected(rows, style, r) && !fuzz::EvenLines(narrowed)) {
    std::fwrite(narrowed.data(), 1, narrowed.size(), stderr);
    __builtin_trap();
  }
  return 0;
}
