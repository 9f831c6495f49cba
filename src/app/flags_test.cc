/*
 * Checks ParseFlags by value: the exit status and the text for standard error come back as fields
 * of the result, so no process is started and no stream captured. Two tables of argument vectors,
 * one for the switch and the hyphen syntax and one for options with values, go through the same
 * steps of parsing and comparing. A last test takes its expected values from the renderer's own
 * style list instead of a table. Parsed options are compared only where no exit status is
 * expected.
 */
#include "app/flags.h"

#include <gtest/gtest.h>

#include "moravel/renderer/glyphs.h"

namespace moravel::app {
namespace {

// Written out by hand instead of taken from UsageText, so that a change of wording or spacing
// there fails here. The path in the first line must be the one both table tests pass to
// ParseFlags.
constexpr char kUsage[] =
    "Usage of /bin/moravel:\n"
    "  -amount N\n"
    "    \tprices for N units of the foreign currency instead of 100 (a positive decimal)\n"
    "  -author\n"
    "    \tprint the about block instead of the quotes\n"
    "  -currency LIST\n"
    "    \tonly the currencies whose code or Chinese name is in LIST (comma-separated)\n"
    "  -format FORMAT\n"
    "    \toutput format: table, csv, json or markdown (default table)\n"
    "  -style STYLE\n"
    "    \tborder style of the table: 1 to 44 or a style name (default ascii)\n";

struct FlagsCase {
  const char* name;
  // Views of string literals, which live as long as the program, so a row can hold them without
  // owning the text.
  std::vector<std::string_view> args;
  bool author;
  // Unset means the run goes on. That differs from 0, which the help rows expect.
  std::optional<int> exit_status;
  // The whole text, compared exactly: the message line followed by the usage text, the usage text
  // alone for help, or empty when parsing succeeds.
  std::string error_output;
};

// The switch never takes the next argument: {"-author", "false"} gives true, because "false" is a
// non-option and ends parsing. An undefined option is reported with one hyphen and without its
// value, so "--x=1" gives "-x".
TEST(ParseFlagsTest, ArgumentVectors) {
  // A std::string, so that a message literal can be joined to it with +; two character arrays
  // cannot be added.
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
    // Every row fails at the same lines below, so the row's name is added to the failure message.
    SCOPED_TRACE(c.name);
    FlagsResult r = ParseFlags("/bin/moravel", c.args);
    EXPECT_EQ(r.exit_status, c.exit_status);
    EXPECT_EQ(r.error_output, c.error_output);
    // Asks whether a status is expected, not whether it is zero, so the help rows skip the
    // comparison too.
    if (!c.exit_status) {
      EXPECT_EQ(r.author, c.author);
    }
  }
}

// The list "usd, 日元 ,,EUR" gives three entries: spaces are removed, the empty entry is dropped,
// and case and order are kept. " , " leaves no entry and is an error. {"-amount", "-3"} fails as a
// bad amount, not as an undefined option, since the next argument is taken as the value first.
TEST(ParseFlagsTest, OptionsWithValues) {
  const std::string usage = kUsage;
  const struct {
    const char* name;
    std::vector<std::string_view> args;
    std::vector<std::string> currencies;
    // 0.50 is expected as the digits "50" with 2, and 1 as "1" with 0: the leading zero goes, the
    // trailing one stays.
    std::optional<Decimal> amount;
    Format format;
    // Always a number, even when the argument was a name: "heavy" gives 3, and "8bit" gives 22, so
    // its leading digit must not be read as style 8.
    int style;
    std::optional<int> exit_status;
    std::string error_output;
  } cases[] = {
      {"defaults", {}, {}, std::nullopt, Format::kTable, 1, std::nullopt, ""},
      {"joined values",
       {"-currency=usd, 日元 ,,EUR", "--amount=0.50", "-format=json", "-style=7"},
       {"usd", "日元", "EUR"},
       Decimal{"50", 2},
       Format::kJson,
       7,
       std::nullopt,
       ""},
      {"separate values, the last one wins",
       {"-format", "csv", "--style", "heavy", "-format", "markdown", "-amount", "1"},
       {},
       Decimal{"1", 0},
       Format::kMarkdown,
       3,
       std::nullopt,
       ""},
      {"a value may begin with a hyphen",
       {"-currency", "-author"},
       {"-author"},
       std::nullopt,
       Format::kTable,
       1,
       std::nullopt,
       ""},
      {"a shared name is the lower number",
       {"-style=light"},
       {},
       std::nullopt,
       Format::kTable,
       2,
       std::nullopt,
       ""},
      {"a name that looks like a number",
       {"-style=8bit"},
       {},
       std::nullopt,
       Format::kTable,
       22,
       std::nullopt,
       ""},
      {"parsing stops before a value is read",
       {"x", "-format=xml"},
       {},
       std::nullopt,
       Format::kTable,
       1,
       std::nullopt,
       ""},
      {"missing value",
       {"-format"},
       {},
       std::nullopt,
       Format::kTable,
       1,
       2,
       "flag needs an argument: -format\n" + usage},
      {"unknown format",
       {"-format", "xml"},
       {},
       std::nullopt,
       Format::kTable,
       1,
       2,
       "invalid value \"xml\" for flag -format: not one of table, csv, json, markdown\n" + usage},
      {"format names are exact",
       {"-format=CSV"},
       {},
       std::nullopt,
       Format::kTable,
       1,
       2,
       "invalid value \"CSV\" for flag -format: not one of table, csv, json, markdown\n" + usage},
      {"negative amount",
       {"-amount", "-3"},
       {},
       std::nullopt,
       Format::kTable,
       1,
       2,
       "invalid value \"-3\" for flag -amount: not a positive decimal number\n" + usage},
      {"zero amount",
       {"-amount=0.00"},
       {},
       std::nullopt,
       Format::kTable,
       1,
       2,
       "invalid value \"0.00\" for flag -amount: not a positive decimal number\n" + usage},
      {"amount with an exponent",
       {"-amount=1e3"},
       {},
       std::nullopt,
       Format::kTable,
       1,
       2,
       "invalid value \"1e3\" for flag -amount: not a positive decimal number\n" + usage},
      {"style out of range",
       {"-style", "99"},
       {},
       std::nullopt,
       Format::kTable,
       1,
       2,
       "invalid value \"99\" for flag -style: not a style number from 1 to 44 or a style name\n" +
           usage},
      {"style 0",
       {"-style=0"},
       {},
       std::nullopt,
       Format::kTable,
       1,
       2,
       "invalid value \"0\" for flag -style: not a style number from 1 to 44 or a style name\n" +
           usage},
      {"the empty style set is not offered",
       {"-style=nothing"},
       {},
       std::nullopt,
       Format::kTable,
       1,
       2,
       "invalid value \"nothing\" for flag -style: not a style number from 1 to 44 or a style "
       "name\n" +
           usage},
      {"empty list",
       {"-currency", " , "},
       {},
       std::nullopt,
       Format::kTable,
       1,
       2,
       "invalid value \" , \" for flag -currency: no currency in the list\n" + usage},
      {"a bad value is quoted",
       {"-format=\x1b[31m"},
       {},
       std::nullopt,
       Format::kTable,
       1,
       2,
       "invalid value \"\\x1b[31m\" for flag -format: not one of table, csv, json, markdown\n" +
           usage},
  };
  // The row type has no name, hence auto; the reference avoids copying each row's vectors and
  // strings.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FlagsResult r = ParseFlags("/bin/moravel", c.args);
    EXPECT_EQ(r.exit_status, c.exit_status);
    EXPECT_EQ(r.error_output, c.error_output);
    if (!c.exit_status) {
      EXPECT_EQ(r.currencies, c.currencies);
      EXPECT_EQ(r.amount, c.amount);
      EXPECT_EQ(r.format, c.format);
      EXPECT_EQ(r.style, c.style);
    }
  }
}

// A name may belong to several styles, so only the number must lead back to exactly the same
// style. The bound comes from the renderer, so a style added there is tested without a change
// here.
TEST(ParseFlagsTest, EveryStyleByNumberAndName) {
  for (int style = 1; style <= table::renderer::kStyleCount; ++style) {
    SCOPED_TRACE(style);
    const std::string number = std::to_string(style);
    EXPECT_EQ(ParseFlags("moravel", {"-style", number}).style, style);
    // Copied into a string because the Style object is a temporary that is gone after this line.
    const std::string name(table::renderer::Style(style).Name());
    const int by_name = ParseFlags("moravel", {"-style", name}).style;
    EXPECT_EQ(table::renderer::Style(by_name).Name(), name);
    // Together with the equal name above, checked for every style, this means a shared name
    // selects the lowest number that bears it.
    EXPECT_LE(by_name, style);
  }
}

}  // namespace
}  // namespace moravel::app
