#include "moravel/stringer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/record.h"
#include "moravel/row_texts.h"
#include "moravel/table.h"

namespace moravel::table {
namespace {

using Cells = std::vector<std::string>;

// Has every text form the conversion knows; a converter beats them all.
struct Price {
  int cents = 0;
  std::string Format() const { return "format"; }
  std::string String() const { return "string"; }
};

// A plain struct, no text form of its own: only a converter gives it one.
struct Pair {
  int a = 0;
  int b = 0;
};

// With a text form of its own, but declared to take its text from a
// converter alone.
struct Tagged {
  int n = 0;
  std::string String() const { return "tagged"; }
};
MORAVEL_TABLE_CONVERTED(Tagged)

struct Holder {
  Price price;
  int n = 0;
};
MORAVEL_TABLE_FIELDS(Holder, price, n)

// The cells Append converts `values` to under `stringers` (row_texts.h).
template <typename... Values>
Cells Row(const Stringers& stringers, Values&&... values) {
  RowTexts texts;
  EXPECT_FALSE(
      ConvertRow(RowSettings{.stringers = &stringers}, texts, std::forward<Values>(values)...));
  return Cells(texts.Cells().begin(), texts.Cells().end());
}

TEST(StringerTest, ConvertersComeFirstWhereverAValueBecomesACell) {
  Stringers stringers;
  stringers.Add<Price>([](const Price& p) { return std::to_string(p.cents) + "c"; });
  stringers.Add<Pair>([](const auto& p) {
    return Cells{std::to_string(p.a), std::to_string(p.b)};
  });
  EXPECT_EQ(Row(stringers, Price{5}), (Cells{"5c"}));        // the whole row input
  EXPECT_EQ(Row(stringers, Pair{1, 2}), (Cells{"1", "2"}));  // a list of cells
  // Elements: a converter's texts joined in one cell.
  EXPECT_EQ(Row(stringers, "x", Pair{3, 4}, Price{6}), (Cells{"x", "3 4", "6c"}));
  EXPECT_EQ(Row(stringers, std::vector<Price>{{1}, {2}}), (Cells{"1c", "2c"}));
  EXPECT_EQ(Row(stringers, Holder{{7}, 8}), (Cells{"7c", "8"}));  // record fields
  EXPECT_EQ(Row(stringers, "plain", 3), (Cells{"plain", "3"}));   // types without a converter
  EXPECT_EQ(Row(stringers, std::optional<Price>(Price{9})), (Cells{"9c"}));

  // A table's converters reach its rows.
  std::string out;
  base::StringWriter sink(out);
  auto table = NewTable(sink, WithStringer([](const Price& p) { return std::to_string(p.cents); }));
  EXPECT_FALSE(table->Append("x", Price{5}));
  EXPECT_FALSE(table->Render());
  EXPECT_EQ(out,
            "┌───┬───┐\n"
            "│ x │ 5 │\n"
            "└───┴───┘\n");
}

TEST(StringerTest, ALaterRegistrationReplacesTheConverterAndFiltersStillApply) {
  std::string out;
  base::StringWriter sink(out);
  auto table = NewTable(sink, WithStringer([](const Price&) { return "old"; }));
  EXPECT_FALSE(table->Append(Price{}));
  table->Options(
      WithStringer([](const Price&) { return "new"; }),
      WithConfig(
          Config{.Row = {.Filter = {.PerColumn = {[](std::string s) { return "<" + s + ">"; }}}}}));
  EXPECT_FALSE(table->Append(Price{}));
  EXPECT_FALSE(table->Render());
  EXPECT_EQ(out,
            "┌───────┐\n"
            "│ old   │\n"
            "│ <new> │\n"
            "└───────┘\n");
}

// A record whose fields need converters, at the top and one record down.
struct Inner {
  Pair pair{};
};
MORAVEL_TABLE_FIELDS(Inner, pair)
struct Outer {
  std::string name{};
  std::optional<Pair> maybe{};
  std::vector<Tagged> many{};
  Inner inner{};
};
MORAVEL_TABLE_FIELDS(Outer, name, maybe, many, inner)

// The error names the type, and within a record the field and the record
// it was met in, however deep the value sits.
TEST(StringerTest, AConvertedTypeWithoutItsConverterIsAnErrorThatNamesIt) {
  std::string out;
  base::StringWriter sink(out);
  auto table = NewWriter(sink);
  table->Append("kept");
  const std::string ns = "moravel::table::(anonymous namespace)::";
  const std::string pair = "no converter registered for type \"" + ns + "Pair\"";
  const std::string tagged = "no converter registered for type \"" + ns + "Tagged\"";
  const std::string in_outer = " in record \"" + ns + "Outer\"";
  const Outer outer{.maybe = Pair{}, .many = {Tagged{}}};
  const Outer no_pair{.many = {Tagged{}}};
  const Outer only_inner{};
  struct Case {
    const char* name;
    Error err;
    std::string want;
  };
  const Case cases[] = {
      {"the row", table->Append(Pair{1, 2}), pair},
      {"one of several values", table->Append("x", Pair{}), pair},
      {"a list element", table->Append(std::vector<Pair>{{}}), pair},
      {"declared converted", table->Append(Tagged{1}), tagged},
      {"a record field, optional", table->Append(outer), pair + " of field \"maybe\"" + in_outer},
      {"a record field, a list", table->Append(no_pair), tagged + " of field \"many\"" + in_outer},
      {"a record's record", table->Append(&only_inner),
       pair + " of field \"pair\" in record \"" + ns + "Inner\""},
      {"a record among values", table->Append(1, only_inner),
       pair + " of field \"pair\" in record \"" + ns + "Inner\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.err.Text(), c.want);
    EXPECT_EQ(c.err.Errno(), 0);
  }
  table->Options(WithStringer([](const int& v) { return std::to_string(v); }));
  EXPECT_TRUE(table->Append(Pair{1, 2}));
  EXPECT_FALSE(table->Render());
  EXPECT_EQ(out,  // nothing stored by the failures
            "┌──────┐\n"
            "│ kept │\n"
            "└──────┘\n");
}

TEST(StringerTest, LookupsAreCachedAndBounded) {
  Stringers stringers;
  EXPECT_EQ(stringers.Find<int>(), nullptr);
  EXPECT_EQ(stringers.CachedTypes(), 0);  // nothing registered: no lookup at all
  stringers.Add<int>([](const int& v) { return std::to_string(v * 2); });
  ASSERT_NE(stringers.Find<int>(), nullptr);
  EXPECT_EQ(stringers.Find<long>(), nullptr);
  EXPECT_EQ(stringers.CachedTypes(), 2);  // the miss is remembered too
  const int v = 21;
  EXPECT_EQ((*stringers.Find<int>())(&v), (Cells{"42"}));
  // A registration forgets what was remembered, so a cached miss cannot hide it.
  stringers.Add<long>([](const long&) { return "long"; });
  EXPECT_EQ(stringers.CachedTypes(), 0);
  EXPECT_NE(stringers.Find<long>(), nullptr);
}

}  // namespace
}  // namespace moravel::table
