// Streaming through the public Table API: Start, Append, Close.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/counter.h"
#include "moravel/record.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"
#include "moravel/text/width.h"
#include "testing/failing_outputs.h"
#include "testing/render_test_support.h"

namespace moravel::table {
namespace {

using Cells = std::vector<std::string>;

std::shared_ptr<renderer::Renderer> Style(int style, bool between_rows = false) {
  return renderer::NewBlueprint(
      renderer::Rendition{.Symbols = renderer::NewSymbols(style),
                          .Settings = {.Separators = {.BetweenRows = between_rows ? kOn : kOff}}});
}

// The widths a batch render gives texts without surrounding blanks: the
// widest line of each column plus the default padding.
renderer::Widths NaturalWidths(const std::vector<Cells>& lines) {
  renderer::Widths widths;
  for (const Cells& line : lines) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      int widest = 0;
      std::string_view text = line[c];
      for (std::size_t start = 0;;) {
        const std::size_t nl = text.find('\n', start);
        widest = std::max(widest, text::Width(text.substr(start, nl - start)));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
      }
      int& w = widths.Slot(static_cast<int>(c));
      w = std::max({w, widest + 2, 1});
    }
  }
  return widths;
}

struct Shape {
  Cells header;
  std::vector<Cells> rows;
  Cells footer;
};

// Titles as given, so that NaturalWidths measures what is drawn; rows
// merged by `row_merge_mode`.
Option RawTitles(int row_merge_mode = kMergeNone) {
  return WithConfig(Config{.Header = {.Formatting = {.AutoFormat = kOff}},
                           .Row = {.Merging = {.Mode = row_merge_mode}}});
}

// Draws `shape` with `renderer` under `config` in one batch render.
std::string DrawBatch(const Shape& shape, std::shared_ptr<renderer::Renderer> renderer,
                      const Option& config) {
  std::string out;
  base::StringWriter sink(out);
  auto t = NewTable(sink, WithRenderer(std::move(renderer)), config);
  if (!shape.header.empty()) t->Header(shape.header);
  if (!shape.footer.empty()) t->Footer(shape.footer);
  for (const Cells& row : shape.rows) EXPECT_FALSE(t->Append(row));
  EXPECT_FALSE(t->Render());
  return out;
}

// Draws `shape` the same way as a stream with `widths` declared.
std::string DrawStream(const Shape& shape, std::shared_ptr<renderer::Renderer> renderer,
                       const Option& config, const renderer::Widths& widths) {
  std::string out;
  base::StringWriter sink(out);
  auto s = NewTable(sink, WithRenderer(std::move(renderer)), config,
                    WithStreaming({.Enable = true, .Widths = {.PerColumn = widths}}));
  if (!shape.header.empty()) s->Header(shape.header);
  if (!shape.footer.empty()) s->Footer(shape.footer);
  EXPECT_FALSE(s->Start());
  for (const Cells& row : shape.rows) EXPECT_FALSE(s->Append(row));
  EXPECT_FALSE(s->Close());
  return out;
}

// Draws `shape` in batch and as a stream with the batch widths declared.
// Merges down the rows leave the widths as they are.
std::pair<std::string, std::string> BatchAndStream(const Shape& shape, int style, bool between_rows,
                                                   int row_merge_mode = kMergeNone) {
  std::vector<Cells> all = shape.rows;
  all.push_back(shape.header);
  all.push_back(shape.footer);
  const renderer::Widths widths = NaturalWidths(all);
  return {DrawBatch(shape, Style(style, between_rows), RawTitles(row_merge_mode)),
          DrawStream(shape, Style(style, between_rows), RawTitles(row_merge_mode), widths)};
}

TEST(StreamTest, QuoteTableDrawsTheBatchBytes) {
  const Shape quote = {{"币种", "缩写", "现汇买入价", "发布时间"},
                       {{"美元", "USD", "711.23", "2025-11-04 09:30:00"},
                        {"哈萨克斯坦坚戈", "KZT", "1.35", "2025-11-04 09:30:00"},
                        {"日元", "JPY", "4.6181", "2025-11-04 09:30:00"}},
                       {}};
  for (bool between_rows : {false, true}) {
    SCOPED_TRACE(between_rows);
    const auto [batch, streamed] = BatchAndStream(quote, 1, between_rows);
    EXPECT_EQ(streamed, batch);
  }
}

