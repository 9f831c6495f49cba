// Display width and truncation on the texts a quote table measures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "moravel/text/width.h"
#include "moravel/text/width_internal.h"

namespace moravel::table::text {
namespace {

// Times Width and Truncate on generated or fixed texts, from single currency names up to a text of
// 10 MiB. Inputs are built before the timed loops, and results go to DoNotOptimize so that the
// calls are not dropped. The two cache benchmarks depend on an order of calls: they put their text
// through the width cache's filling step first, so that the loop measures hits. That cache is
// shared by the whole process, not owned by a benchmark.
const char* const kCurrencies[] = {
    "美元",     "欧元",     "英镑", "日元",   "港币", "澳大利亚元", "加拿大元", "瑞士法郎",
    "新加坡元", "新西兰元", "韩元", "泰国铢", "卢布", "澳门元",     "瑞典克朗", "丹麦克朗"};
// Parallel to kCurrencies. CellMix takes its index modulo the size of kCurrencies and uses it here
// too, so a shorter list would be read past its end.
const char* const kCodes[] = {"USD", "EUR", "GBP", "JPY", "HKD", "AUD", "CAD", "CHF",
                              "SGD", "NZD", "KRW", "THB", "RUB", "MOP", "SEK", "DKK"};

// Rows of a quote table: name, code, four prices, a time; prices and times
// are mostly distinct, so a cache keyed by text would mostly miss.
std::vector<std::string> CellMix(std::size_t rows) {
  // A fixed seed restarts the same random sequence on each call, so repeated runs measure the same
  // kind of load.
  std::mt19937 rng(1);
  std::vector<std::string> cells;
  char buf[64];
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t k = r % std::size(kCurrencies);
    cells.emplace_back(kCurrencies[k]);
    cells.emplace_back(kCodes[k]);
    for (int p = 0; p < 4; ++p) {
      // The whole part runs from 1 to 1500 and the fraction is padded to two digits: draws that
      // leave 711 and 5 give "712.05".
      std::snprintf(buf, sizeof buf, "%u.%02u", 1 + static_cast<unsigned>(rng() % 1500),
                    static_cast<unsigned>(rng() % 100));
      cells.emplace_back(buf);
    }
    // The day stays within 01 to 28, so it is valid in any month; r = 30 gives 03.
    std::snprintf(buf, sizeof buf, "2025-11-%02u %02u:%02u:%02u", 1 + static_cast<unsigned>(r % 28),
                  static_cast<unsigned>(rng() % 24), static_cast<unsigned>(rng() % 60),
                  static_cast<unsigned>(rng() % 60));
    cells.emplace_back(buf);
  }
  return cells;
}

void BM_WidthCellMix(benchmark::State& state) {
  const std::vector<std::string> cells = CellMix(10000);
  for (auto _ : state) {
    // Summing makes each width count towards the result, so one DoNotOptimize per pass is enough
    // to keep all the calls.
    int total = 0;
    for (const auto& cell : cells) total += Width(cell);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(cells.size()));
  // Inverting the rate gives seconds per Width call: a pass over the 70000 cells (10000 rows of
  // seven) in 1.4 ms shows as 20n.
  state.counters["ns_per_call"] = benchmark::Counter(
      static_cast<double>(state.iterations() * cells.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_WidthCellMix);

// Only the Chinese currency names: the cells that cannot take the ASCII path.
void BM_WidthChineseNames(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Width(kCurrencies[i++ % std::size(kCurrencies)]));
  }
}
BENCHMARK(BM_WidthChineseNames);

std::string MixedText(std::size_t bytes, bool with_escapes) {
  static const char* const kPieces[] = {"Exchange rate ", "美元兑人民币", " 711.95 ", "…",  "café ",
                                        "한국어 ",        "ｶﾀｶﾅ ",        "😀 ",       "\t", "─┼─ "};
  std::string text;
  std::size_t k = 0;
  // Whole pieces are appended until the size is reached, so no UTF-8 sequence is cut and the text
  // may run slightly over `bytes`. Callers should use text.size() for their counts, as
  // BM_WidthHugeText does.
  while (text.size() < bytes) {
    text += kPieces[k++ % std::size(kPieces)];
    // k has already been advanced here, so an escaped star follows the 16th piece, the 32nd and so
    // on.
    if (with_escapes && k % 16 == 0) text += "\x1b[1;31m*\x1b[0m";
  }
  return text;
}

void BM_WidthHugeText(benchmark::State& state) {
  const std::string text = MixedText(10u << 20, state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(Width(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.counters["ns_per_byte"] = benchmark::Counter(
      static_cast<double>(state.iterations() * text.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_WidthHugeText)->Arg(0)->Arg(1)->ArgName("escapes")->Unit(benchmark::kMillisecond);

// A cache hit on a 32-byte text, as the width cache serves it.
void BM_WidthCacheHit(benchmark::State& state) {
  const std::string text = "美元 US Dollar … 1011.48 USD";  // 32 bytes
  internal::WidthCache& cache = internal::ProcessWidthCache();
  // The flag is part of the key, so Add and Find must be given the same value for the lookup to
  // hit.
  const bool east_asian = internal::ProcessSettings().eastAsian;
  cache.Add(internal::CacheKey{east_asian, text}, Width(text));
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.Find(internal::CacheKeyView{east_asian, text}));
  }
  state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_WidthCacheHit);

// Width() of a text long enough to be served by the cache (a hit).
void BM_WidthCachedText(benchmark::State& state) {
  std::string text;
  while (text.size() < static_cast<std::size_t>(state.range(0))) text += "美元 US Dollar … ";
  // Untimed first call, which leaves the text in the cache for the loop. The text is built from
  // 21-byte pieces, so the arguments 100 and 1000 give 105 and 1008 bytes.
  Width(text);
  for (auto _ : state) benchmark::DoNotOptimize(Width(text));
  state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_WidthCachedText)->Arg(100)->Arg(1000);

// Width() of 32-byte texts below the cache threshold, measured directly.
void BM_WidthShortText(benchmark::State& state) {
  // The same 32 bytes as in BM_WidthCacheHit, so the two times can be compared directly.
  const std::string text = "美元 US Dollar … 1011.48 USD";
  for (auto _ : state) benchmark::DoNotOptimize(Width(text));
}
BENCHMARK(BM_WidthShortText);

void BM_Truncate(benchmark::State& state) {
  // Each text is wider than the 12 columns allowed below, even the plain time at 19, so none
  // passes through uncut. The reported time is an average over the three kinds.
  const std::string texts[] = {"美元兑人民币汇率 United States Dollar",
                               "\x1b[1;31m美元\x1b[0m United States Dollar 711.95",
                               "2025-11-04 10:30:00"};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Truncate(texts[i++ % 3], 12, "…"));
}
BENCHMARK(BM_Truncate);

}  // namespace
}  // namespace moravel::table::text
