// Word wrapping of a long paragraph.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "moravel/text/wrap.h"

namespace moravel::table::text {
namespace {

std::string Paragraph(int words) {
  static const char* const kWords[] = {
      "the", "exchange", "rate",  "of", "美元",      "人民币", "was",  "quoted",
      "at",  "711.95",   "today", "…",  "according", "to",     "ICBC", "外汇牌价"};
  std::mt19937 rng(9);
  std::string text;
  for (int i = 0; i < words; ++i) {
    if (i > 0) text += ' ';
    text += kWords[rng() % std::size(kWords)];
  }
  return text;
}

void BM_WrapString(benchmark::State& state) {
  const std::string text = Paragraph(static_cast<int>(state.range(0)));
  const int limit = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(WrapString(text, limit));
}
BENCHMARK(BM_WrapString)
    ->Args({1000, 40})
    ->Args({1000, 200})
    ->Args({1000, 10000})
    ->ArgNames({"words", "limit"})
    ->Unit(benchmark::kMicrosecond);

void BM_WrapStringWithSpaces(benchmark::State& state) {
  const std::string text = "   " + Paragraph(1000) + "  ";
  for (auto _ : state) benchmark::DoNotOptimize(WrapStringWithSpaces(text, 40));
}
BENCHMARK(BM_WrapStringWithSpaces)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace moravel::table::text