TEST(StreamTest, RandomTablesDrawTheBatchBytes) {
  std::mt19937 rng(20251215);
  const std::vector<std::string> words = {
      "a", "USD", "美元", "哈萨克斯坦坚戈", "1022.22", "x\ny", "🙂", "日本\n语", "é", "a b\n\nc"};
  const auto pick = [&] { return words[rng() % words.size()]; };
  const auto line = [&](std::size_t cols) {
    Cells cells;
    for (std::size_t c = 0; c < cols; ++c) cells.push_back(pick());
    return cells;
  };
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const std::size_t cols = 1 + rng() % 4;
    Shape shape;
    if (rng() % 3 != 0) shape.header = line(cols);
    if (rng() % 3 == 0) shape.footer = line(cols);
    const std::size_t rows = rng() % 9;
    for (std::size_t r = 0; r < rows; ++r) shape.rows.push_back(line(1 + rng() % cols));
    const int style = 1 + static_cast<int>(rng() % 44);
    const bool between_rows = rng() % 2 == 0;
    for (const int mode : {kMergeNone, kMergeVertical, kMergeHierarchical}) {
      const auto [batch, streamed] = BatchAndStream(shape, style, between_rows, mode);
      EXPECT_EQ(streamed, batch) << "style " << style << ", merge mode " << mode;
    }
  }
}

// The column widths of an ascii table, read from its first horizontal line
// that has a junction between every two columns.
renderer::Widths AsciiWidths(const std::string& table) {
  std::string best;
  for (std::size_t at = 0; at < table.size();) {
    const std::size_t end = table.find('\n', at);
    const std::string line = table.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.front() == '+' && line.find_first_not_of("+-") == std::string::npos &&
        std::count(line.begin(), line.end(), '+') > std::count(best.begin(), best.end(), '+')) {
      best = line;
    }
  }
  renderer::Widths widths;
  int col = 0;
  for (std::size_t at = 1; at < best.size(); ++col) {
    const std::size_t next = best.find('+', at);
    widths.Set(col, static_cast<int>(next - at));
    at = next + 1;
  }
  return widths;
}

// Draws `shape` in batch under `config`, and as a stream under the same
// configuration with the widths of the batch render (found in the ascii
// style) declared, or with none declared when `open_widths`.
std::pair<std::string, std::string> MergedBatchAndStream(const Shape& shape, const Config& config,
                                                         int style, bool between_rows,
                                                         bool open_widths = false) {
  const renderer::Widths widths =
      open_widths ? renderer::Widths()
                  : AsciiWidths(DrawBatch(shape, Style(1, between_rows), WithConfig(config)));
  return {DrawBatch(shape, Style(style, between_rows), WithConfig(config)),
          DrawStream(shape, Style(style, between_rows), WithConfig(config), widths)};
}

