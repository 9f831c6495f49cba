#include "cli/columns.h"

#include <gtest/gtest.h>

namespace moravel::cli {
namespace {

TEST(ColumnsTest, IsNumber) {
  for (const char* yes : {"0", "-1", "+2.5", "3.", ".5", "1e9", "-1.5E-3", "007"}) {
    EXPECT_TRUE(IsNumber(yes)) << yes;
  }
  for (const char* no : {"", "-", ".", "e5", "1e", "1.2.3", " 1", "1 ", "0x10", "1,000", "NaN"}) {
    EXPECT_FALSE(IsNumber(no)) << no;
  }
}

TEST(ColumnsTest, TitlesWinOverNumbersAndUnknownNamesStayUnresolved) {
  const std::vector<std::string> header = {"2", "name", "x"};
  ColumnMap map({{"2"}, {"3"}, {"name"}, {"later"}}, true);
  map.Resolve(header);
  EXPECT_EQ(map.Unresolved(), "later");
  std::vector<std::string_view> out;
  const std::vector<std::string_view> row = {"a", "b", "c"};
  map.Map(row, "7", out);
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
