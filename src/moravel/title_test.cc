#include "moravel/title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moravel::table {
namespace {

TEST(TitleTest, Cases) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"user_name", "USER NAME"},
      {"file.txt", "FILE TXT"},
      {"1.5", "1.5"},
      {".5", ".5"},
      {"a.b", "A B"},
      {"_", " "},
      {"", ""},
      {"  ", " "},
      {" x ", "X"},
      {"5.", "5."},
      {"a. b", "A  B"},
      {"ß straße", "ß STRAßE"},
      {"币种", "币种"},
      {"é", "É"},
      {"a\xff", "A\xEF\xBF\xBD"},
  };
  // ß has no simple upper-case mapping and stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Title(c.in), c.want);
  }
}

TEST(SplitCamelCaseTest, Cases) {
  using Words = std::vector<std::string>;
  struct Case {
    std::string in;
    Words want;
  };
  const Case cases[] = {
      {"fooBar", {"foo", "Bar"}},
      {"HTMLParser", {"HTML", "Parser"}},
      {"Col1", {"Col", "1"}},
      {"foo  bar", {"foo", "bar"}},
      {"a-b", {"a", "-", "b"}},
      {"user_name", {"user", "name"}},
      {"file.txt", {"file", ".", "txt"}},
      {"币种", {"币种"}},
      {"现汇 买入价", {"现汇 买入价"}},
      {"ÉtéÀ", {"Été", "À"}},
      {"", {}},
      {"bad\xff"
       "Case",
       {"bad\xff"
        "Case"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(SplitCamelCase(c.in), c.want);
  }
}

}  // namespace
}  // namespace moravel::table