TEST(StreamMergeTest, MergesDrawTheBatchBytes) {
  // Two months by region and city: vertical runs cross the region boundary
  // where hierarchical ones stop, "n/a" and "7" repeat across a row, and
  // the last rows run into the footer separator.
  const std::vector<Cells> months = {{"North", "Oslo", "10", "12"},
                                     {"North", "Oslo", "n/a", "n/a"},
                                     {"North", "Bergen", "7", "7"},
                                     {"South", "Bergen", "7", "9"},
                                     {"South", "Bergen", "no data", "no data"},
                                     {"South", "Bergen", "no data", "no data"}};
  const Cells header = {"Region", "City", "Jan", "Feb"};
  const Cells footer = {"", "", "24", "28"};
  // Multi-line texts merge whole; a wide merged text widens its columns.
  const std::vector<Cells> lines = {{"a\nb", "x", "1"},
                                    {"a\nb", "x", "2"},
                                    {"a", "not available today", "not available today"},
                                    {"a", "y", "3"}};
  const Mapper<int, bool> second_only = {{1, true}};
  struct Case {
    const char* name;
    Shape shape;
    Config config;
    bool merges = true;        // false: the settings leave nothing to merge here
    bool open_widths = false;  // the stream measures the header, footer and first row
  };
  const Cells prices = {"Item", "Price", "Price", "Stock"};
  const std::vector<Cells> stock = {{"Apple", "1.20", "1.10", "5"}, {"Pear", "0.90", "0.95", "12"}};
  const Cells total = {"Total", "Total", "Total", "17"};
  // Quote rows whose currency repeats in runs of five, as the quote
  // workload draws them under a merge mode.
  const Cells quote_titles = {"币种", "缩写", "现汇买入价", "发布时间"};
  std::vector<Cells> quote_runs;
  const char* const currencies[][2] = {{"美元", "USD"}, {"日元", "JPY"}, {"哈萨克斯坦坚戈", "KZT"}};
  for (int i = 0; i < 30; ++i) {
    const auto* currency = currencies[i / 5 % 3];
    quote_runs.push_back(
        {currency[0], currency[1], std::to_string(700 + i * 37 % 90), "2025-11-04 09:30:00"});
  }
  const Config across = {.Header = {.Merging = {.Mode = kMergeHorizontal}},
                         .Row = {.Merging = {.Mode = kMergeHorizontal | kMergeVertical}},
                         .Footer = {.Merging = {.Mode = kMergeHorizontal}}};
  const auto rows = [](int mode) { return Config{.Row = {.Merging = {.Mode = mode}}}; };
  const Case cases[] = {
      {"vertical", {header, months, {}}, rows(kMergeVertical)},
      {"hierarchical", {header, months, {}}, rows(kMergeHierarchical)},
      {"vertical and hierarchical",
       {header, months, {}},
       rows(kMergeVertical | kMergeHierarchical)},
      {"older field",
       {header, months, {}},
       Config{.Row = {.Formatting = {.MergeMode = kMergeVertical}}}},
      {"horizontal", {header, months, {}}, rows(kMergeHorizontal)},
      {"horizontal and vertical", {header, months, {}}, rows(kMergeHorizontal | kMergeVertical)},
      {"horizontal and hierarchical",
       {header, months, {}},
       rows(kMergeHorizontal | kMergeHierarchical)},
      {"vertical with footer", {header, months, footer}, rows(kMergeVertical)},
      {"hierarchical, no header, footer", {{}, months, footer}, rows(kMergeHierarchical)},
      {"vertical, no header", {{}, months, {}}, rows(kMergeVertical)},
      {"by column",
       {header, months, footer},
       Config{.Row = {.Merging = {.Mode = kMergeVertical, .ByColumnIndex = second_only}}}},
      {"hierarchy cut by column",
       {header, months, {}},
       Config{.Row = {.Merging = {.Mode = kMergeHierarchical, .ByColumnIndex = second_only}}},
       false},
      {"by row",
       {header, months, {}},
       Config{.Row = {.Merging = {.Mode = kMergeHorizontal | kMergeVertical,
                                  .ByRowIndex = {{1, true}, {5, true}}}}}},
      {"multi-line and wide",
       {{"k", "v", "w"}, lines, {}},
       rows(kMergeHorizontal | kMergeVertical)},
      {"trimmed",
       {header, {{" a", "b "}, {"a ", "b"}}, {}},
       Config{.Row = {.Merging = {.Mode = kMergeVertical}}, .Behavior = {.TrimSpace = kOn}}},
      {"quote rows in runs, vertical", {quote_titles, quote_runs, {}}, rows(kMergeVertical)},
      {"quote rows in runs, hierarchical",
       {quote_titles, quote_runs, {}},
       rows(kMergeHierarchical)},
      {"padding lines",
       {header, months, footer},
       Config{.Row = {.Padding = {.Global = {.Left = " ", .Right = " ", .Top = "~", .Bottom = "."}},
                      .Merging = {.Mode = kMergeVertical | kMergeHorizontal}}}},
      {"header and footer across", {prices, stock, total}, across},
      {"header and footer across, rows merged", {prices, months, total}, across},
      {"a title wider than its columns", {{"k", "long title", "long title"}, lines, {}}, across},
      {"a wide merged text first",
       {{"k", "long title", "long title"},
        {{"a", "not available today", "not available today"}, {"a", "x", "y"}},
        {}},
       across},
      {"equal once formatted",
       {{"k", "v"}, {{"ab", "AB"}, {"x", "y"}}, {}},
       Config{.Row = {.Formatting = {.AutoFormat = kOn}, .Merging = {.Mode = kMergeHorizontal}}}},
      {"open widths", {prices, {{"Fig", "2.50", "2.50", "3"}}, total}, across, true, true},
      {"open widths, wide texts",
       {{"k", "long title", "long title"},
        {{"a", "not available today", "not available today"}},
        {}},
       across,
       true,
       true},
  };
  for (const Case& c : cases) {
    for (const int style : {1, 2}) {
      for (const bool between_rows : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << c.name << ", style " << style << ", rows " << between_rows);
        const auto [batch, streamed] =
            MergedBatchAndStream(c.shape, c.config, style, between_rows, c.open_widths);
        EXPECT_EQ(streamed, batch);
        if (c.merges) {
          // The same table without merging differs.
          const auto [plain, ignored] =
              MergedBatchAndStream(c.shape, Config{}, style, between_rows);
          EXPECT_NE(batch, plain);
        }
      }
    }
  }
}

// A header or footer is prepared when it is stored; fitting it to the
// stream's widths keeps it as it is where it fits: a tab kept at its start
// (tabs untrimmed) was expanded to spaces, which trimming spaces a second
// time would take away.
TEST(StreamTest, StoredHeaderAndFooterAreFittedNotPreparedAgain) {
  const Shape shape = {{"\tab", "c"}, {{"x", "y"}}, {"d", "\t e"}};
  const Config tabs_kept = {.Header = {.Formatting = {.AutoFormat = kOff}},
                            .Behavior = {.TrimSpace = kOn, .TrimTab = kOff}};
  for (const int style : {1, 2}) {
    const auto [batch, streamed] = MergedBatchAndStream(shape, tabs_kept, style, false);
    EXPECT_EQ(streamed, batch);
  }
}

