/*
 * Turns what a caller gives a table into stored lines and rows, or into an open stream. Titles are
 * prepared into lines as they arrive, while a batch row is stored as converted text. In streaming,
 * Start must come before the first row and Close after the last, and one watch on the writer
 * carries a write failure across those calls. Options are closures that change the table through
 * its setters, so a later one can override an earlier one.
 */
#include "moravel/table.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

#include "moravel/counter.h"
#include "moravel/internal/input.h"
#include "moravel/internal/layout.h"
#include "moravel/internal/prepare.h"
#include "moravel/internal/stream.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/text/tab_width.h"
#include "moravel/text/width.h"

namespace moravel::table {
namespace {

// The renderer a table starts with.
std::shared_ptr<renderer::Renderer> DefaultRenderer() { return renderer::NewBlueprint(); }

const char* OnOff(bool on) { return on ? "on" : "off"; }

// What steers measurement: the East Asian decision and what it looked at,
// and the tab width.
std::string EnvironmentTrace() {
  const text::WidthDebugInfo info = text::Debugging();
  std::string out = "environment: east asian ";
  out += OnOff(info.east_asian);
  out += " (" + info.mode + "), locale \"" + info.normalized_locale + "\"";
  out += info.cjk_locale ? " (CJK)" : "";
  out += ", TERM \"" + info.term + "\", TERM_PROGRAM \"" + info.term_program + "\"";
  out += ", RUNEWIDTH_EASTASIAN \"" + info.runewidth_east_asian + "\"";
  out += ", modern terminal ";
  out += OnOff(info.modern_environment);
  out += ", tab width " + std::to_string(text::TabWidth());
  return out;
}

// `cells` prepared under `section` as owned lines.
std::vector<std::vector<std::string>> PrepareLines(const std::vector<std::string>& cells,
                                                   const CellConfig& section,
                                                   const Config& config) {
  // The prepared lines may view `cells` or the local arena, so they are copied into strings before
  // either goes away.
  const std::vector<std::string_view> views(cells.begin(), cells.end());
  text::TextArena arena;
  const internal::VisualLines lines = internal::prepareContent(views, section, config, arena);
  std::vector<std::vector<std::string>> out;
  out.reserve(lines.size());
  for (const auto& line : lines) out.emplace_back(line.begin(), line.end());
  return out;
}

}  // namespace

// An open stream draws to `watch`, which notes the writer's first failure,
// through `tee` when counters see the bytes.
struct Table::OpenStream {
  // Writes pass the tee first and the watch last, so the watch sits next to the real writer
  // whether or not there are counters.
  OpenStream(base::Writer& writer, const std::vector<std::shared_ptr<Counter>>& counters)
      : watch(writer) {
    if (!counters.empty()) tee = std::make_unique<CountingWriter>(watch, counters);
  }
  base::Writer& Out() { return tee ? *tee : static_cast<base::Writer&>(watch); }

