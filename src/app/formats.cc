#include "app/formats.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "app/quote_rows.h"
#include "moravel/text/width.h"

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

std::string MarkdownText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '|' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// A Markdown row: each cell padded with spaces to `widths` columns.
std::string MarkdownLine(const Cells& cells, const std::array<int, kColumns>& widths) {
  std::string line = "|";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    line += ' ';
    line += cells[i];
    line.append(static_cast<std::size_t>(widths[i] - table::text::Width(cells[i])) + 1, ' ');
    line += '|';
  }
  line += '\n';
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
  std::vector<Cells> rows = ShownRows(quotes, amount);
  for (Cells& row : rows) {
    for (std::string& cell : row) cell = MarkdownText(cell);
  }
  const Cells titles = TitleCells();
  std::array<int, kColumns> widths{};
  for (std::size_t i = 0; i < widths.size(); ++i) {
    widths[i] = std::max(3, table::text::Width(titles[i]));  // "---" at least
    for (const Cells& row : rows) widths[i] = std::max(widths[i], table::text::Width(row[i]));
  }
  out.Write(MarkdownLine(titles, widths));
  std::string delimiter = "|";
  for (int width : widths) delimiter += std::string(static_cast<std::size_t>(width) + 2, '-') + "|";
  out.Write(delimiter + "\n");
  for (const Cells& row : rows) out.Write(MarkdownLine(row, widths));
}

}  // namespace moravel::app