// Records the vertical merge flags of column 0 that each drawn line is
// handed: "." none, else Start ("S" or "-"), Span, End ("E" or "-").
class MergeRecorder final : public renderer::Renderer {
 public:
  base::Error Close() override { return {}; }
  renderer::Rendition Config() const override {
    renderer::Rendition r = renderer::defaultBlueprint();
    r.Settings.Separators.BetweenRows = kOn;
    return r;
  }
  void Footer(std::span<const renderer::CellLine>, const renderer::Formatting&) override {}
  void Header(std::span<const renderer::CellLine>, const renderer::Formatting&) override {}
  void Line(const renderer::Formatting& f) override {
    std::string line = "line ";
    line.append(Flags(f.Row.Current)).append(" ").append(Flags(f.Row.Next));
    seen.push_back(line);
  }
  void Logger(const base::Logger&) override {}
  void Row(const renderer::CellLine&, const renderer::Formatting& f) override {
    seen.push_back(std::string("row ").append(Flags(f.Row.Current)));
  }
  base::Error Start(base::Writer&) override { return {}; }

  std::vector<std::string> seen;

 private:
  static std::string Flags(const renderer::CellMap& cells) {
    const renderer::CellContext* cell = cells.Find(0);
    if (cell == nullptr || !cell->Merge.Vertical.Present) return ".";
    const renderer::MergeStateOption& v = cell->Merge.Vertical;
    std::string flags(1, v.Start ? 'S' : '-');
    flags.append(std::to_string(v.Span));
    flags.push_back(v.End ? 'E' : '-');
    return flags;
  }
};

// What table.h promises a renderer: a content line carries the run as the
// rows so far give it (a batch render would give rows 1 and 2 the Span 3
// and End only on row 2); the line below a row sees the run go on.
TEST(StreamMergeTest, ARendererSeesEachRunAsFarAsItIsKnown) {
  std::string out;
  base::StringWriter sink(out);
  auto recorder = std::make_shared<MergeRecorder>();
  auto t = NewTable(sink, WithRenderer(recorder),
                    WithConfig(Config{.Row = {.Merging = {.Mode = kMergeVertical}}}),
                    WithStreaming({.Enable = true, .Widths = {.PerColumn = {{0, 3}}}}));
  ASSERT_FALSE(t->Start());
  for (const char* text : {"a", "a", "a", "b"}) ASSERT_FALSE(t->Append(text));
  ASSERT_FALSE(t->Close());
  // clang-format off
  const std::vector<std::string> want = {
      "line . .",      // top border
      "row .",         // row 0
      "line S2- -2E",
      "row -2E",       // row 1
      "line -3- -3E",
      "row -3E",       // row 2
      "line -3E .",
      "row .",         // row 3
      "line . .",      // bottom border
  };
  // clang-format on
  EXPECT_EQ(recorder->seen, want);
}

// Offers a painter, and records what each horizontal line sees of the rows
// around it (which cells, how wide: a renderer that paints reads no texts
// there), and each painted line.
class NeighbourRecorder final : public renderer::Renderer {
 public:
  base::Error Close() override { return {}; }
  renderer::Rendition Config() const override { return renderer::defaultBlueprint(); }
  void Footer(std::span<const renderer::CellLine>, const renderer::Formatting&) override {}
  void Header(std::span<const renderer::CellLine>, const renderer::Formatting&) override {}
  void Line(const renderer::Formatting& f) override {
    seen.push_back("line " + Texts(f.Row.Previous) + " / " + Texts(f.Row.Current) + " / " +
                   Texts(f.Row.Next));
  }
  void Logger(const base::Logger&) override {}
  void Row(const renderer::CellLine& row, const renderer::Formatting& f) override {
    seen.push_back("row " + std::string(row.front()) + " after " + Texts(f.Row.Previous));
  }
  base::Error Start(base::Writer&) override { return {}; }
  std::unique_ptr<renderer::LinePainter> Painter(const renderer::Formatting&) override {
    return std::make_unique<Painted>(seen);
  }

  std::vector<std::string> seen;

 private:
  class Painted final : public renderer::LinePainter {
   public:
    explicit Painted(std::vector<std::string>& seen) : seen_(seen) {}
    void Paint(std::span<const std::string_view> texts,
               std::span<const text::MeasuredWidth>) override {
      seen_.push_back("paint " + std::string(texts.front()));
    }

   private:
    std::vector<std::string>& seen_;
  };