  // Order matters: members are destroyed in reverse, so the stream goes before the tee and the
  // watch it draws through.
  base::FailureWatch watch;
  std::unique_ptr<CountingWriter> tee;
  std::unique_ptr<internal::Stream> stream;
};

Table::Table(base::Writer& writer)
    : writer_(&writer),
      input_(std::make_unique<internal::Input>()),
      config_(defaultConfig()),
      renderer_(DefaultRenderer()) {}

// Defined here because the header only forward-declares Input and OpenStream, and their
// unique_ptrs need the complete types to delete them.
Table::~Table() = default;

void Table::storeHeader(std::vector<std::string> cells) {
  input_->headers = PrepareLines(cells, config_.Header, config_);
  // A stream that is already open is told of the new titles as well.
  if (stream_) stream_->stream->ReplaceHeader(input_->headers);
}

void Table::storeFooter(std::vector<std::string> cells) {
  input_->footers = PrepareLines(cells, config_.Footer, config_);
}

void Table::SetRenderer(std::shared_ptr<renderer::Renderer> r) {
  renderer_ = r ? std::move(r) : DefaultRenderer();
  renderer_->Logger(trace_.logger);
}

Table& Table::Options(std::span<const Option> opts) {
  base::Logger& logger = trace_.logger;
  // The trace stays off while options run, since any of them may change Debug; the final setting
  // is read from the configuration afterwards.
  logger.Enable(false);
  renderer_->Logger(logger);
  for (const Option& opt : opts) {
    if (opt) opt(*this);
  }
  logger.Enable(config_.Debug);
  if (logger.Enabled()) logger.Log(EnvironmentTrace());
  // Handed over again because an option may have replaced the renderer and the logger's state may
  // have changed since the first call.
  renderer_->Logger(logger);
  return *this;
}

Error Table::Start() {
  if (stream_) return Error("Start called twice: the stream is already open");
  if (!config_.Stream.Enable) return Error("Start called with streaming off (Stream.Enable)");
  // The stream keeps drawing to a writer inside this heap object, whose address stays the same
  // when the unique_ptr moves into `stream_`. On an early error return it is dropped and the table
  // has no open stream.
  auto open = std::make_unique<OpenStream>(*writer_, counters_);
  auto [stream, err] = internal::Stream::Start(
      {.config = config_,
       .renderer = renderer_,
       .writer = open->Out(),
       .headers = input_->headers,
       .footers = input_->footers,
       .header_pending = config_.Behavior.Structs.AutoHeader.Enabled() && input_->headers.empty(),
       .logger = trace_.logger,
       .caption = caption_,
       .new_line = kNewLine,
       .table_width = tableWidth_});
  if (err) return err;
  // A stream whose writer failed is open all the same, so that each Append
  // and the Close report that failure as they would after any other.
  open->stream = std::move(stream);
  stream_ = std::move(open);
  cutCells_ = 0;
  return stream_->watch.Failure();
}

Error Table::Close() {
  if (!stream_) return Error("Close called without Start");
  Error err = stream_->stream->Close();
  // Read before the reset below, which destroys the stream that holds the count.
  cutCells_ = stream_->stream->CutCells();
  // An error from closing takes precedence; otherwise a failed write, even one from an earlier
  // Append, is returned.
  if (!err) err = stream_->watch.Failure();
  stream_.reset();
  return err;
}

long long Table::StreamCutCells() const {
  return stream_ ? stream_->stream->CutCells() : cutCells_;
}

const std::vector<std::vector<std::string>>& Table::headers() const { return input_->headers; }
const std::vector<std::vector<std::string>>& Table::footers() const { return input_->footers; }

Error Table::appendRow(std::span<const std::string_view> cells, const Error& err) {
  // An open stream keeps taking rows even if streaming is switched off in the configuration
  // meanwhile.
  if (!config_.Stream.Enable && !stream_) {
    if (err) return err;
    input_->Store(cells);
    return {};
  }
  constexpr std::string_view kFailed = "failed to stream append row";
  // Once the writer has failed, every row fails with it and nothing more is
  // drawn: the row was lost whatever else is wrong with it.
  if (stream_ && stream_->watch.Failed()) return Error::Wrap(kFailed, stream_->watch.Failure());
  if (err) return Error::Wrap(kFailed, err);
  if (!stream_) {
    return Error::Wrap(kFailed, Error("the stream is not started: call Start first"));
  }
  if (Error e = stream_->stream->Append(cells)) return Error::Wrap(kFailed, e);
  // The stream's Append can return no error although a write failed, so the watch is asked again.
  if (stream_->watch.Failed()) return Error::Wrap(kFailed, stream_->watch.Failure());
  return {};
}

bool Table::autoHeaderDue() const {
  if (!config_.Behavior.Structs.AutoHeader.Enabled() || !input_->headers.empty()) return false;
  // When streaming, a record can set the header only between Start and the fixing of the layout.
  if (config_.Stream.Enable || stream_) return stream_ && stream_->stream->AwaitingLayout();
  return input_->rows.empty();
}

std::unique_ptr<Table> NewTable(base::Writer& writer, std::span<const Option> opts) {
  auto table = std::make_unique<Table>(writer);
  // Needed even with no options, as this call gives the default renderer the table's logger.
  table->Options(opts);
  return table;
}

std::unique_ptr<Table> NewWriter(base::Writer& writer) { return NewTable(writer); }

Option WithConfig(Config config) {
  return
      [config = std::move(config)](Table& t) { t.SetConfig(mergeConfig(defaultConfig(), config)); };
}

Option WithCaption(Caption caption) {
  return [caption = std::move(caption)](Table& t) { t.SetCaption(caption); };
}

Option WithRenderer(std::shared_ptr<renderer::Renderer> r) {
  return [r = std::move(r)](Table& t) { t.SetRenderer(r); };
}

Option WithTableWidth(int width) {
  return [width](Table& t) { t.SetTableWidth(width); };
}

int TerminalWidth(int fd) {
  winsize size{};
  // A terminal that reports zero columns falls through to COLUMNS, as does a negative descriptor.
  if (fd >= 0 && ::isatty(fd) == 1 && ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  if (const char* columns = std::getenv("COLUMNS"); columns != nullptr) {
    int width = 0;
    const std::string_view text(columns);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), width);
    // The whole text must be a positive int: "120" gives 120, but "120x" stops early at the x and
    // gives 0, as do "-5", an empty text and a number too large for int.
    if (ec == std::errc() && end == text.data() + text.size() && width > 0) return width;
  }
  return 0;
}

Option WithTerminalWidth(int fd) {
  return [fd](Table& t) { t.SetTableWidth(TerminalWidth(fd >= 0 ? fd : t.WriterDescriptor())); };
}

Option WithStreaming(StreamConfig stream) {
  return [stream = std::move(stream)](Table& t) {
    // Works on a copy of the configuration in force, so all settings but Stream survive, unlike
    // with WithConfig.
    Config config = t.config();
    config.Stream = stream;
    t.SetConfig(std::move(config));
  };
}

}  // namespace moravel::table
