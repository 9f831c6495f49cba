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

}  // namespace

Table::Table(base::Writer& writer) : writer_(&writer), config_(defaultConfig()) {}

Table::~Table() = default;

void Table::ensureInitialized() {
  if (!renderer_) SetRenderer(DefaultRenderer());
}

void Table::storePrepared(std::vector<std::vector<std::string>>& dst,
                          std::vector<std::string> cells, const CellConfig& config) {
  const std::vector<std::string_view> views(cells.begin(), cells.end());
  text::TextArena arena;
  const internal::VisualLines lines = internal::prepareContent(views, config, config_, arena);
  dst.clear();
  dst.reserve(lines.size());
  for (const auto& line : lines) dst.emplace_back(line.begin(), line.end());
}

void Table::SetRenderer(std::shared_ptr<renderer::Renderer> r) {
  renderer_ = std::move(r);
  if (renderer_ && loggerCreated_) renderer_->Logger(logger_);
}

Table& Table::Options(std::span<const Option> opts) {
  if (!loggerCreated_) {
    logger_ = base::Logger(trace_, "table");
    loggerCreated_ = true;
  }
  logger_.Enable(false);
  if (renderer_) renderer_->Logger(logger_);
  for (const Option& opt : opts) {
    if (opt) opt(*this);
  }
  logger_.Enable(config_.Debug);
  if (logger_.Enabled()) logger_.Log(EnvironmentTrace());
  if (renderer_) renderer_->Logger(logger_);
  return *this;
}

Error Table::Start() {
  ensureInitialized();
  if (stream_) return Error("Start called twice: the stream is already open");
  if (!config_.Stream.Enable) return Error("Start called with streaming off (Stream.Enable)");
  streamWatch_ = std::make_unique<base::FailureWatch>(*writer_);
  base::Writer* out = streamWatch_.get();
  if (!counters_.empty()) {
    streamTee_ = std::make_unique<CountingWriter>(*streamWatch_, counters_);
    out = streamTee_.get();
  }
  auto [stream, err] = internal::Stream::Start(
      {.config = config_,
       .renderer = renderer_,
       .writer = *out,
       .headers = headers_,
       .footers = footers_,
       .header_pending = config_.Behavior.Structs.AutoHeader.Enabled() && headers_.empty(),
       .logger = logger_,
       .caption = caption_,
       .new_line = newLine_,
       .table_width = tableWidth_});
  if (!err) err = streamWatch_->Failure();
  if (err) {
    streamTee_.reset();
    streamWatch_.reset();
    return err;
  }
  stream_ = std::move(stream);
  return {};
}

Error Table::Close() {
  if (!stream_) return Error("Close called without Start");
  Error err = stream_->Close();
  if (!err) err = streamWatch_->Failure();
  stream_.reset();
  streamTee_.reset();
  streamWatch_.reset();
  if (!err) hasPrinted_ = true;
  return err;
}

Error Table::streamCells(std::span<const std::string_view> cells) {
  if (!stream_) {
    return Error::Wrap("failed to stream append row",
                       Error("the stream is not started: call Start first"));
  }
  if (Error err = stream_->Append(cells)) return Error::Wrap("failed to stream append row", err);
  if (Error err = streamWatch_->Failure()) return Error::Wrap("failed to stream append row", err);
  return {};
}

bool Table::streamAwaitsHeader() const { return stream_ && stream_->AwaitingLayout(); }

void Table::streamHeaderStored() { stream_->ReplaceHeader(headers_); }

std::unique_ptr<Table> NewTable(base::Writer& writer, std::span<const Option> opts) {
  auto table = std::make_unique<Table>(writer);
  table->SetRenderer(DefaultRenderer());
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
  if (fd >= 0 && ::isatty(fd) == 1 && ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  if (const char* columns = std::getenv("COLUMNS"); columns != nullptr) {
    int width = 0;
    const std::string_view text(columns);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), width);
    if (ec == std::errc() && end == text.data() + text.size() && width > 0) return width;
  }
  return 0;
}

Option WithTerminalWidth(int fd) {
  return [fd](Table& t) { t.SetTableWidth(TerminalWidth(fd >= 0 ? fd : t.WriterDescriptor())); };
}

Option WithStreaming(StreamConfig stream) {
  return [stream = std::move(stream)](Table& t) {
    Config config = t.config();
    config.Stream = stream;
    t.SetConfig(std::move(config));
  };
}

}  // namespace moravel::table
