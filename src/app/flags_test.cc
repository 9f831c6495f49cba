#include "app/flags.h"

#include <gtest/gtest.h>

namespace moravel::app {
namespace {

constexpr char kUsage[] = "Usage of /bin/moravel:\n  -author\n    \t\n";

struct FlagsCase {
  const char* name;
  std::vector<std::string_view> args;
  bool author;
  std::optional<int> exit_status;
  std::string error_output;
};

TEST(ParseFlagsTest, ArgumentVectors) {
  const std::string usage = kUsage;
  // clang-format off
  const FlagsCase cases[] = {
      {"no arguments", {}, false, std::nullopt, ""},
      {"one hyphen", {"-author"}, true, std::nullopt, ""},
      {"two hyphens", {"--author"}, true, std::nullopt, ""},
      {"joined true", {"-author=true"}, true, std::nullopt, ""},
      {"joined T", {"--author=T"}, true, std::nullopt, ""},
      {"joined 1", {"-author=1"}, true, std::nullopt, ""},
      {"joined TRUE", {"-author=TRUE"}, true, std::nullopt, ""},
      {"joined false", {"-author=false"}, false, std::nullopt, ""},
      {"joined 0", {"-author=0"}, false, std::nullopt, ""},
      {"joined False", {"-author=False"}, false, std::nullopt, ""},
      {"later value wins", {"-author", "-author=f"}, false, std::nullopt, ""},
      {"separate value ends parsing", {"-author", "false"}, true, std::nullopt, ""},
      {"non-option first", {"somearg", "-author"}, false, std::nullopt, ""},
      {"double hyphen ends parsing", {"--", "-author"}, false, std::nullopt, ""},
      {"lone hyphen ends parsing", {"-", "-author"}, false, std::nullopt, ""},
      {"nothing read after the end", {"x", "-bogus"}, false, std::nullopt, ""},
      {"undefined", {"-x"}, false, 2, "flag provided but not defined: -x\n" + usage},
      {"undefined with value", {"--x=1"}, false, 2, "flag provided but not defined: -x\n" + usage},
      {"undefined after switch", {"-author", "-y"}, true, 2,
       "flag provided but not defined: -y\n" + usage},
      {"help", {"-help"}, false, 0, usage},
      {"h", {"--h"}, false, 0, usage},
      {"help with value", {"-h=x"}, false, 0, usage},
      {"bad value", {"-author=yes"}, false, 2,
       "invalid boolean value \"yes\" for -author: parse error\n" + usage},
      {"empty value", {"-author="}, false, 2,
       "invalid boolean value \"\" for -author: parse error\n" + usage},
      {"quoted value", {"-author=a\"b\tc"}, false, 2,
       "invalid boolean value \"a\\\"b\\tc\" for -author: parse error\n" + usage},
      {"three hyphens", {"---x"}, false, 2, "bad flag syntax: ---x\n" + usage},
      {"hyphen equals", {"-=x"}, false, 2, "bad flag syntax: -=x\n" + usage},
      {"two hyphens equals", {"--=x"}, false, 2, "bad flag syntax: --=x\n" + usage},
  };
  // clang-format on
  for (const FlagsCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlagsResult r = ParseFlags("/bin/moravel", c.args);
    EXPECT_EQ(r.exit_status, c.exit_status);
    EXPECT_EQ(r.error_output, c.error_output);
    if (!c.exit_status) {
      EXPECT_EQ(r.author, c.author);
    }
  }
}

}  // namespace
}  // namespace moravel::app
