#include "moravel/table.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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

// A record, and a plain struct that only a converter gives a text.
struct Point2 {
  std::string x;
  int y = 0;
};
MORAVEL_TABLE_FIELDS(Point2, x, y)
struct Pair {
  int a = 0;
  int b = 0;
};

// Appends a row of every input form to `t`; returns each Append's error.
std::vector<std::string> AppendEachForm(Table& t) {
  std::vector<std::string> errors;
  const auto note = [&](const Error& err) { errors.push_back(err.Text()); };
  note(t.Append("a1", "b1"));
  note(t.Append(std::vector<std::string>{"a2", "b2"}));
  const std::array<std::string_view, 2> views = {"a3", "b3"};
  note(t.Append(views));
  note(t.Append("a4", 44));
  note(t.Append(Point2{"a5", 55}));
  note(t.Append(Pair{6, 66}));
  note(t.Append({"a7", "b7"}));
  return errors;
}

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

// What is stored is what the render draws: the header as prepared (its
// titles formatted), every row, and as many columns as the widest row, the
// shorter rows filled with empty cells.
TEST_F(TableTest, StoredContentIsDrawnAsGiven) {
  auto table = NewWriter(sink_);
  table->Header("a", "b");
  (void)table->Append("1", "2", "3");
  (void)table->Append("x");
  EXPECT_EQ(table->headers(), (std::vector<std::vector<std::string>>{{"A", "B"}}));
  EXPECT_TRUE(table->footers().empty());
  EXPECT_FALSE(table->Render());
  EXPECT_EQ(out_,
            "┌───┬───┬───┐\n"
            "│ A │ B │   │\n"
            "├───┼───┼───┤\n"
            "│ 1 │ 2 │ 3 │\n"
            "│ x │   │   │\n"
            "└───┴───┴───┘\n");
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

// Every form takes the one conversion, then is stored or streamed: a stream
// draws the bytes a batch render draws, with or without converters and
// filters, and fails where the batch fails, saying so.
TEST_F(TableTest, EveryAppendFormStreamsAsItIsStored) {
  struct Case {
    const char* name;
    std::vector<Option> options;
    bool converts_pairs;
    const char* shows;  // a cell as drawn
  };
  const Case cases[] = {
      {"texts as they are", {}, false, " a7 "},
      {"a converter",
       {WithStringer([](const Pair& p) {
         // Appended, not "a" + text: g++ 12 at -O3 warns wrongly on that.
         std::string first(1, 'a');
         first += std::to_string(p.a);
         return std::vector<std::string>{first, std::to_string(p.b)};
       })},
       true,
       " a6 "},
      {"a filter",
       {WithConfig(
           Config{.Row = {.Filter = {.PerColumn = {[](std::string s) { return s + "!"; }}}}})},
       false,
       " a7! "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string batch_out;
    std::string stream_out;
    base::StringWriter batch_sink(batch_out);
    base::StringWriter stream_sink(stream_out);
    auto batch = NewTable(batch_sink, std::span<const Option>(c.options));
    auto stream = NewTable(stream_sink, std::span<const Option>(c.options));
    stream->Options(WithStreaming({.Enable = true}));
    batch->Header("x", "y");
    stream->Header("x", "y");
    ASSERT_FALSE(stream->Start());
    const std::vector<std::string> batch_errors = AppendEachForm(*batch);
    const std::vector<std::string> stream_errors = AppendEachForm(*stream);
    ASSERT_FALSE(batch->Render());
    ASSERT_FALSE(stream->Close());
    EXPECT_EQ(stream_out, batch_out);
    EXPECT_NE(batch_out.find(c.shows), std::string::npos) << batch_out;
    ASSERT_EQ(stream_errors.size(), batch_errors.size());
    for (std::size_t i = 0; i < batch_errors.size(); ++i) {
      SCOPED_TRACE(i);
      const bool failed = !c.converts_pairs && i == 5;  // Pair without its converter
      EXPECT_EQ(batch_errors[i], failed ? "no converter registered for type "
                                          "\"moravel::table::(anonymous namespace)::Pair\""
                                        : "");
      EXPECT_EQ(stream_errors[i], failed ? "failed to stream append row: " + batch_errors[i] : "");
    }
  }
}

}  // namespace
}  // namespace moravel::table
