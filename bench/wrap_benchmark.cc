// Word wrapping of a long paragraph, and of many short cell notes the way
// the table engine wraps them under a width budget.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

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

// Notes of 24 words of plain English, as in the budget benchmark.
std::vector<std::string> Notes(int count) {
  static constexpr std::array<std::string_view, 16> kWords = {
      "the",     "quarterly", "report", "was", "filed", "late",    "because", "of",
      "missing", "invoices",  "from",   "two", "major", "vendors", "in",      "March"};
  std::mt19937 rng(19);
  std::vector<std::string> notes(static_cast<std::size_t>(count));
  for (std::string& note : notes) {
    for (int w = 0; w < 24; ++w) {
      if (w > 0) note += ' ';
      note += kWords[rng() % kWords.size()];
    }
  }
  return notes;
}

// One note per iteration, lines as views (WrapInto), arena cleared now and
// then as a render would drop it.
void BM_WrapIntoNotes(benchmark::State& state) {
  const std::vector<std::string> notes = Notes(1000);
  const WrapRule rule{.keep_edges = state.range(0) == 1, .break_words = state.range(1) == 1};
  TextArena arena;
  std::vector<std::string_view> lines;
  std::size_t k = 0;
  for (auto _ : state) {
    lines.clear();
    benchmark::DoNotOptimize(WrapInto(notes[k], 75, rule, arena, lines));
    if (++k == notes.size()) {
      k = 0;
      arena.Clear();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WrapIntoNotes)->Args({0, 0})->Args({1, 0})->Args({0, 1})->ArgNames({"edges", "break"});

// The same notes through WrapStringWithSpaces, which copies every line.
void BM_WrapStringWithSpacesNotes(benchmark::State& state) {
  const std::vector<std::string> notes = Notes(1000);
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(WrapStringWithSpaces(notes[k], 75));
    if (++k == notes.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WrapStringWithSpacesNotes);

}  // namespace
}  // namespace moravel::table::text
