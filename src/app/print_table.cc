#include "app/print_table.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/fit.h"
#include "app/quote_rows.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"
#include "moravel/text/width.h"

namespace moravel::app {

void PrintTable(const std::vector<GetLatestData>& quotes, const TableOptions& options,
                table::base::Writer& out) {
  namespace renderer = table::renderer;
  std::vector<Cells> rows = ShownRows(quotes, options.amount);
  Cells titles;
  std::copy(kTitles.begin(), kTitles.end(), titles.begin());
  table::Config config{.Row = {.Alignment = {.Global = "left"}}};
  if (options.width > 0) {
    const int rule_width = table::text::Width(renderer::Style(options.style).Column());
    if (std::optional<Fitted> fitted = FitColumns(titles, rows, options.width, rule_width)) {
      // The texts come broken to the widths, so the engine keeps them as
      // they are: fixed widths, no wrapping of its own.
      for (std::size_t c = 0; c < kColumns; ++c) {
        config.Widths.PerColumn.Set(static_cast<int>(c), fitted->widths[c]);
      }
      titles = std::move(fitted->titles);
      rows = std::move(fitted->rows);
    }
  }

  auto t = table::NewWriter(out);
  // The titles are stored before the options, so they are prepared under the
  // default configuration.
  t->Header(std::vector<std::string>(titles.begin(), titles.end()));
  t->Options(table::WithRenderer(renderer::NewBlueprint(
                 renderer::Rendition{.Symbols = renderer::NewSymbols(options.style)})),
             table::WithConfig(std::move(config)));
  for (const Cells& row : rows) {
    (void)t->Append(std::vector<std::string>(row.begin(), row.end()));
  }
  // A failed write is noted by the writer, which the caller asks; any other
  // failure of the render leaves what was drawn and the notes still follow.
  (void)t->Render();

  out.Write(NoteLines(options.amount));
  out.Flush();
}

}  // namespace moravel::app
