#include "app/print_table.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/quote_rows.h"
#include "moravel/config.h"
#include "moravel/fit_text.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"
#include "moravel/text/width.h"

namespace moravel::app {
namespace {

namespace tbl = table;

// The publish time ("2025-11-04 09:30:00") breaks at its space, then after
// the hyphens of its date.
constexpr std::string_view kTimeBreaks = "-";

// How the quote table's texts wrap when the table is narrower than its
// natural width: the titles and the names between any two characters (they
// have no spaces), the publish time as above; codes and prices never break.
tbl::Config QuoteTableConfig() {
  tbl::Config config{
      .Header = {.Wrapping = {.Global = {.Mode = tbl::WrapNormal}}},
      .Row = {.Alignment = {.Global = "left"}, .Wrapping = {.Global = {.Mode = tbl::WrapNone}}},
      .Behavior = {.FewestLines = tbl::kOn},
  };
  config.Row.Wrapping.PerColumn.resize(kColumns);
  config.Row.Wrapping.PerColumn.front() = {.Mode = tbl::WrapNormal};
  config.Row.Wrapping.PerColumn.back() = {.Mode = tbl::WrapNormal,
                                          .BreakAfter = std::string(kTimeBreaks)};
  return config;
}

// The note lines, each fitted to `width` columns (0 or less: as they are).
std::string FittedNotes(const std::optional<Decimal>& amount, int width) {
  const std::string notes = NoteLines(amount);
  std::string out;
  std::size_t start = 0;
  for (std::size_t nl; (nl = notes.find('\n', start)) != std::string::npos; start = nl + 1) {
    for (const std::string& line :
         tbl::FitText(std::string_view(notes).substr(start, nl - start), width)) {
      out += line;
      out += '\n';
    }
  }
  return out;
}

}  // namespace

void PrintTable(const std::vector<GetLatestData>& quotes, const TableOptions& options,
                table::base::Writer& out) {
  namespace renderer = table::renderer;
  // The table is drawn into a string first: the notes' room depends on the
  // width it was drawn at.
  std::string drawn;
  table::base::StringWriter drawn_out(drawn);
  auto t = table::NewWriter(drawn_out);
  t->Options(table::WithRenderer(renderer::NewBlueprint(
                 renderer::Rendition{.Symbols = renderer::NewSymbols(options.style)})),
             table::WithConfig(QuoteTableConfig()), table::WithTableWidth(options.width));
  t->Header(std::vector<std::string>(kTitles.begin(), kTitles.end()));
  for (const auto& row : ShownRows(quotes, options.amount)) {
    (void)t->Append(std::vector<std::string>(row.begin(), row.end()));
  }
  // A string takes every write; a failure of the render leaves what was
  // drawn and the notes still follow.
  (void)t->Render();

  // The notes keep to the terminal's width, or to the table's when the table
  // is held at its narrowest above it, so that the terminal folds both alike.
  int notes_width = options.width;
  if (notes_width > 0) {
    notes_width = std::max(notes_width, table::text::Width(std::string_view(drawn).substr(
                                            0, std::min(drawn.find('\n'), drawn.size()))));
  }
  // A failed write is noted by the writer, which the caller asks.
  out.Write(drawn);
  out.Write(FittedNotes(options.amount, notes_width));
  out.Flush();
}

}  // namespace moravel::app
