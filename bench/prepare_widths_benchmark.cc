// Cell preparation and column widths over rows shaped like the quote table:
// a Chinese currency name, a three-letter code, four prices and a date-time.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/internal/layout.h"
#include "moravel/internal/prepare.h"
#include "moravel/table.h"

namespace moravel::table {
namespace {

constexpr std::array<std::string_view, 8> kNames = {"美元", "欧元",       "日元",     "港币",
                                                    "英镑", "澳大利亚元", "瑞士法郎", "新加坡元"};
constexpr std::array<std::string_view, 8> kCodes = {"USD", "EUR", "JPY", "HKD",
                                                    "GBP", "AUD", "CHF", "SGD"};

std::unique_ptr<Table> QuoteTable(base::Writer& sink, bool quote_config, int rows) {
  auto table = NewWriter(sink);
  table->Header(std::vector<std::string>{"币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价",
                                         "现钞卖出价", "发布时间"});
  if (quote_config) table->Options(WithConfig(Config{.Row = {.Alignment = {.Global = "left"}}}));
  for (int i = 0; i < rows; ++i) {
    const auto k = static_cast<std::size_t>(i) % kNames.size();
    const std::string price = std::to_string(700 + i % 97) + "." + std::to_string(10 + i % 89);
    table->Append(std::vector<std::string>{std::string(kNames[k]), std::string(kCodes[k]), price,
                                           price, price, price, "2025-11-04 09:30:00"});
  }
  return table;
}

// What a render does before drawing: every row prepared, then the widths.
void PrepareAndWidths(benchmark::State& state) {
  const bool quote_config = state.range(0) == 1;
  const int rows = static_cast<int>(state.range(1));
  std::string out;
  base::StringWriter sink(out);
  auto table = QuoteTable(sink, quote_config, rows);
  std::vector<std::string_view> views;
  const Config& config = table->config();
  const renderer::Rendition rendition = table->GetRenderer()->Config();
  internal::VisualLines header;
  for (const auto& line : table->headers()) header.emplace_back(line.begin(), line.end());
  const internal::VisualLines footer;
  for (auto _ : state) {
    const int num_cols = table->maxColumns();
    text::TextArena arena;
    internal::RowLines lines;
    lines.reserve(table->rows().size(), table->rows().size() * static_cast<std::size_t>(num_cols));
    for (const CellRow& row : table->rows()) {
      row.Views(views);
      internal::prepareContent(views, config.Row, config, arena, lines);
    }
    renderer::Widths grown_header, grown_row, grown_footer;
    internal::Layout layout =
        internal::calculateAndNormalizeWidths({.numCols = num_cols,
                                               .headerLines = header,
                                               .rowLines = lines,
                                               .footerLines = footer,
                                               .config = config,
                                               .rendition = &rendition},
                                              {grown_header, grown_row, grown_footer});
    benchmark::DoNotOptimize(layout);
  }
  state.SetItemsProcessed(state.iterations() * rows);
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
    auto table = QuoteTable(sink, true, 100000);
    benchmark::DoNotOptimize(table->rows().size());
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(AppendRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace moravel::table