  static std::string Texts(const renderer::CellMap& cells) {
    std::string out;
    for (const auto& [col, cell] : cells) {
      out.append(std::to_string(col)).append(":").append(std::to_string(cell.Width)).append("|");
    }
    return out;
  }
};

// A row drawn through the painter keeps its place among its neighbours: the
// lines under the last rows see the same cells in a stream as in a batch
// render, whether the last rows were painted or prepared (a blank to trim)
// after painted ones.
TEST(StreamTest, PaintedRowsKeepTheirPlaceAmongTheLinesAroundThem) {
  const std::vector<std::vector<const char*>> cases = {{"a", "b", "c"},
                                                       {"a", "b", "c", " d", "f", "g"},
                                                       {"a", "b", "c", " d"},
                                                       {"a", "b", " c", " d"}};
  for (const int sections : {0, 1, 2, 3}) {
    const bool header = (sections & 1) != 0, footer = (sections & 2) != 0;
    for (const auto& rows : cases) {
      const auto draw = [&](bool stream) {
        std::string out;
        base::StringWriter sink(out);
        auto recorder = std::make_shared<NeighbourRecorder>();
        auto t =
            stream ? NewTable(
                         sink, WithRenderer(recorder),
                         WithStreaming({.Enable = true, .Widths = {.PerColumn = {{0, 3}, {1, 3}}}}))
                   : NewTable(sink, WithRenderer(recorder));
        if (header) t->Header(Cells{"h", "i"});
        if (footer) t->Footer(Cells{"f", "g"});
        if (stream) {
          EXPECT_FALSE(t->Start());
        }
        for (const char* text : rows) EXPECT_FALSE(t->Append(Cells{text, "x"}));
        EXPECT_FALSE(stream ? t->Close() : t->Render());
        return recorder->seen;
      };
      const std::vector<std::string> batch = draw(false);
      EXPECT_EQ(draw(true), batch)
          << "header " << header << ", footer " << footer << ", " << rows.size() << " rows";
      EXPECT_NE(std::find(batch.begin(), batch.end(), "paint b"), batch.end());
    }
  }
}

class StreamFixture : public ::testing::Test {
 protected:
  std::unique_ptr<Table> Open(StreamConfig stream, int style = 1) {
    stream.Enable = true;
    return NewTable(sink_, WithRenderer(Style(style)), WithStreaming(stream));
  }

  std::string out_;
  base::StringWriter sink_{out_};
};

TEST_F(StreamFixture, DrawsEachRowAsItComesAndTheLinesBelowWhenTheyAreKnown) {
  auto t = Open({.Widths = {.PerColumn = {{0, 6}, {1, 5}}}});
  t->Header("a", "b");
  ASSERT_FALSE(t->Start());
  EXPECT_EQ(out_,
            "+------+-----+\n"
            "|  A   |  B  |\n");
  ASSERT_FALSE(t->Append("x", "y"));
  EXPECT_EQ(out_.substr(out_.size() - 30),
            "+------+-----+\n"
            "| x    | y   |\n");
  ASSERT_FALSE(t->Close());
  EXPECT_EQ(out_.substr(out_.size() - 15), "+------+-----+\n");
}

TEST_F(StreamFixture, OpenWidthsComeFromTheHeaderAndTheFirstRow) {
  auto t = Open({});
  t->Header("name", "n");
  ASSERT_FALSE(t->Start());
  EXPECT_EQ(out_, "");  // the widths wait for the first row
  ASSERT_FALSE(t->Append("美元", "12345"));
  // Wrapped to the fixed width; a word wider than it is broken, not cut.
  ASSERT_FALSE(t->Append("a much longer name", "1"));
  ASSERT_FALSE(t->Close());
  EXPECT_EQ(out_,
            "+------+-------+\n"
            "| NAME |   N   |\n"
            "+------+-------+\n"
            "| 美元 | 12345 |\n"
            "| a    | 1     |\n"
            "| much |       |\n"
            "| long |       |\n"
            "| er   |       |\n"
            "| name |       |\n"
            "+------+-------+\n");
}

TEST_F(StreamFixture, WidthBudgetAndWrapNoneAreHonoured) {
  std::string out;
  base::StringWriter sink(out);
  auto t = NewTable(sink, WithRenderer(Style(1)),
                    WithStreaming({.Enable = true, .Widths = {.Global = 13}}));
  Config config = t->config();
  config.Row.Formatting.AutoWrap = WrapNone;  // a merge cannot set 0
  t->SetConfig(config);
  ASSERT_FALSE(t->Start());
  // The first row gets the width a batch render gives it: whole, past the
  // budget, as WrapNone is never cut in a batch.
  ASSERT_FALSE(t->Append("abcdefgh", "xy"));
  ASSERT_FALSE(t->Append("abcdefghijk", "z"));  // cut with a visible mark
  ASSERT_FALSE(t->Close());
  EXPECT_EQ(out,
            "+----------+----+\n"
            "| abcdefgh | xy |\n"
            "| abcdefg… | z  |\n"
            "+----------+----+\n");
}

