// Table: a text table that draws itself through a Renderer.
//
// A table starts from the default configuration and a default Blueprint.
// Header stores the titles (prepared at once), Append stores rows (prepared at
// render time), Render draws everything to the table's writer.
//
// Cost: a stored row takes its text, an 8-byte handle and, while its text is
// under 255 bytes, two bytes per cell and two more (cell_row.h); each cell is
// measured once, when it is appended. A render keeps no copy of a row that
// preparation leaves as it is (no line feed, tab, control character or
// white space at either end, and no width limit or title formatting on the
// rows), so it needs memory only for the rows it changes.
//
// Example:
//   std::string out;
//   base::StringWriter sink(out);
//   auto table = NewWriter(sink);
//   table->Header("币种", "缩写");
//   table->Options(WithRenderer(renderer::NewBlueprint(
//                      renderer::Rendition{.Symbols = renderer::NewSymbols(1)})),
//                  WithConfig(Config{.Row = {.Alignment = {.Global = "left"}}}));
//   table->Append("美元", "USD");
//   if (Error err = table->Render()) { /* report err.Text() */ }
//
// Streaming draws rows as they are appended, for output too large to hold
// or rows that arrive over time; nothing is stored:
//   auto table = NewTable(sink, WithStreaming({.Enable = true,
//                                              .Widths = {.PerColumn = {{0, 8}, {1, 6}}}}));
//   table->Header("name", "code");
//   (void)table->Start();         // top border and header
//   table->Append("美元", "USD");  // drawn at once
//   (void)table->Close();         // footer, bottom border, flush
// Stream rules:
//   - Start fixes the column count and the widths: a Stream.Widths.PerColumn
//     entry is a column's width, padding included; columns without one take
//     the width a batch render would give the header and the first row, and
//     Stream.Widths.Global (else Config.Widths) is a budget shared as a
//     batch render shares it. Until the widths are known (an open column, a
//     budget, a header still to come from a record) nothing is drawn: the
//     top border and the header wait for the first row or for Close.
//   - The column count is the widest of the first header line, the first
//     footer line, the declared columns and, when it waits for it, the first
//     row. A row with fewer cells is filled with empty cells; one with more is
//     an error and nothing of it is written; with Stream.StrictColumns any
//     other length is an error. The stream goes on after an error.
//   - Rows are prepared under the row settings exactly as a batch render
//     prepares them (content limits, the budget's share, tabs, controls),
//     then fitted to their columns' room by the row's wrap mode as a batch
//     render fits them once its widths are final (internal/fit.h): words
//     wider than the room are broken, never cut; WrapNone, which a stream
//     cannot widen for, cuts with a visible "…", and so does a character
//     wider than its whole column. The header and footer are fitted the
//     same way under their own modes.
//   - A caption is printed where a batch render prints it: above the top
//     border, or below the bottom border at Close.
//   - The separator between rows and the line under the header are drawn
//     once the next row (or Close) shows what lies below, so the bytes equal
//     a batch render's whenever the widths do.
//   - Merges (each section's Merging.Mode with ByColumnIndex, and the rows'
//     ByRowIndex) come out as in a batch render with the same widths. As the
//     widths do not grow, a text merged across columns is fitted to its
//     span's width like any text to its column's.
//   - A renderer is handed each row's merge flags as the rows so far give
//     them, as if the stream ended with that row. On its content lines a
//     cell that continues the run above has Present and End set and a Span
//     counting the run's rows so far; a run's first cell has no vertical or
//     hierarchical flag until the next row joins it. The line below a row,
//     drawn once the next row (or Close) is known, sees the row's flags as
//     that row leaves them: Start on a run's first cell, End cleared where
//     the run goes on.
//   - The configuration, header and footer in force at Start hold for the
//     whole stream; a Header or Footer call while it runs is kept for the
//     next table (a Header before anything is drawn replaces the header).
//   - Rows reach the writer at once; a buffering writer passes them on when
//     its buffer fills, on its Flush, and at Close.
//   - A table destroyed with its stream open leaves the output as drawn so
//     far: no footer, no bottom border, no flush.
//   - Errors: Start without Stream.Enable, Start twice, Append before Start
//     and Close without Start return an error and write nothing; Render
//     refuses while Stream.Enable is on or a stream is open. A write that
//     fails is returned from the Append or Close that made it ("write
//     failed: " and the system's reason); the stream goes on.
#ifndef MORAVEL_TABLE_TABLE_H_
#define MORAVEL_TABLE_TABLE_H_

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "moravel/base/error.h"
#include "moravel/base/logger.h"
#include "moravel/base/writer.h"
#include "moravel/caption.h"
#include "moravel/cell_row.h"
#include "moravel/config.h"
#include "moravel/convert.h"
#include "moravel/record.h"
#include "moravel/renderer/renderer.h"
#include "moravel/stringer.h"
#include "moravel/text/text_arena.h"

