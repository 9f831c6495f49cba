// Counters: sinks that watch what a table writes.
//
// Counters added with WithCounters see every byte the table writes, after the
// output has taken it, in the order they were added; bytes the output
// refused (a failed write, whose failure the table returns) are not counted.
// A counter's own errors are ignored. Two are shipped: LineCounter and
// WidthCounter.
//
// Example:
//   auto lines = std::make_shared<LineCounter>();
//   auto widest = std::make_shared<WidthCounter>();
//   auto table = NewTable(out, WithCounters({lines, widest}));
//   table->Append("a", "b");
//   table->Render();
//   lines->Total();   // 3
//   widest->Total();  // 9, the display width of "│ a │ b │"
#ifndef MORAVEL_TABLE_COUNTER_H_
#define MORAVEL_TABLE_COUNTER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/config.h"
#include "moravel/table.h"

namespace moravel::table {

// Counts the lines written: every line feed ends one, and text after the last
// line feed counts as one more line.
class LineCounter final : public Counter {
 public:
  std::pair<std::size_t, Error> Write(std::string_view bytes) override;
  int Total() const override { return lines_ + (open_ ? 1 : 0); }

 private:
  int lines_ = 0;
  bool open_ = false;  // bytes written since the last line feed
};

// The display width (text/width.h) of the widest line written, without its
// line feed. A line may arrive in several writes.
class WidthCounter final : public Counter {
 public:
  std::pair<std::size_t, Error> Write(std::string_view bytes) override;
  int Total() const override;

 private:
  int widest_ = 0;
  std::string open_;  // the line not yet ended
};

// A writer that passes every write to `out` and, when `out` took it, to each
// counter, in order. Returns what `out` returned; flushing flushes `out`.
class CountingWriter final : public base::Writer {
 public:
  CountingWriter(base::Writer& out, const std::vector<std::shared_ptr<Counter>>& counters)
      : out_(out), counters_(counters) {}
  bool Write(std::string_view bytes) override;
  bool Flush() override { return out_.Flush(); }

 private:
  base::Writer& out_;
  const std::vector<std::shared_ptr<Counter>>& counters_;
};

// The option that adds `counters` to the table's list (null ones are
// skipped). Counters stay for the table's life.
Option WithCounters(std::vector<std::shared_ptr<Counter>> counters);

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_COUNTER_H_