TEST_F(StreamFixture, ColumnCountErrorsWriteNothingAndTheStreamGoesOn) {
  struct Case {
    const char* name;
    bool strict;
    Cells row;
    const char* error;  // empty: accepted
  };
  // clang-format off
  const Case cases[] = {
      {"fewer cells are filled", false, {"1"}, ""},
      {"exact", false, {"1", "2"}, ""},
      {"more cells", false, {"1", "2", "3"},
       "failed to stream append row: row has 3 cells, the stream has 2 columns"},
      {"strict, fewer", true, {"1"},
       "failed to stream append row: row has 1 cells, the stream has 2 columns (StrictColumns)"},
      {"strict, exact", true, {"1", "2"}, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    out_.clear();
    auto t = Open({.StrictColumns = c.strict, .Widths = {.PerColumn = {{0, 3}, {1, 3}}}});
    ASSERT_FALSE(t->Start());
    ASSERT_FALSE(t->Append("a", "b"));
    const std::size_t before = out_.size();
    const Error err = t->Append(c.row);
    EXPECT_EQ(err.Text(), c.error);
    if (err) {
      EXPECT_EQ(out_.size(), before);
    }
    ASSERT_FALSE(t->Append("c", "d"));
    ASSERT_FALSE(t->Close());
    EXPECT_EQ(out_.find("| 3 |"), std::string::npos);
  }
  out_.clear();
  auto t = Open({.Widths = {.PerColumn = {{0, 3}, {1, 3}}}});
  ASSERT_FALSE(t->Start());
  ASSERT_FALSE(t->Append("1"));
  ASSERT_FALSE(t->Close());
  EXPECT_EQ(out_,
            "+---+---+\n"
            "| 1 |   |\n"
            "+---+---+\n");
}

TEST_F(StreamFixture, CallsOutOfOrderAreErrorsAndWriteNothing) {
  auto t = Open({.Widths = {.PerColumn = {{0, 3}}}});
  t->Header("a");
  EXPECT_EQ(t->Append("x").Text(),
            "failed to stream append row: the stream is not started: call Start first");
  EXPECT_EQ(t->Close().Text(), "Close called without Start");
  EXPECT_EQ(out_, "");
  ASSERT_FALSE(t->Start());
  const std::size_t started = out_.size();
  EXPECT_EQ(t->Start().Text(), "Start called twice: the stream is already open");
  EXPECT_EQ(t->Render().Text(), "render called in streaming mode; use Start/Append/Close");
  EXPECT_EQ(out_.size(), started);
  ASSERT_FALSE(t->Close());
  EXPECT_EQ(t->Close().Text(), "Close called without Start");

  std::string out;
  base::StringWriter sink(out);
  auto batch = NewWriter(sink);
  EXPECT_EQ(batch->Start().Text(), "Start called with streaming off (Stream.Enable)");
  EXPECT_EQ(out, "");
}

TEST_F(StreamFixture, HeaderAndFooterOnlyAndEmptyStreams) {
  struct Case {
    const char* name;
    Cells header;
    Cells footer;
    const char* want;
  };
  // clang-format off
  const Case cases[] = {
      {"nothing", {}, {}, ""},
      {"header only", {"ab"}, {}, "+----+\n| AB |\n+----+\n"},
      {"header and footer", {"ab"}, {"f"}, "+----+\n| AB |\n+----+\n|  f |\n+----+\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    out_.clear();
    auto t = Open({});
    if (!c.header.empty()) t->Header(c.header);
    if (!c.footer.empty()) t->Footer(c.footer);
    ASSERT_FALSE(t->Start());
    ASSERT_FALSE(t->Close());
    EXPECT_EQ(out_, c.want);
  }
}

struct Reading {
  std::string sensor;
  double value = 0;
};
MORAVEL_TABLE_FIELDS(Reading, sensor, (value, R"(json:"celsius")"))

TEST_F(StreamFixture, RecordsNameTheColumnsOfAStream) {
  auto t = NewTable(sink_, WithRenderer(Style(1)),
                    WithConfig(Config{.Behavior = {.Structs = {.AutoHeader = kOn}}}),
                    WithStreaming({.Enable = true}));
  ASSERT_FALSE(t->Start());
  ASSERT_FALSE(t->Append(Reading{"north", 21.5}));
  ASSERT_FALSE(t->Append(Reading{"south", 19}));
  ASSERT_FALSE(t->Close());
  EXPECT_EQ(out_,
            "+--------+---------+\n"
            "| SENSOR | CELSIUS |\n"
            "+--------+---------+\n"
            "| north  | 21.5    |\n"
            "| south  | 19      |\n"
            "+--------+---------+\n");
}

// Checks every line as it is written and keeps nothing of it.
class LineCheck final : public Counter {
 public:
  explicit LineCheck(int width) : width_(width) {}
  std::pair<std::size_t, Error> Write(std::string_view bytes) override {
    if (bytes.empty() || bytes.back() != '\n' ||
        text::Width(bytes.substr(0, bytes.size() - 1)) != width_) {
      ++bad_;
    }
    return {bytes.size(), Error()};
  }
  int Total() const override { return bad_; }

 private:
  int width_;
  int bad_ = 0;
};

// Takes every write and keeps nothing.
class Discard final : public base::Writer {
 public:
  bool Write(std::string_view) override { return true; }
};

TEST_F(StreamFixture, AMillionRowsKeepTheirWidthAndCount) {
  Discard null_out;  // only the counters look
  auto lines = std::make_shared<LineCounter>();
  auto widest = std::make_shared<WidthCounter>();
  auto check = std::make_shared<LineCheck>(38);
  auto t = NewTable(
      null_out, WithRenderer(Style(1)), WithCounters({lines, widest, check}),
      WithStreaming({.Enable = true, .Widths = {.PerColumn = {{0, 12}, {1, 10}, {2, 12}}}}));
  t->Header("币种", "code", "price");
  ASSERT_FALSE(t->Start());
  const char* names[] = {"美元", "哈萨克斯坦", "a"};
  constexpr int kRows = 1'000'000;
  for (int i = 0; i < kRows; ++i) {
    const std::string price = std::to_string(i);
    ASSERT_FALSE(t->Append(names[i % 3], "USD", price));
  }
  ASSERT_FALSE(t->Close());
  EXPECT_EQ(lines->Total(), kRows + 4);
  EXPECT_EQ(widest->Total(), 38);
  EXPECT_EQ(check->Total(), 0);
}

// Sorts the lines written into the kinds a merged column makes.
class MergedLineKinds final : public Counter {
 public:
  std::pair<std::size_t, Error> Write(std::string_view bytes) override {
    if (bytes.starts_with("+")) {
      ++full_lines;
    } else if (bytes.starts_with("|          +")) {
      ++open_separators;
    } else if (bytes.starts_with("|          |")) {
      ++blank_cells;
    } else {
      ++texts;
    }
    return {bytes.size(), Error()};
  }
  int Total() const override { return full_lines + open_separators + blank_cells + texts; }

  int full_lines = 0;       // borders and separators across every column
  int open_separators = 0;  // separators that leave the first column open
  int blank_cells = 0;      // content lines whose first cell continues a run
  int texts = 0;            // other content lines
};

TEST_F(StreamFixture, ALongMergedStreamKeepsItsRuns) {
  Discard null_out;
  auto kinds = std::make_shared<MergedLineKinds>();
  auto check = std::make_shared<LineCheck>(30);
  auto t = NewTable(
      null_out, WithRenderer(Style(1, true)), WithCounters({kinds, check}),
      WithConfig(Config{.Row = {.Merging = {.Mode = kMergeVertical}}}),
      WithStreaming({.Enable = true, .Widths = {.PerColumn = {{0, 10}, {1, 6}, {2, 10}}}}));
  t->Header("g", "c", "n");
  ASSERT_FALSE(t->Start());
  constexpr int kRows = 100'000;
  constexpr int kRun = 5;
  for (int i = 0; i < kRows; ++i) {
    const std::string group = std::to_string(i / kRun);
    ASSERT_FALSE(t->Append(group, i % 2 == 0 ? "x" : "y", std::to_string(i)));
  }
  ASSERT_FALSE(t->Close());
  constexpr int kRuns = kRows / kRun;
  EXPECT_EQ(kinds->full_lines, kRuns - 1 + 3);  // top, under the header, bottom
  EXPECT_EQ(kinds->open_separators, kRows - kRuns);
  EXPECT_EQ(kinds->blank_cells, kRows - kRuns);
  EXPECT_EQ(kinds->texts, kRuns + 1);  // with the header
  EXPECT_EQ(check->Total(), 0);
}

TEST_F(StreamFixture, CountersSeeTheStream) {
  auto lines = std::make_shared<LineCounter>();
  auto t = NewTable(sink_, WithRenderer(Style(1)), WithCounters({lines}),
                    WithStreaming({.Enable = true}));
  ASSERT_FALSE(t->Start());
  ASSERT_FALSE(t->Append("a"));
  ASSERT_FALSE(t->Close());
  EXPECT_EQ(lines->Total(), 3);
  EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), 3);
}

