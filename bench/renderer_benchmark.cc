// Drawing the lines of a seven-column quote table into memory.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/renderer/blueprint.h"

namespace moravel::table::renderer {
namespace {

// Keeps the written bytes in a buffer it reuses, so the sink costs a copy.
class MemorySink final : public base::Writer {
 public:
  bool Write(std::string_view bytes) override {
    if (buffer_.size() > (1u << 16)) buffer_.clear();
    buffer_.append(bytes);
    return true;
  }

 private:
  std::string buffer_;
};

// One row of the quote table: a currency name, its code and five values.
struct QuoteRow {
  std::vector<std::string_view> texts{"美元",     "USD",      "710.8600",           "705.1300",
                                      "713.8700", "710.8600", "2025-11-04 10:30:00"};
  // The texts' display widths.
  static constexpr int kTextWidths[7] = {4, 3, 8, 8, 8, 8, 19};
  Widths widths;
  CellMap cells;

  QuoteRow() {
    // Text width plus one space of padding on each side.
    for (int i = 0; i < 7; ++i) widths.Set(i, kTextWidths[i] + 2);
    for (int i = 0; i < 7; ++i) {
      cells.Set(i, CellContext{.Data = texts[static_cast<std::size_t>(i)],
                               .Align = "left",
                               .Padding = {.Left = " ", .Right = " "},
                               .Width = widths.Get(i)});
    }
  }
};

void BM_ContentLine(benchmark::State& state) {
  const QuoteRow row;
  const Formatting f{.Row = {.Position = Position::kRow,
                             .Location = Location::kMiddle,
                             .Current = row.cells,
                             .Previous = row.cells,
                             .Next = row.cells,
                             .Widths = row.widths},
                     .Level = Level::kBody,
                     .NormalizedWidths = row.widths};
  auto bp = NewBlueprint(Rendition{.Symbols = NewSymbols(static_cast<int>(state.range(0)))});
  MemorySink sink;
  bp->Start(sink);
  const CellLine line(row.texts.begin(), row.texts.end());
  for (auto _ : state) bp->Row(line, f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContentLine)->Arg(1)->Arg(2)->Iterations(100000);

// The same line through a painter: with the texts' widths handed over (the
// common case, every text plain and fitting) or left to measure (unknown).
void BM_PaintedLine(benchmark::State& state) {
  const QuoteRow row;
  const Formatting like{.Row = {.Position = Position::kRow,
                                .Location = Location::kMiddle,
                                .Current = row.cells,
                                .Widths = row.widths},
                        .Level = Level::kBody,
                        .NormalizedWidths = row.widths};
  auto bp = NewBlueprint(Rendition{.Symbols = NewSymbols(1)});
  MemorySink sink;
  bp->Start(sink);
  const std::unique_ptr<LinePainter> painter = bp->Painter(like);
  const bool known = state.range(0) == 1;
  std::vector<text::MeasuredWidth> widths(row.texts.size());
  if (known) {
    for (std::size_t i = 0; i < widths.size(); ++i) {
      widths[i] = text::MeasuredWidth::OfPlain(QuoteRow::kTextWidths[i]);
    }
  }
  for (auto _ : state) painter->Paint(row.texts, widths);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PaintedLine)->Arg(1)->Arg(0)->Iterations(100000);

void BM_SeparatorLine(benchmark::State& state) {
  const QuoteRow row;
  const Formatting f{.Row = {.Position = Position::kHeader,
                             .Location = Location::kMiddle,
                             .Current = row.cells,
                             .Next = row.cells,
                             .Widths = row.widths},
                     .Level = Level::kBody};
  auto bp = NewBlueprint(Rendition{.Symbols = NewSymbols(static_cast<int>(state.range(0)))});
  MemorySink sink;
  bp->Start(sink);
  for (auto _ : state) bp->Line(f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeparatorLine)->Arg(1)->Arg(2)->Arg(5)->Iterations(100000);

}  // namespace
}  // namespace moravel::table::renderer
