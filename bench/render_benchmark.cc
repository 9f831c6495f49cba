// The render alone: a table of generated quote rows, stored once, drawn again
// and again into a memory sink in the quote tool's set-up.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "moravel/base/writer.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"

namespace moravel::table {
namespace {

constexpr std::array<std::string_view, 5> kNames = {"美元", "港币", "澳大利亚元", "哈萨克斯坦坚戈",
                                                    "菲律宾比索"};
constexpr std::array<std::string_view, 5> kCodes = {"USD", "HKD", "AUD", "KZT", "PHP"};

std::unique_ptr<Table> QuoteTable(base::Writer& out, std::int64_t rows) {
  auto table = NewWriter(out);
  table->Header("币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价", "现钞卖出价", "发布时间");
  table->Options(
      WithRenderer(renderer::NewBlueprint(renderer::Rendition{.Symbols = renderer::NewSymbols(1)})),
      WithConfig(Config{.Row = {.Alignment = {.Global = "left"}}}));
  for (std::int64_t i = 0; i < rows; ++i) {
    const auto c = static_cast<std::size_t>(i % 5);
    const std::string price = std::to_string(1000 + i % 9000) + "." + std::to_string(10 + i % 90);
    table->Append(std::array<std::string_view, 7>{kNames[c], kCodes[c], price, price, price, price,
                                                  "2025-11-04 09:30:00"});
  }
  return table;
}

void BM_Render(benchmark::State& state) {
  std::string out;
  base::StringWriter sink(out);
  auto table = QuoteTable(sink, state.range(0));
  table->Render();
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

}  // namespace
}  // namespace moravel::table