// Each call that wrote is the one that reports its failed write; from then
// on every Append and the Close return that failure and write nothing, and
// counters see only what was written.
TEST_F(StreamFixture, AFailedWriteFailsItsCallAndEveryCallAfter) {
  const std::string failed = "write failed: Input/output error";
  for (const int fail_at : {1, 2, 3, 4, 6, 9}) {
    SCOPED_TRACE(fail_at);
    FailingWriter out(fail_at);
    auto lines = std::make_shared<LineCounter>();
    auto t = NewTable(out, WithRenderer(Style(1)), WithCounters({lines}),
                      WithStreaming({.Enable = true, .Widths = {.PerColumn = {{0, 5}, {1, 5}}}}));
    t->Header("a", "b");
    std::vector<Error> errors;
    errors.push_back(t->Start());
    for (int i = 0; i < 6; ++i) {
      const int before = out.writes;
      errors.push_back(t->Append(i, "x"));
      // A row that wrote nothing has no failure of its own to report.
      if (before == out.writes && before < fail_at) {
        EXPECT_FALSE(errors.back());
      }
    }
    errors.push_back(t->Close());
    EXPECT_EQ(out.writes, fail_at);
    EXPECT_EQ(lines->Total(), fail_at - 1);
    // The first error comes from the call during which the write failed
    // (the calls before it wrote less); it and all after it report it.
    const auto first = std::find_if(errors.begin(), errors.end(),
                                    [](const Error& e) { return static_cast<bool>(e); });
    ASSERT_NE(first, errors.end());
    for (auto it = first; it != errors.end(); ++it) {
      SCOPED_TRACE(it - errors.begin());
      const bool is_append = it != errors.begin() && it != errors.end() - 1;
      EXPECT_EQ(it->Text(), is_append ? "failed to stream append row: " + failed : failed);
      EXPECT_EQ(it->Errno(), EIO);
    }
  }
}

