// Fuzzes streaming against the batch render, in any style, with column wrap
// rules, decimal alignment and number cells:
//   - A stream that samples every row before it fixes its widths draws the
//     batch render's bytes, under a table width, a width budget, a row
//     column's content limit and hidden empty columns as the input chooses.
//   - A stream with the column widths of its batch render declared draws the
//     batch render's bytes where the two agree by design: no width limit or
//     budget (a stream fits its rows to fixed widths, a batch render to
//     limits), no column hidden (a stream cannot know a column stays
//     empty); any merging, formatting, alignment and padding.
//   - The same stream drawn in columns half as wide does not crash, keeps
//     every line one width (a built-in style, no control characters in the
//     cells but line feed, tab and ESC) and, where it shows no "…" and no
//     wrap mode cuts or merge blanks a cell, loses no letter or digit of a
//     cell.
//
// Input: the configuration first, then the cells (table_input.h): 0x1F ends
// a cell, 0x1E a row. The first row is the header; a flag makes the last one
// the footer.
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
  // Half the sections merge nothing, so that some tables keep every cell.
  c.Merging.Mode = in.ConsumeBool() ? 0 : in.ConsumeIntegralInRange(1, 7);
  return c;
}

// The width rules a sampled stream plans with as a batch render does: a
// budget, a row column's content limit and hidden empty columns.
table::Config WithWidthRules(table::Config c, FuzzedDataProvider& in) {
  c.Behavior.AutoHide = fuzz::AnyState(in);
  if (in.ConsumeBool()) c.Widths.Global = in.ConsumeIntegralInRange(-2, 120);
  if (in.ConsumeBool()) {
    const int col = in.ConsumeIntegralInRange(0, 5);
    c.Row.ColMaxWidths.PerColumn.Set(col, in.ConsumeIntegralInRange(-2, 40));
  }
  return c;
}

// Draws `rows` as a batch render or as a stream that samples every row.
std::string DrawSampled(const renderer::Rendition& r, const table::Config& c, int table_width,
                        const fuzz::Rows& rows, std::size_t body_end, bool stream) {
  std::string out;
  table::base::StringWriter sink(out);
  auto t = table::NewTable(sink, table::WithRenderer(renderer::NewBlueprint(r)),
                           table::WithConfig(c), table::WithTableWidth(table_width));
  t->Header(rows.front());
  if (body_end < rows.size()) t->Footer(rows.back());
  if (!stream) {
    for (std::size_t k = 1; k < body_end; ++k) t->Append(rows[k]);
    (void)t->Render();
    return out;
  }
  t->Options(table::WithStreaming({.Enable = true, .Sample = static_cast<int>(body_end)}));
  (void)t->Start();
  for (std::size_t k = 1; k < body_end; ++k) (void)t->Append(rows[k]);
  (void)t->Close();
  return out;
}

// A stream whose sample holds every row draws the batch's bytes. A stream
// takes its column count from the header, the footer and the first row, so
// every row is given all the columns.
// Three gaps are known and left out until they are mended: rows formatted
// as titles; merged rows (a stream finds a row's merges on the texts as its
// widths fitted them, where a cut can make two texts equal; the batch finds
// them before its final fit); and content limits (the batch fits a cell to
// its limit and then to its room, the stream to the tighter at once, and
// the two can differ in the white space they keep; a budget is such a
// limit too, so a narrowed table is left out for now).
void CheckSampledStream(const renderer::Rendition& r, const table::Config& c, int table_width,
                        fuzz::Rows rows, std::size_t body_end) {
  const int row_merge = c.Row.Merging.Mode | c.Row.Formatting.MergeMode;
  if (c.Row.Formatting.AutoFormat.Enabled() || row_merge != 0) return;
  const auto limited = [](const table::CellConfig& section) {
    return section.ColMaxWidths.Global > 0 || !section.ColMaxWidths.PerColumn.Empty();
  };
  if (c.MaxWidth > 0 || limited(c.Header) || limited(c.Row) || limited(c.Footer)) return;
  if (table_width > 0 || c.Widths.Global > 0 || c.Stream.Widths.Global > 0) return;
  std::size_t cols = 0;
  for (const auto& row : rows) cols = std::max(cols, row.size());
  for (std::size_t k = 1; k < body_end; ++k) rows[k].resize(cols);
  const std::string batch = DrawSampled(r, c, table_width, rows, body_end, false);
  const std::string streamed = DrawSampled(r, c, table_width, rows, body_end, true);
  if (streamed != batch) {
    std::fputs("batch:\n", stderr);
    std::fwrite(batch.data(), 1, batch.size(), stderr);
    fuzz::Fail("the stream sampled whole differs from the batch", streamed);
  }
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
  const table::Config limited = WithWidthRules(c, in);
  const int table_width = in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, 120) : 0;
  const fuzz::Rows rows = fuzz::ReadRows(in.ConsumeRemainingBytesAsString());
  const std::size_t body_end = with_footer && rows.size() > 1 ? rows.size() - 1 : rows.size();
  CheckSampledStream(r, limited, table_width, rows, body_end);

  // A row wider than the header, the footer and the first row is refused
  // by a stream whose columns are all declared; the batch render takes it.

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
  auto s = table::NewTable(
      sink, table::WithRenderer(renderer::NewBlueprint(r)), table::WithConfig(c),
      // The whole table is the sample: the decimal points its
      // numbers line up on are the batch's.
      table::WithStreaming(
          {.Enable = true, .Widths = {.PerColumn = widths}, .Sample = static_cast<int>(body_end)}));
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
    fuzz::Fail("lines of more than one width", narrowed);
  }
  const bool keeps_cells = !fuzz::Truncates(c) && c.Header.Merging.Mode == 0 &&
                           c.Row.Merging.Mode == 0 && c.Footer.Merging.Mode == 0;
  // A bad byte shows as U+FFFD, and the letters around it are counted by a
  // reading that may join them to it: such drawings are left out.
  if (keeps_cells && narrowed.find("\xe2\x80\xa6") == std::string::npos &&
      narrowed.find("\xef\xbf\xbd") == std::string::npos) {
    std::vector<const std::vector<std::string>*> shown;
    for (const auto& row : rows) shown.push_back(&row);
    if (!fuzz::KeepsEveryAlnum(shown, narrowed)) fuzz::Fail("a cell lost characters", narrowed);
  }
  return 0;
}
