#include "moravel/internal/row_lines.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "moravel/config.h"
#include "moravel/internal/prepare.h"
#include "moravel/text/text_arena.h"

namespace moravel::table::internal {
namespace {

// Rows of every shape read back as they went in: no lines, lines of
// different lengths, empty lines; also after clear and when appended row by
// row with prepareContent.
TEST(RowLinesTest, KeepEveryRowsShape) {
  const std::vector<VisualLines> rows = {
      {{"a0", "a1", "a2"}, {"b0"}}, {}, {{}, {"c0", ""}}, {{"d0", "d1", "d2"}}};
  auto expect_rows = [](const RowLines& got, const std::vector<VisualLines>& want) {
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(got.empty(), want.empty());
    for (std::size_t r = 0; r < want.size(); ++r) {
      SCOPED_TRACE(r);
      ASSERT_EQ(got[r].size(), want[r].size());
      EXPECT_EQ(got[r].empty(), want[r].empty());
      for (std::size_t k = 0; k < want[r].size(); ++k) {
        EXPECT_EQ(CellLine(got[r][k].begin(), got[r][k].end()), want[r][k]);
      }
    }
  };

  RowLines flat = {rows[0], rows[1], rows[2], rows[3]};
  expect_rows(flat, rows);
  EXPECT_EQ(flat.front().back()[0], "b0");
  EXPECT_EQ(flat.back().front()[2], "d2");
  flat.clear();
  expect_rows(flat, {});
  for (const VisualLines& lines : rows) flat.push_back(lines);
  expect_rows(flat, rows);

  // Multi-line cells give a row as many lines as its tallest cell.
  const Config config = defaultConfig();
  const std::vector<std::vector<std::string_view>> cells = {
      {"x", "1\n2\n3", "y"}, {}, {"p\nq"}, {"a", "b"}};
  text::TextArena arena;
  RowLines appended;
  std::vector<VisualLines> one_by_one;
  for (const auto& row : cells) {
    prepareContent(row, config.Row, config, arena, appended);
    one_by_one.push_back(prepareContent(row, config.Row, config, arena));
  }
  expect_rows(appended, one_by_one);
  EXPECT_EQ(appended[0].size(), 3u);
  EXPECT_EQ(appended[0][2][0], "");

  // Over stored rows: the rows Replace names read as prepared, the others as
  // stored, one line each (none for a row of no cells), with their widths.
  std::vector<CellRow> stored;
  for (const auto& row : cells) stored.push_back(CellRow::Store(row, arena));
  RowLines over(stored);
  for (std::size_t r : {std::size_t{0}, std::size_t{2}}) {
    over.Replace(r);
    prepareContent(cells[r], config.Row, config, arena, over);
  }
  stored.push_back(CellRow::Store(std::vector<std::string_view>{"later"}, arena));
  expect_rows(over, one_by_one);
  EXPECT_EQ(over[3][0].Width(1), 1);
  EXPECT_EQ(over[0][1].Width(1), 1);
}

// Decode gives every text with its width, known or measured, plain or not.
TEST(LineViewTest, DecodesTextsAndWidths) {
  text::TextArena arena;
  const std::vector<std::string_view> texts = {"美元", "", "\x1b[1mab\x1b[0m", " x"};
  const CellRow row = CellRow::Store(texts, arena);
  using W = MeasuredWidth;
  const W prepared_widths[] = {W::OfPlain(4), W::Unknown(), W::OfNotPlain(2), W::Unknown()};
  for (const LineView& line : {LineView(texts), LineView(row), LineView(texts, prepared_widths)}) {
    std::vector<std::string_view> got(line.size());
    std::vector<W> widths(line.size());
    line.Decode(got.data(), widths.data());
    EXPECT_EQ(got, texts);
    // White space at the edge is a cell matter, not a text one.
    EXPECT_EQ(widths,
              (std::vector<W>{W::OfPlain(4), W::OfPlain(0), W::OfNotPlain(2), W::OfPlain(2)}));
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(line.Measure(i), widths[i]) << i;
    EXPECT_EQ(line.Width(2), 2);
  }
}

}  // namespace
}  // namespace moravel::table::internal