// With the default buffered writer a failed flush fails the Append whose
// row made it, on a full disk and on a pipe whose reader went away, and the
// errno tells the two apart.
TEST(StreamWriteFailureTest, ABufferedWritersFailureReachesTheAppendThatFlushed) {
  const moravel::testing::FailingOutputs outputs;
  ASSERT_TRUE(outputs.ok());
  for (const auto& target : {outputs.FullDisk(), outputs.BrokenPipe()}) {
    SCOPED_TRACE(target.name);
    base::FdWriter out(target.fd);
    auto t = NewTable(out, WithRenderer(Style(1)),
                      WithStreaming({.Enable = true, .Widths = {.PerColumn = {{0, 20}, {1, 20}}}}));
    ASSERT_FALSE(t->Start());
    int first_failure = -1;
    for (int i = 0; i < 5000; ++i) {
      const Error err = t->Append("row", i);
      if (first_failure < 0 && !err) continue;
      if (first_failure < 0) first_failure = i;
      ASSERT_EQ(err.Errno(), target.errno_value) << "row " << i << ": " << err.Text();
    }
    // The top border and each row line are 44 bytes ("|", 20, "|", 20, "|",
    // line feed): the row that no longer fits in the 64 KiB buffer beside
    // them sends it out.
    constexpr int kLine = 44;
    EXPECT_EQ(first_failure, (64 * 1024 - kLine) / kLine);
    EXPECT_EQ(t->Close().Errno(), target.errno_value);
  }
}

TEST(StreamReadmeTest, Example) {
  std::string out;
  base::StringWriter sink(out);
  auto t = NewTable(
      sink, WithStreaming({.Enable = true, .Widths = {.PerColumn = {{0, 10}, {1, 7}, {2, 13}}}}));
  t->Header("time", "level", "message");
  ASSERT_FALSE(t->Start());
  ASSERT_FALSE(t->Append("09:30:00", "info", "started"));
  ASSERT_FALSE(t->Append("09:30:02", "warn", "disk at 91%"));
  ASSERT_FALSE(t->Append("09:30:05", "error", "quote server unreachable"));
  ASSERT_FALSE(t->Close());
  EXPECT_EQ(out,
            "┌──────────┬───────┬─────────────┐\n"
            "│   TIME   │ LEVEL │   MESSAGE   │\n"
            "├──────────┼───────┼─────────────┤\n"
            "│ 09:30:00 │ info  │ started     │\n"
            "│ 09:30:02 │ warn  │ disk at 91% │\n"
            "│ 09:30:05 │ error │ quote       │\n"
            "│          │       │ server      │\n"
            "│          │       │ unreachable │\n"
            "└──────────┴───────┴─────────────┘\n");
}

}  // namespace
}  // namespace moravel::table
