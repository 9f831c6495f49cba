#include "moravel/table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/renderer/blueprint.h"

namespace moravel::table {
namespace {

// Records the loggers it is handed and, at Start, runs a hook.
class FakeRenderer final : public renderer::Renderer {
 public:
  base::Error Close() override { return {}; }
  renderer::Rendition Config() const override { return renderer::defaultBlueprint(); }
  void Footer(std::span<const renderer::CellLine>, const renderer::Formatting&) override {}
  void Header(std::span<const renderer::CellLine>, const renderer::Formatting&) override {}
  void Line(const renderer::Formatting&) override {}
  void Logger(const base::Logger& logger) override { loggers.push_back(logger.Enabled()); }
  void Row(const renderer::CellLine&, const renderer::Formatting& f) override {
    row_cells.push_back(f.Row.Current.Len());
  }
  base::Error Start(base::Writer&) override {
    if (on_start) on_start();
    return {};
  }

  std::vector<bool> loggers;   // Enabled() of each logger handed over
  std::vector<int> row_cells;  // cells of each row line drawn
  std::function<void()> on_start;
};

class TableTest : public ::testing::Test {
 protected:
  std::string out_;
  base::StringWriter sink_{out_};
};

TEST_F(TableTest, NewWriterStartsFromDefaults) {
  auto table = NewWriter(sink_);
  EXPECT_NE(dynamic_cast<renderer::Blueprint*>(table->GetRenderer().get()), nullptr);
  EXPECT_EQ(table->config().Row.Formatting.AutoWrap, WrapNormal);
  EXPECT_FALSE(table->Render());
  EXPECT_EQ(out_, "");  // nothing stored, nothing drawn
}

TEST_F(TableTest, OptionsHandTheLoggerToTheRenderer) {
  auto fake = std::make_shared<FakeRenderer>();
  auto table = NewWriter(sink_);
  // Handed when installed, then switched off before and by Debug after the options.
  table->Options(WithRenderer(fake), WithConfig(Config{.Debug = true}));
  EXPECT_EQ(fake->loggers, (std::vector<bool>{false, true}));
  EXPECT_FALSE(table->Debug().empty());

  table->Options(WithConfig(Config{}));
  EXPECT_EQ(fake->loggers, (std::vector<bool>{false, true, false, false}));
}

TEST_F(TableTest, OptionsApplyInOrder) {
  auto first = std::make_shared<FakeRenderer>();
  auto second = std::make_shared<FakeRenderer>();
  auto table = NewTable(sink_, WithRenderer(first), WithRenderer(second));
  EXPECT_EQ(table->GetRenderer(), second);
}

TEST_F(TableTest, NoRendererSetsTheDefaultAgain) {
  Table table(sink_);
  EXPECT_NE(dynamic_cast<renderer::Blueprint*>(table.GetRenderer().get()), nullptr);
  table.SetRenderer(nullptr);
  EXPECT_NE(dynamic_cast<renderer::Blueprint*>(table.GetRenderer().get()), nullptr);
  table.Append("x");
  EXPECT_FALSE(table.Render());
  EXPECT_EQ(out_,
            "┌───┐\n"
            "│ x │\n"
            "└───┘\n");
}

TEST_F(TableTest, ColumnCountIsFixedDuringARender) {
  auto fake = std::make_shared<FakeRenderer>();
  auto table = NewTable(sink_, WithRenderer(fake));
  table->Append("1", "2");
  // A row stored while the render runs belongs to the next one.
  fake->on_start = [&] { table->Append("1", "2", "3"); };
  EXPECT_FALSE(table->Render());
  EXPECT_EQ(fake->row_cells, std::vector<int>{2});
  // The next render counts it.
  fake->on_start = nullptr;
  EXPECT_FALSE(table->Render());
  EXPECT_EQ(fake->row_cells, (std::vector<int>{2, 3, 3}));
}

}  // namespace
}  // namespace moravel::table
