// Rendering generated quote rows into a memory sink in the quote tool's
// set-up: the render alone of rows stored once (BM_Render), and the rows
// made once and then appended and drawn, in a batch (BM_AppendAndRender) or
// as a stream with the batch's widths declared (BM_Stream), which write the
// same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"
#include "moravel/text/width.h"

namespace moravel::table {
namespace {

constexpr std::array<std::string_view, 5> kNames = {"美元", "港币", "澳大利亚元", "哈萨克斯坦坚戈",
                                                    "菲律宾比索"};
constexpr std::array<std::string_view, 5> kCodes = {"USD", "HKD", "AUD", "KZT", "PHP"};

constexpr std::array<std::string_view, 7> kTitles = {
    "币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价", "现钞卖出价", "发布时间"};

// Row i: a currency of five, its code, one price four times and the time.
struct QuoteRow {
  std::string price;
  std::array<std::string_view, 7> cells{};
};

std::vector<QuoteRow> QuoteRows(std::int64_t rows) {
  std::vector<QuoteRow> out(static_cast<std::size_t>(rows));
  for (std::size_t i = 0; i < out.size(); ++i) {
    QuoteRow& row = out[i];
    row.price = std::to_string(1000 + i % 9000) + "." + std::to_string(10 + i % 90);
    row.cells = {kNames[i % 5], kCodes[i % 5],        row.price, row.price, row.price,
                 row.price,     "2025-11-04 09:30:00"};
  }
  return out;
}

std::unique_ptr<Table> EmptyQuoteTable(base::Writer& out) {
  auto table = NewWriter(out);
  table->Header(kTitles);
  table->Options(
      WithRenderer(renderer::NewBlueprint(renderer::Rendition{.Symbols = renderer::NewSymbols(1)})),
      WithConfig(Config{.Row = {.Alignment = {.Global = "left"}}}));
  return table;
}

std::unique_ptr<Table> QuoteTable(base::Writer& out, std::int64_t rows) {
  auto table = EmptyQuoteTable(out);
  for (const QuoteRow& row : QuoteRows(rows)) table->Append(row.cells);
  return table;
}

// The widths a batch render gives `rows`: each column's widest title or
// cell, plus the padding.
renderer::Widths BatchWidths(const std::vector<QuoteRow>& rows) {
  renderer::Widths widths;
  for (std::size_t c = 0; c < kTitles.size(); ++c) {
    int widest = text::Width(kTitles[c]);
    for (const QuoteRow& row : rows) widest = std::max(widest, text::Width(row.cells[c]));
    widths.Set(static_cast<int>(c), widest + 2);
  }
  return widths;
}

void BM_Render(benchmark::State& state) {
  std::string out;
  base::StringWriter sink(out);
  auto table = QuoteTable(sink, state.range(0));
  (void)table->Render();
  out.reserve(out.size());
  for (auto _ : state) {
    out.clear();
    benchmark::DoNotOptimize(table->Render());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_Render)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AppendAndRender(benchmark::State& state) {
  const std::vector<QuoteRow> rows = QuoteRows(state.range(0));
  std::string out;
  base::StringWriter sink(out);
  for (auto _ : state) {
    out.clear();
    auto table = EmptyQuoteTable(sink);
    for (const QuoteRow& row : rows) table->Append(row.cells);
    benchmark::DoNotOptimize(table->Render());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendAndRender)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Stream(benchmark::State& state) {
  const std::vector<QuoteRow> rows = QuoteRows(state.range(0));
  const renderer::Widths widths = BatchWidths(rows);
  std::string out;
  base::StringWriter sink(out);
  std::string batch;
  base::StringWriter batch_sink(batch);
  (void)QuoteTable(batch_sink, state.range(0))->Render();
  for (auto _ : state) {
    out.clear();
    auto table = EmptyQuoteTable(sink);
    table->Options(WithStreaming({.Enable = true, .Widths = {.PerColumn = widths}}));
    benchmark::DoNotOptimize(table->Start());
    for (const QuoteRow& row : rows) table->Append(row.cells);
    benchmark::DoNotOptimize(table->Close());
  }
  if (out != batch) state.SkipWithError("the stream drew other bytes than the batch render");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Stream)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace moravel::table