namespace moravel::table {

class Table;

namespace internal {
class Stream;
}  // namespace internal

// A function that changes a table; options apply in the order given.
using Option = std::function<void(Table&)>;

class Table {
 public:
  // Prefer NewTable or NewWriter. The writer must outlive the table.
  explicit Table(base::Writer& writer);
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table();

  // Applies `opts` in order; returns *this so calls can be chained.
  Table& Options(std::span<const Option> opts);
  template <typename... Opts>
  Table& Options(Opts&&... opts) {
    const std::vector<Option> list{Option(std::forward<Opts>(opts))...};
    return Options(std::span<const Option>(list));
  }

  // Stores the header titles, given as separate values or as one list, each
  // converted to text (see convert.h) and prepared at once under the header
  // settings in force now. Replaces any earlier header; ignored while
  // Behavior.Header.Hide is on.
  template <typename... Args>
  void Header(Args&&... args) {
    ensureInitialized();
    if (config_.Behavior.Header.Hide.Enabled()) return;
    if (config_.Header.Formatting.AutoFormat == kUnset) config_.Header.Formatting.AutoFormat = kOn;
    auto [cells, err] =
        convertCellsToStrings(processVariadic(std::forward<Args>(args)...), config_.Header);
    storePrepared(headers_, err ? std::vector<std::string>{} : std::move(cells), config_.Header);
    if (stream_) streamHeaderStored();
  }

  // Header({"a", "b"}): the titles as a braced list.
  void Header(std::initializer_list<std::string_view> titles) {
    Header(std::span<const std::string_view>(titles.begin(), titles.size()));
  }

  // Stores the footer lines like Header does, under the footer settings.
  // Ignored while Behavior.Footer.Hide is on.
  template <typename... Args>
  void Footer(Args&&... args) {
    ensureInitialized();
    if (config_.Behavior.Footer.Hide.Enabled()) return;
    auto [cells, err] =
        convertCellsToStrings(processVariadic(std::forward<Args>(args)...), config_.Footer);
    storePrepared(footers_, err ? std::vector<std::string>{} : std::move(cells), config_.Footer);
  }

  // Stores one row: the single value given (a list gives a cell per element,
  // a record one per listed field, see record.h), or the values given, one
  // cell each; converted to text now with the row filters and converters
  // (stringer.h) in force, prepared at render time. No values store a row of
  // no cells. With Behavior.Structs.AutoHeader on, a record appended to a
  // table with neither header nor rows also sets the header.
  // While streaming (see the file comment) the row is drawn at once instead
  // and any failure is "failed to stream append row" wrapping its cause;
  // otherwise the only error is a converted type without its converter.
  template <typename... Args>
  Error Append(Args&&... args) {
    ensureInitialized();
    const bool streaming = config_.Stream.Enable || stream_;
    if constexpr (sizeof...(Args) == 1) {
      using R = typename HeaderRecord<std::remove_cvref_t<Args>...>::type;
      if constexpr (!std::is_void_v<R>) {
        if (config_.Behavior.Structs.AutoHeader.Enabled() && headers_.empty() &&
            (streaming ? streamAwaitsHeader() : rows_.empty())) {
          Header(RecordHeader<R>(config_.Behavior.Structs.Tags));
        }
      }
    }
    if (streaming) {
      if constexpr (sizeof...(Args) == 1) {
        return streamRow(std::forward<Args>(args)...);
      } else {
        return streamRow(std::forward_as_tuple(std::forward<Args>(args)...));
      }
    }
    if constexpr (sizeof...(Args) == 1) {
      return appendRow(std::forward<Args>(args)...);
    } else {
      return appendRow(std::forward_as_tuple(std::forward<Args>(args)...));
    }
  }

