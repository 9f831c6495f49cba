/*
 * Sets a table up: construction, its renderer, its logger and the options that configure it.
 * NewTable installs the default renderer before running the options, so an option can replace it,
 * while ensureInitialized covers a table built without one.
 */
#include "moravel/table.h"

#include <utility>

#include "moravel/internal/prepare.h"
#include "moravel/renderer/blueprint.h"

namespace moravel::table {
namespace {

// The renderer a table starts with.
std::shared_ptr<renderer::Renderer> DefaultRenderer() { return renderer::NewBlueprint(); }

}  // namespace

Table::Table(base::Writer& writer) : writer_(&writer), config_(defaultConfig()) {}

void Table::ensureInitialized() {
  if (!renderer_) SetRenderer(DefaultRenderer());
}

void Table::storePrepared(std::vector<std::vector<std::string>>& dst,
                          std::vector<std::string> cells, const CellConfig& config) {
  // The views point into cells and the prepared lines may point into the local arena, so the lines
  // are copied into owned strings before both go away.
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
  // Tracing stays off while the options run, and config_.Debug decides afterwards. The renderer
  // gets the logger again then, since an option may have changed either.
  logger_.Enable(false);
  if (renderer_) renderer_->Logger(logger_);
  for (const Option& opt : opts) {
    if (opt) opt(*this);
  }
  logger_.Enable(config_.Debug);
  logger_.Log("options applied; debug trace on");
  if (renderer_) renderer_->Logger(logger_);
  return *this;
}

std::unique_ptr<Table> NewTable(base::Writer& writer, std::span<const Option> opts) {
  auto table = std::make_unique<Table>(writer);
  table->SetRenderer(DefaultRenderer());
  table->Options(opts);
  return table;
}

std::unique_ptr<Table> NewWriter(base::Writer& writer) { return NewTable(writer); }

Option WithConfig(Config config) {
  // Merges over fresh defaults, not over the table's present settings.
  return
      [config = std::move(config)](Table& t) { t.SetConfig(mergeConfig(defaultConfig(), config)); };
}

Option WithRenderer(std::shared_ptr<renderer::Renderer> r) {
  // The option keeps its own reference, so applying it to two tables makes them share one
  // renderer.
  return [r = std::move(r)](Table& t) { t.SetRenderer(r); };
}

}  // namespace moravel::table
