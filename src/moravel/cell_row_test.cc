/*
 * Checks that rows of texts come back unchanged from CellRow storage and that their widths are
 * kept just for plain cells, then checks the scan those widths rest on. The first test compares
 * each stored row with expectations computed separately from the text functions, and the second
 * runs a table of short texts through Scan and compares the widths with Width.
 */
#include "moravel/cell_row.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "moravel/text/measured_width.h"
#include "moravel/text/width.h"

namespace moravel::table {
namespace {

// The layout must give every cell back whole whatever number size the row
// needs, and keep a width only for the cells drawn as they are.
TEST(CellRowTest, StoresTextsAndPlainWidthsAtEverySize) {
  const std::string long_text(70000, 'x');  // past two-byte offsets
  const std::string mid_text(300, 'y');     // past one-byte offsets
  // The rows hold 13, 306 and 70003 bytes of text, so their numbers take 1, 2 and 4 bytes. The
  // last row has no plain cell.
  const std::vector<std::vector<std::string>> rows = {
      {"美元", "USD", "", "7.12"},
      {mid_text, "日元"},
      {long_text, "a", "é"},
      {" lead", "tail ", "tab\tin", "line\nfeed", "\x1b[1mbold\x1b[0m", "\xff", "　ideo"},
  };
  text::TextArena arena;
  for (const auto& cells : rows) {
    const CellRow row = CellRow::Store(cells, arena);
    ASSERT_EQ(row.size(), static_cast<int>(cells.size()));
    EXPECT_EQ(row.Strings(), cells);
    bool all_plain = true;
    for (int i = 0; i < row.size(); ++i) {
      const std::string& text = cells[static_cast<std::size_t>(i)];
      const text::Scanned scanned = text::Scan(text);
      // Tests for the ideographic space at the front alone, which is enough for these rows.
      const bool edge_space =
          !text.empty() && (text.front() == ' ' || text.back() == ' ' || text.starts_with("　"));
      const bool plain = scanned.plain && !edge_space;
      all_plain &= plain;
      EXPECT_EQ(row.KnownWidth(i), plain ? text::MeasuredWidth::OfPlain(text::Width(text))
                                         : text::MeasuredWidth::Unknown())
          << i << ": " << text;
    }
    EXPECT_EQ(row.Plain(), all_plain);
  }
  // A range without cells returns before anything is allocated.
  EXPECT_TRUE(CellRow::Store(std::vector<std::string>{}, arena).empty());
  EXPECT_TRUE(CellRow().Plain());
}

TEST(ScanTest, WidthAgreesWithWidthAndPlainnessFollowsControls) {
  const struct {
    std::string_view text;
    bool plain;
  } cases[] = {
      {"", true},       {"abc", true},      {"美元 USD", true},   {"👩‍👩‍👧", true},
      {"a\tb", false},  {"a\nb", false},    {"\x1b[31mx", false}, {"\x7f", false},
      {"a\xe4", false}, {"\xc2\x85", true}, {"x\x01", false},     {"┼─", true},
  };
  // Widths must agree for texts that are not plain too.
  for (const auto& c : cases) {
    const text::Scanned scanned = text::Scan(c.text);
    EXPECT_EQ(scanned.plain, c.plain) << c.text;
    EXPECT_EQ(scanned.width, text::Width(c.text)) << c.text;
  }
}

}  // namespace
}  // namespace moravel::table
