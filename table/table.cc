#include "moravel/table.h"

#include <utility>

#include "moravel/renderer/blueprint.h"

namespace moravel::table {
namespace {

// The renderer a table starts with.
std::shared_ptr<renderer::Renderer> DefaultRenderer() { return renderer::NewBlueprint(); }

}  // namespace

Table::Table(base::Writer& writer) : writer_(&writer), config_(defaultConfig()) {}

void Table::ensureInitialized() {
  // The width maps are plain members and always exist; only the renderer may
  // be missing, after SetRenderer(nullptr).
  if (!renderer_) SetRenderer(DefaultRenderer());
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
  return
      [config = std::move(config)](Table& t) { t.SetConfig(mergeConfig(defaultConfig(), config)); };
}

Option WithRenderer(std::shared_ptr<renderer::Renderer> r) {
  return [r = std::move(r)](Table& t) { t.SetRenderer(r); };
}

}  // namespace moravel::table
