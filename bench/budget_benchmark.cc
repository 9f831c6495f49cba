// A table under a width budget against the same table without one: rows of
// an id, a short name and a note of 24 words, appended and rendered into a
// sink that only counts bytes. Both runs report the peak heap the render
// held above what the process held before it (peak_MiB), so their time and
// memory can be read side by side in one run.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/table.h"

namespace {

// The heap in use and its peak, kept by the replaced operator new below. A
// counting allocator is the only way to see the engine's peak without
// changing it; it lives in this program alone.
std::atomic<std::int64_t> heap_in_use{0};
std::atomic<std::int64_t> heap_peak{0};

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  const auto now = heap_in_use.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p))) +
                   static_cast<std::int64_t>(malloc_usable_size(p));
  std::int64_t peak = heap_peak.load(std::memory_order_relaxed);
  while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  heap_in_use.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace moravel::table {
namespace {

// Counts the bytes it is given and keeps none, so the output costs no memory.
class CountingWriter final : public base::Writer {
 public:
  bool Write(std::string_view bytes) override {
    bytes_ += bytes.size();
    return true;
  }
  std::size_t bytes() const { return bytes_; }

 private:
  std::size_t bytes_ = 0;
};

struct NoteRow {
  std::string id;
  std::string name;
  std::string note;
};

std::vector<NoteRow> NoteRows(std::int64_t count) {
  static constexpr std::array<std::string_view, 16> kWords = {
      "the",     "quarterly", "report", "was", "filed", "late",    "because", "of",
      "missing", "invoices",  "from",   "two", "major", "vendors", "in",      "March"};
  static constexpr std::array<std::string_view, 6> kNames = {"alpha", "bravo", "charlie",
                                                             "delta", "echo",  "foxtrot"};
  std::mt19937 rng(19);
  std::vector<NoteRow> rows(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    NoteRow& row = rows[i];
    row.id = std::to_string(i + 1);
    row.name = kNames[i % kNames.size()];
    for (int w = 0; w < 24; ++w) {
      if (w > 0) row.note += ' ';
      row.note += kWords[rng() % kWords.size()];
    }
  }
  return rows;
}

// Appends and renders `rows` with their cells wrapped at word boundaries
// wherever a width limit exists; a budget of 0 means none.
std::size_t AppendAndRender(const std::vector<NoteRow>& rows, int budget) {
  CountingWriter sink;
  auto table = NewWriter(sink);
  table->Options(WithConfig(
      Config{.Row = {.Formatting = {.AutoWrap = WrapNormal}}, .Widths = {.Global = budget}}));
  table->Header("id", "name", "note");
  for (const NoteRow& row : rows) table->Append(row.id, row.name, row.note);
  benchmark::DoNotOptimize(table->Render());
  return sink.bytes();
}

void BM_AppendAndRender(benchmark::State& state) {
  const std::vector<NoteRow> rows = NoteRows(state.range(0));
  const int budget = static_cast<int>(state.range(1));
  std::size_t bytes = 0;
  std::int64_t peak = 0;
  for (auto _ : state) {
    const std::int64_t before = heap_in_use.load();
    heap_peak.store(before);
    bytes = AppendAndRender(rows, budget);
    peak = std::max(peak, heap_peak.load() - before);
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["out_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendAndRender)
    ->Args({100000, 0})
    ->Args({100000, 100})
    ->ArgNames({"rows", "budget"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace moravel::table
