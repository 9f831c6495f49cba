#include "app/formats.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "app/quote_rows.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"
#include "moravel/text/markdown.h"

namespace moravel::app {
namespace {

using Cells = std::array<std::string, kColumns>;

Cells TitleCells() {
  Cells titles;
  std::copy(kTitles.begin(), kTitles.end(), titles.begin());
  return titles;
}

void AppendCsvField(std::string_view field, std::string& line) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    line += field;
    return;
  }
  line += '"';
  for (char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

std::string CsvLine(const Cells& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    AppendCsvField(cells[i], line);
  }
  line += "\r\n";
  return line;
}

}  // namespace

void WriteCsv(const std::vector<GetLatestData>& quotes, const std::optional<Decimal>& amount,
              table::base::Writer& out) {
  out.Write(CsvLine(TitleCells()));
  for (const Cells& row : ShownRows(quotes, amount)) out.Write(CsvLine(row));
}

void WriteJson(const std::vector<GetLatestData>& quotes, const std::optional<Decimal>& amount,
               table::base::Writer& out) {
  if (quotes.empty()) {
    out.Write("[]\n");
    return;
  }
  const std::string units = amount ? FormatDecimal(*amount, 0) : "100";
  out.Write("[\n");
  for (std::size_t i = 0; i < quotes.size(); ++i) {
    const GetLatestData& q = quotes[i];
    const Cells cells = QuoteCells(q, amount);
    // The keys in a fixed order, so that the text is stable for diffs.
    nlohmann::ordered_json object = {
        {"code", q.CurrencyENName}, {"name", q.CurrencyCHName},     {"amount", units},
        {"foreignBuy", cells[2]},   {"cashBuy", cells[3]},          {"foreignSell", cells[4]},
        {"cashSell", cells[5]},     {"publishDate", q.PublishDate}, {"publishTime", q.PublishTime}};
    std::string line = "  ";
    line += object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += i + 1 < quotes.size() ? ",\n" : "\n";
    out.Write(line);
  }
  out.Write("]\n");
}

void WriteMarkdown(const std::vector<GetLatestData>& quotes, const std::optional<Decimal>& amount,
                   table::base::Writer& out) {
  namespace renderer = table::renderer;
  auto t = table::NewWriter(out);
  // The titles placed like the values, the values with no alignment of their
  // own ("none": left, and "---" in the delimiter row, as a reader takes it
  // by default), and every text kept as it is: the Markdown style draws the
  // table, text::MarkdownText writes its texts.
  t->Options(table::WithRenderer(renderer::NewBlueprint(
                 renderer::Rendition{.Symbols = renderer::NewSymbols(renderer::kMarkdownStyle)})),
             table::WithConfig(table::Config{
                 .Header = {.Formatting = {.AutoFormat = table::kOff},
                            .Alignment = {.Global = std::string(renderer::kAlignLeft)}},
                 .Row = {.Alignment = {.Global = std::string(renderer::kAlignNone)}},
                 .Behavior = {.TrimSpace = table::kOff}}));
  std::vector<std::string> cells(kColumns);
  for (std::size_t i = 0; i < kColumns; ++i) cells[i] = table::text::MarkdownText(kTitles[i]);
  t->Header(cells);
  for (const Cells& row : ShownRows(quotes, amount)) {
    for (std::size_t i = 0; i < kColumns; ++i) cells[i] = table::text::MarkdownText(row[i]);
    (void)t->Append(cells);
  }
  // A failed write is noted by the writer, which the caller asks.
  (void)t->Render();
}

}  // namespace moravel::app
