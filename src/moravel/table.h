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
// Streaming (Start, Append, Close) draws each row as it is appended and
// stores nothing: its rules are in stream.h.
#ifndef MORAVEL_TABLE_TABLE_H_
#define MORAVEL_TABLE_TABLE_H_

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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
#include "moravel/row_texts.h"
#include "moravel/stream.h"
#include "moravel/stringer.h"

namespace moravel::table {

class Table;

namespace internal {
struct Input;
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
    if (config_.Behavior.Header.Hide.Enabled()) return;
    if (config_.Header.Formatting.AutoFormat == kUnset) config_.Header.Formatting.AutoFormat = kOn;
    storeHeader(
        convertCellsToStrings(processVariadic(std::forward<Args>(args)...), config_.Header).first);
  }

  // Header({"a", "b"}): the titles as a braced list.
  void Header(std::initializer_list<std::string_view> titles) {
    Header(std::span<const std::string_view>(titles.begin(), titles.size()));
  }

  // Stores the footer lines like Header does, under the footer settings.
  // Ignored while Behavior.Footer.Hide is on.
  template <typename... Args>
  void Footer(Args&&... args) {
    if (config_.Behavior.Footer.Hide.Enabled()) return;
    storeFooter(
        convertCellsToStrings(processVariadic(std::forward<Args>(args)...), config_.Footer).first);
  }

  // Stores one row: the single value given (a list gives a cell per element,
  // a record one per listed field, see record.h), or the values given, one
  // cell each; converted to text now with the row filters and converters
  // (stringer.h) in force (row_texts.h), prepared at render time. No values
  // store a row of no cells. With Behavior.Structs.AutoHeader on, a record
  // appended to a table with neither header nor rows also sets the header.
  // While streaming (stream.h) the row is drawn at once instead and any
  // failure is "failed to stream append row" wrapping its cause: a type
  // without its converter, a column count the stream has no room for, or a
  // failed write. A write fails this Append when the row's bytes, or the
  // buffered bytes that had to go out to make room for them, could not be
  // written; from then on every Append returns that failure and draws
  // nothing. Otherwise the only error is a type without its converter,
  // named in the error (convert.h).
  template <typename... Args>
  Error Append(Args&&... args) {
    if constexpr (sizeof...(Args) == 1) {
      using R = typename HeaderRecord<std::remove_cvref_t<Args>...>::type;
      if constexpr (!std::is_void_v<R>) {
        if (autoHeaderDue()) Header(RecordHeader<R>(config_.Behavior.Structs.Tags));
      }
    }
    RowTexts texts;
    const Error err =
        ConvertRow(RowSettings{.tags = &config_.Behavior.Structs.Tags,
                               .stringers = stringers_.empty() ? nullptr : &stringers_,
                               .filter = &config_.Row.Filter},
                   texts, std::forward<Args>(args)...);
    return appendRow(texts.Cells(), err);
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
  // left on device", with its errno in Error::Errno: EPIPE when the reader
  // of a pipe went away); nothing is written after the first failed write.
  // The writer is flushed and restored on every way out.
  [[nodiscard]] Error Render();

  // Begins a stream (stream.h): starts the renderer and, when
  // the widths are known, draws the top border and the header. Returns the
  // write failure of what it drew, as Render does; the stream is open all
  // the same, and its Appends and Close return that failure.
  [[nodiscard]] Error Start();
  // Ends the stream: draws what is owed (the header when no row came, the
  // footer and the bottom border), closes the renderer and flushes. Returns
  // the stream's first write failure, whether an Append or this Close met
  // it; after one it writes nothing.
  [[nodiscard]] Error Close();
  // How many row cells the stream's fixed widths cut, each shown with a
  // visible "…": cells after the sample (StreamConfig::Sample) wider than
  // their column where a batch render would have made room (a line kept
  // whole by WrapNone, a number, a character wider than its column).
  // WrapTruncate's own cuts are not counted. Counts the open stream, else
  // the last one closed; 0 before any.
  long long StreamCutCells() const;

  // The whole drawn width the table keeps to, outer borders and caption
  // included; 0 (the default) for none. See WithTableWidth.
  int TableWidth() const { return tableWidth_; }
  void SetTableWidth(int width) { tableWidth_ = width > 0 ? width : 0; }
  // The descriptor of the table's writer (base::Writer::Descriptor), or -1.
  int WriterDescriptor() const { return writer_->Descriptor(); }

  // The configuration in force.
  const table::Config& config() const { return config_; }
  void SetConfig(table::Config config) { config_ = std::move(config); }
  // Sets the caption printed above or below the table (see caption.h).
  void SetCaption(table::Caption caption) { caption_ = std::move(caption); }
  // The renderer; a table starts with the default Blueprint, and setting
  // none (null) sets that default again.
  const std::shared_ptr<renderer::Renderer>& GetRenderer() const { return renderer_; }
  void SetRenderer(std::shared_ptr<renderer::Renderer> r);
  // The caller's converters (stringer.h); WithStringer adds to them.
  Stringers& stringers() { return stringers_; }
  // Adds a counter that sees every byte written from now on (counter.h).
  void AddCounter(std::shared_ptr<Counter> counter) { counters_.push_back(std::move(counter)); }
  // The debug trace (Config.Debug): what steered measurement, the column
  // count, each width step, and one line per line the renderer drew. Only
  // the debug logger writes here; it never reaches the output.
  const std::string& Debug() const { return *trace_.text; }
  // Empties the trace.
  void ClearTrace() { trace_.text->clear(); }

  // The stored header and footer lines, as prepared when they were given
  // (titles formatted, filters applied), and the caption: what the next
  // render draws around the rows. Reads only.
  const std::vector<std::vector<std::string>>& headers() const;
  const std::vector<std::vector<std::string>>& footers() const;
  const table::Caption& caption() const { return caption_; }

 private:
  // The widest padded cell per column of every render so far, per section;
  // the layout stage raises them and never lowers them (internal/layout.h).
  struct Grown {
    renderer::Widths header;
    renderer::Widths row;
    renderer::Widths footer;
  };
  // The debug trace and the logger that writes it.
  struct Trace {
    std::shared_ptr<std::string> text = std::make_shared<std::string>();
    base::Logger logger{text, "table"};
  };
  // An open stream, with the writers that watch its output (table.cc).
  struct OpenStream;

  // Stores one row's cells, or streams them; `err` is the conversion's.
  Error appendRow(std::span<const std::string_view> cells, const Error& err);
  // True when an appended record is to set the header (AutoHeader).
  bool autoHeaderDue() const;
  // Prepare `cells` under the section's settings and keep the lines.
  void storeHeader(std::vector<std::string> cells);
  void storeFooter(std::vector<std::string> cells);

  base::Writer* writer_;
  std::unique_ptr<internal::Input> input_;  // header, footer and rows (internal/input.h)
  table::Config config_;
  std::shared_ptr<renderer::Renderer> renderer_;
  table::Caption caption_{};
  Grown grown_;
  Stringers stringers_;  // with their cache, the table's stringerCache
  std::vector<std::shared_ptr<Counter>> counters_;
  Trace trace_;
  std::unique_ptr<OpenStream> stream_;
  int tableWidth_ = 0;
  long long cutCells_ = 0;  // the last closed stream's StreamCutCells

  // The line terminator the table writes itself (captions, the stream's lines).
  static constexpr std::string_view kNewLine = "\n";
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

// WithStreaming, the option that sets the streaming settings, is declared in
// stream.h.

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
