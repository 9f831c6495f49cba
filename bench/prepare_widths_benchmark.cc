// The plan of a render (preparation, merges, column widths) over rows shaped like the quote table:
// a Chinese currency name, a three-letter code, four prices and a date-time.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/internal/plan.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/table.h"

namespace moravel::table {
namespace {

// Times two stages of table work that come before drawing, on generated quote rows.
// PrepareAndWidths stores its rows once, outside the timed loop, then builds a plan from them in
// each iteration. AppendRows goes through the table's own interface instead and times the filling
// of it. Both take their cells from QuoteRow, so a given row number has the same texts in either
// benchmark.
constexpr std::array<std::string_view, 8> kNames = {"美元", "欧元",       "日元",     "港币",
                                                    "英镑", "澳大利亚元", "瑞士法郎", "新加坡元"};
constexpr std::array<std::string_view, 8> kCodes = {"USD", "EUR", "JPY", "HKD",
                                                    "GBP", "AUD", "CHF", "SGD"};

// A quote row's cells.
std::vector<std::string> QuoteRow(int i) {
  const auto k = static_cast<std::size_t>(i) % kNames.size();
  // The moduli 97 and 89 are prime, so a price comes back only after 97 * 89 = 8633 rows. The
  // ranges keep each price at six characters: i = 100 gives 703 and 21, hence "703.21".
  const std::string price = std::to_string(700 + i % 97) + "." + std::to_string(10 + i % 89);
  return {std::string(kNames[k]), std::string(kCodes[k]), price, price, price, price,
          "2025-11-04 09:30:00"};
}

// One title for each cell QuoteRow returns. PrepareAndWidths takes its column count from this
// list, so titles and cells must change together.
const std::vector<std::string> kTitles = {"币种",       "缩写",       "现汇买入价", "现钞买入价",
                                          "现汇卖出价", "现钞卖出价", "发布时间"};

std::unique_ptr<Table> QuoteTable(base::Writer& sink, bool quote_config, int rows) {
  auto table = NewWriter(sink);
  table->Header(kTitles);
  if (quote_config) table->Options(WithConfig(Config{.Row = {.Alignment = {.Global = "left"}}}));
  for (int i = 0; i < rows; ++i) table->Append(QuoteRow(i));
  return table;
}

// Rows stored as a table stores them.
struct StoredRows {
  text::TextArena text;
  std::vector<CellRow> rows;
  // Indexes into rows, in ascending order, of the rows whose Plain() is false.
  std::vector<std::size_t> unplain;
};

// What a render does before drawing: the plan, every row prepared, merges,
// the widths.
void PrepareAndWidths(benchmark::State& state) {
  const bool quote_config = state.range(0) == 1;
  const int rows = static_cast<int>(state.range(1));
  StoredRows stored;
  std::vector<std::string_view> views;
  for (int i = 0; i < rows; ++i) {
    const std::vector<std::string> cells = QuoteRow(i);
    // The views point into cells, which is destroyed at the end of this pass, so they are assigned
    // afresh for each row.
    views.assign(cells.begin(), cells.end());
    stored.rows.push_back(CellRow::Store(views, stored.text));
    if (!stored.rows.back().Plain()) stored.unplain.push_back(stored.rows.size() - 1);
  }
  const Config config =
      quote_config ? mergeConfig(defaultConfig(), Config{.Row = {.Alignment = {.Global = "left"}}})
                   : defaultConfig();
  const std::shared_ptr<renderer::Renderer> renderer = renderer::NewBlueprint();
  const std::vector<std::vector<std::string>> header = {kTitles};
  const std::vector<std::vector<std::string>> footer;
  for (auto _ : state) {
    // Declared inside the loop so that each plan starts from empty widths and no growth carries
    // over from the iteration before.
    renderer::Widths grown_header, grown_row, grown_footer;
    internal::GrownWidths grown{grown_header, grown_row, grown_footer};
    internal::Plan plan = internal::MakePlan({.config = config,
                                              .renderer = renderer,
                                              .header = header,
                                              .footer = footer,
                                              .rows = &stored.rows,
                                              .unplain_rows = stored.unplain,
                                              .columns = static_cast<int>(kTitles.size()),
                                              .grown = &grown});
    benchmark::DoNotOptimize(plan);
  }
  state.SetItemsProcessed(state.iterations() * rows);
  // Rate and invert together give seconds per row: 50 ms for one pass over 100000 rows is 5e-7,
  // which the console prints as 500n.
  state.counters["ns_per_row"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * rows,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Arguments: quote configuration (1) or defaults with trimming (0), rows.
BENCHMARK(PrepareAndWidths)->Args({1, 100000})->Args({0, 100000})->Unit(benchmark::kMillisecond);

// Storing the rows: conversion at Append.
void AppendRows(benchmark::State& state) {
  std::string out;
  base::StringWriter sink(out);
  for (auto _ : state) {
    // Render is not called. The time covers making the row strings, appending them and, as the
    // table goes out of scope in each iteration, destroying it.
    auto table = QuoteTable(sink, true, 100000);
    benchmark::DoNotOptimize(table.get());
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(AppendRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace moravel::table
