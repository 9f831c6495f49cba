/*
 * Checks one numbered selection through resolving, mapping, titles and positions, then resolves it
 * again under a longer header.
 */
#include "cli/columns.h"

#include <gtest/gtest.h>

namespace moravel::cli {
namespace {

TEST(ColumnsTest, TitlesWinOverNumbersAndUnknownNamesStayUnresolved) {
  const std::vector<std::string> header = {"2", "name", "x"};
  ColumnMap map({{"2"}, {"3"}, {"name"}, {"later"}}, true);
  map.Resolve(header);
  EXPECT_EQ(map.Unresolved(), "later");
  std::vector<std::string_view> out;
  const std::vector<std::string_view> row = {"a", "b", "c"};
  map.Map(row, "7", out);
  // "2" matches the title at index 0, while "3" matches no title and becomes index 2, the cell
  // "c"; "later" gives the empty cell.
  EXPECT_EQ(out, (std::vector<std::string_view>{"7", "a", "c", "b", ""}));
  EXPECT_EQ(map.Titles(header), (std::vector<std::string>{"#", "2", "x", "name", ""}));
  EXPECT_EQ(map.Position(1), 3);
  EXPECT_EQ(map.Position(5), std::nullopt);

  // JSON Lines: the header grows and the name is found.
  map.Resolve(std::vector<std::string>{"2", "name", "x", "later"});
  EXPECT_EQ(map.Unresolved(), std::nullopt);
}

}  // namespace
}  // namespace moravel::cli