  // Append({"a", "b"}): one row of texts as a braced list.
  Error Append(std::initializer_list<std::string_view> cells) {
    return Append(std::span<const std::string_view>(cells.begin(), cells.size()));
  }

  // Render, Start and Close are [[nodiscard]]: their error is the one sign
  // that output was lost. Error itself is not, as Append returns one for
  // every row and a batch Append fails only for a type without a converter.
  //
  // Draws the stored header, rows and footer to the writer. Returns an error
  // in streaming mode, when the renderer fails, or when a write or the final
  // flush fails ("write failed: " and the system's reason, such as "No space
  // left on device"); the writer is flushed and restored on every way out.
  [[nodiscard]] Error Render();

  // Begins a stream (see the file comment): starts the renderer and, when
  // the widths are known, draws the top border and the header.
  [[nodiscard]] Error Start();
  // Ends the stream: draws what is owed (the header when no row came, the
  // footer and the bottom border), closes the renderer and flushes.
  [[nodiscard]] Error Close();

  // The whole drawn width the table keeps to, outer borders and caption
  // included; 0 (the default) for none. See WithTableWidth.
  int TableWidth() const { return tableWidth_; }
  void SetTableWidth(int width) { tableWidth_ = width > 0 ? width : 0; }
  // The descriptor of the table's writer (base::Writer::Descriptor), or -1.
  int WriterDescriptor() const { return writer_->Descriptor(); }

  // The configuration in force, the renderer and the stored content.
  const table::Config& config() const { return config_; }
  void SetConfig(table::Config config) { config_ = std::move(config); }
  // The caption printed above or below the table (see caption.h).
  const table::Caption& caption() const { return caption_; }
  void SetCaption(table::Caption caption) { caption_ = std::move(caption); }
  const std::shared_ptr<renderer::Renderer>& GetRenderer() const { return renderer_; }
  void SetRenderer(std::shared_ptr<renderer::Renderer> r);
  const std::vector<std::vector<std::string>>& headers() const { return headers_; }
  const std::vector<CellRow>& rows() const { return rows_; }
  const std::vector<std::vector<std::string>>& footers() const { return footers_; }
  bool hasPrinted() const { return hasPrinted_; }
  const base::Logger& logger() const { return logger_; }
  // The caller's converters (stringer.h); WithStringer adds to them.
  Stringers& stringers() { return stringers_; }
  // Adds a counter that sees every byte written from now on (counter.h).
  void AddCounter(std::shared_ptr<Counter> counter) { counters_.push_back(std::move(counter)); }
  // The debug trace (Config.Debug): what steered measurement, the column
  // count, each width step, and one line per line the renderer drew. Only
  // the debug logger writes here; it never reaches the output.
  const std::string& Debug() const { return *trace_; }
  const std::string& trace() const { return *trace_; }
  // Empties the trace.
  void ClearTrace() { trace_->clear(); }

  // The table's column count: the widest of the first header line, every
  // row and the first footer line.
  int maxColumns() const;

  // Gives the table its default renderer when it has none; Header, Append,
  // Footer and Render call it first.
  void ensureInitialized();

 private:
  // Converts one row input for a stream and draws it.
  template <typename Input>
  Error streamRow(Input&& input) {
    using V = std::remove_cvref_t<Input>;
    if constexpr (internal::kIsTuple<V> && internal::kAllText<V>) {
      if (stringers_.empty() && !hasFilters(config_.Row.Filter)) {
        return std::apply(
            [&](const auto&... texts) {
              const std::string_view views[] = {std::string_view(), internal::TextView(texts)...};
              return streamCells(std::span<const std::string_view>(views + 1, sizeof...(texts)));
            },
            input);
      }
    }
    if constexpr (internal::ViewArray<V>) {
      // The caller's views themselves: the stream reads them before it returns.
      if (stringers_.empty() && !hasFilters(config_.Row.Filter)) {
        return streamCells(
            std::span<const std::string_view>(std::ranges::data(input), std::ranges::size(input)));
      }
    }
    if constexpr (internal::StringList<V>) {
      if (stringers_.empty() && !hasFilters(config_.Row.Filter)) {
        streamViews_.assign(std::ranges::begin(input), std::ranges::end(input));
        return streamCells(streamViews_);
      }
    }
    auto [cells, err] = ConvertRow(input, config_.Behavior.Structs.Tags, stringers_, config_.Row);
    if (err) return Error::Wrap("failed to stream append row", err);
    streamViews_.assign(cells.begin(), cells.end());
    return streamCells(streamViews_);
  }
  Error streamCells(std::span<const std::string_view> cells);
  bool streamAwaitsHeader() const;
  void streamHeaderStored();

  // Converts and stores one row input, through the caller's converters and
  // the record rules when the input may need them (record.h).
  template <typename Input>
  Error appendRow(Input&& input) {
    if constexpr (!internal::kNeedsRowContext<std::remove_cvref_t<Input>>) {
      if (stringers_.empty()) return appendInput(std::forward<Input>(input));
    }
    auto [cells, err] = ConvertRow(input, config_.Behavior.Structs.Tags, stringers_, config_.Row);
    if (err) return err;
    storeRow(CellRow::Store(cells, rowText_));
    return {};
  }

  // Converts and stores one row input. Texts without filters are copied
  // straight into the row's storage.
  template <typename Input>
  Error appendInput(Input&& input) {
    using V = std::remove_cvref_t<Input>;
    if (!hasFilters(config_.Row.Filter)) {
      if constexpr (internal::kIsTuple<V>) {
        if constexpr (internal::kAllText<V>) {
          std::apply(
              [&](const auto&... texts) {
                const std::string_view views[] = {std::string_view(), internal::TextView(texts)...};
                storeRow(CellRow::Store(
                    std::span<const std::string_view>(views + 1, sizeof...(texts)), rowText_));
              },
              input);
          return {};
        }
      } else if constexpr (internal::StringList<V>) {
        storeRow(CellRow::Store(input, rowText_));
        return {};
      }
    }
    auto [cells, err] = convertCellsToStrings(std::forward<Input>(input), config_.Row);
    if (err) return err;
    storeRow(CellRow::Store(cells, rowText_));
    return {};
  }

  // Keeps `row`, noting what a render asks of all rows: the widest row and
  // the rows that are not plain.
  void storeRow(CellRow row) {
    rowColumns_ = std::max(rowColumns_, row.size());
    if (!row.Plain()) unplainRows_.push_back(rows_.size());
    rows_.push_back(row);
  }

  // Prepares `cells` under `config` and stores the lines as owned texts.
  void storePrepared(std::vector<std::vector<std::string>>& dst, std::vector<std::string> cells,
                     const CellConfig& config);

  base::Writer* writer_;
  std::vector<std::shared_ptr<Counter>> counters_;
  text::TextArena rowText_;  // the texts of rows_
  std::vector<CellRow> rows_;
  int rowColumns_ = 0;                    // the most cells of a row in rows_
  std::vector<std::size_t> unplainRows_;  // the rows of rows_ with a cell that is not plain
  std::vector<std::vector<std::string>> headers_;
  std::vector<std::vector<std::string>> footers_;
  // The widest padded cell per column of every render so far; the layout
  // stage raises them and never lowers them (see internal/layout.h).
  renderer::Widths headerWidths_;
  renderer::Widths rowWidths_;
  renderer::Widths footerWidths_;
  std::shared_ptr<renderer::Renderer> renderer_;
  table::Config config_;
  std::string newLine_ = "\n";
  table::Caption caption_{};
  bool hasPrinted_ = false;
  base::Logger logger_;
  std::shared_ptr<std::string> trace_ = std::make_shared<std::string>();
  int tableWidth_ = 0;
  bool loggerCreated_ = false;
  Stringers stringers_;                              // with their cache, the table's stringerCache
  std::unique_ptr<internal::Stream> stream_;         // the open stream
  std::unique_ptr<base::FailureWatch> streamWatch_;  // the writer's first failure while it runs
  std::unique_ptr<base::Writer> streamTee_;          // the counters' tee while it runs
  std::vector<std::string_view> streamViews_;
};

// Returns a table writing to `writer` with `opts` applied in order.
std::unique_ptr<Table> NewTable(base::Writer& writer, std::span<const Option> opts = {});
template <typename... Opts>
std::unique_ptr<Table> NewTable(base::Writer& writer, Opts&&... opts) {
  const std::vector<Option> list{Option(std::forward<Opts>(opts))...};
  return NewTable(writer, std::span<const Option>(list));
}

// Returns a table writing to `writer` with no options.
std::unique_ptr<Table> NewWriter(base::Writer& writer);

// The option that replaces the configuration by the defaults merged with
// `config`. Note: it starts from fresh defaults, so what earlier options
// changed in the configuration is discarded.
Option WithConfig(Config config);

// WithCaption, the option that sets the caption, is declared in caption.h.

// The option that replaces the renderer.
Option WithRenderer(std::shared_ptr<renderer::Renderer> r);

// The option that keeps the whole drawn table, outer borders and caption
// included, within `width` columns (0: no limit). It acts as a width budget
// (Config.Widths.Global, which counts the columns and the separators between
// them) of `width` less the outer borders, wherever that is tighter than the
// budget set, for batch renders and streams alike: the columns share the
// width by the budget's rules and every cell is fitted to its column, words
// wider than their column broken (WrapNone excepted, which is never cut in a
// batch). A caption is wrapped to the table's width.
// Note: a table can be no narrower than its borders, separators and one
// character per column with its padding; below that it is drawn at that
// narrowest width.
//
// Example, in an 80-column terminal (WithTerminalWidth reads it):
//   auto table = NewTable(out, WithTableWidth(80));
Option WithTableWidth(int width);

// Returns the width in columns of the terminal on `fd`: TIOCGWINSZ on it
// when it is a terminal, else the COLUMNS environment variable when it
// holds a positive number, else 0 (no limit).
int TerminalWidth(int fd);

// WithTableWidth with the width of the terminal the table writes to: of
// `fd`, or with -1 of the writer's descriptor (base::Writer::Descriptor),
// taken when the option is applied.
Option WithTerminalWidth(int fd = -1);

// The option that sets the streaming settings as given.
// Note: WithConfig cannot set Stream.Widths (its merge keeps the table's), and
// resets Stream.Enable unless given, so apply this one after WithConfig.
Option WithStreaming(StreamConfig stream);

// The option that registers `fn` as the converter of values of type `T`
// (stringer.h); `fn` takes a `const T&` and returns a text or a list of texts.
template <typename T, typename F>
Option WithStringer(F fn) {
  return [fn = std::move(fn)](Table& t) { t.stringers().Add<T>(fn); };
}

// The same with `T` taken from `fn`'s one parameter.
template <typename F>
requires requires(F f) { std::function{f}; }
Option WithStringer(F fn) {
  using Arg = typename internal::StringerArg<decltype(std::function{fn})>::type;
  return WithStringer<Arg>(std::move(fn));
}

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_TABLE_H_
