/*
 * Checks how listed structs become table rows and headers: the parsing of tags, the conversion to
 * cells and the AutoHeader setting. The structs are listed right after their definitions, in their
 * own namespaces, where argument-dependent lookup finds the lists. Row() converts values to cells
 * without a table, while Draw() puts a recording renderer into a table and returns what reaches
 * it, so cells can be compared without borders. Other tests compare the finished drawing in the
 * fixture's buffer.
 */
#include "moravel/record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/row_texts.h"
#include "moravel/table.h"
#include "testing/render_test_support.h"

namespace moravel::table {
namespace {

using Cells = std::vector<std::string>;

struct Money {
  std::int64_t cents = 0;
  std::string currency;
};
// Listing gives Money a text form, so as a field of Quote it fills one cell: 71234 and "CNY" read
// "71234 CNY".
MORAVEL_TABLE_FIELDS(Money, cents, currency)

struct Quote {
  std::string name;
  std::string code;
  Money price;
  std::optional<double> rate;
  std::string secret;
  int rank = 0;
};
// The order of the tag kinds changes the outcome here: with json first, code is named
// currency_code and secret is left out; with db first, code is named code and secret is kept.
MORAVEL_TABLE_FIELDS(Quote, name, (code, R"(json:"currency_code,omitempty" db:"code")"), price,
                     (rate, R"(db:"fx_rate")"), (secret, R"(json:"-" db:"secret")"), rank)

// A record with its own text form: that text wins over the listing.
struct Tagged {
  int id = 0;
  std::string String() const { return "tag-" + std::to_string(id); }
};
MORAVEL_TABLE_FIELDS(Tagged, id)

// Not listed: it stays without a text form, so Append(Unlisted{}) does not
// compile.
struct Unlisted {
  int id = 0;
};
static_assert(!ListedRecord<Unlisted>);

// The README's record example.
struct ReadmeQuote {
  std::string name;
  std::string code;
  double buy = 0;
  std::string note;
};
MORAVEL_TABLE_FIELDS(ReadmeQuote, name, (code, R"(json:"currency")"), buy, (note, R"(json:"-")"))
static_assert(ListedRecord<Money>);

}  // namespace

// Outside any namespace but the global one, found the same way.
}  // namespace moravel::table

struct GlobalPoint {
  int x = 0;
  int y = 0;
};
// The macro names its helpers from ::moravel::table on, so it expands in the global namespace too;
// the list function has to land beside its struct.
MORAVEL_TABLE_FIELDS(GlobalPoint, x, y)

namespace moravel::table {
namespace {

// The cells Append converts `values` to under the default tag kinds and no
// converters (row_texts.h).
template <typename... Values>
Cells Row(Values&&... values) {
  RowTexts texts;
  EXPECT_FALSE(ConvertRow(RowSettings{}, texts, std::forward<Values>(values)...));
  // The cells are copied into strings because texts ends with this function.
  return Cells(texts.Cells().begin(), texts.Cells().end());
}

// The first header line and the rows that `table` draws, as its renderer
// receives them.
struct Drawn {
  Cells header;
  std::vector<Cells> rows;
};
// The recording renderer stays in the table afterwards, so a test that also wants the drawn text
// needs a second table.
Drawn Draw(Table& table) {
  auto recorder = std::make_shared<RecordingRenderer>();
  table.SetRenderer(recorder);
  EXPECT_FALSE(table.Render());
  Drawn drawn;
  for (const RecordedCall& call : recorder->calls) {
    // Only the first line of a call is kept, so a cell of several lines would lose the rest; at()
    // throws if a call carries no line.
    if (call.Op == "Header" && drawn.header.empty()) drawn.header = call.Lines.at(0);
    if (call.Op == "Row") drawn.rows.push_back(call.Lines.at(0));
  }
  return drawn;
}

class RecordTest : public ::testing::Test {
 protected:
  std::string out_;
  // The writer is built on out_, so out_ must stay declared above it: members are initialised in
  // this order.
  base::StringWriter sink_{out_};
  const Quote quote_{"美元", "USD", {71234, "CNY"}, 7.1234, "hidden", 1};
};

TEST(TagValueTest, Cases) {
  struct Case {
    const char* tags;
    const char* key;
    std::optional<std::string_view> want;
  };
  // The jsonx case shows that whole keys are compared, not prefixes. A present but empty value
  // gives "", while a missing key, a missing colon and an unclosed quote give nullopt.
  const Case cases[] = {
      {R"(json:"a" db:"b")", "json", "a"},
      {R"(json:"a" db:"b")", "db", "b"},
      {R"(json:"a,omitempty")", "json", "a"},
      {R"(json:",omitempty")", "json", ""},
      {R"(json:"a")", "db", std::nullopt},
      {R"(jsonx:"a" json:"b")", "json", "b"},
      {R"(json:"-")", "json", "-"},
      {"", "json", std::nullopt},
      {R"(json:"unterminated)", "json", std::nullopt},
      {R"(json)", "json", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tags) + " / " + c.key);
    EXPECT_EQ(TagValue(c.tags, c.key), c.want);
  }
}

TEST_F(RecordTest, OneCellPerKeptFieldWithNestedRecordsJoined) {
  // The json "-" tag drops `secret`; the optional rate reads "" when empty.
  const Cells quote = {"美元", "USD", "71234 CNY", "7.1234", "1"};
  EXPECT_EQ(Row(quote_), quote);
  EXPECT_EQ(Row(&quote_), quote);
  // The joining space stays when a field is empty: "0", a space and "" make "0 ".
  EXPECT_EQ(Row(Quote{"日元", "", Money{0, ""}, std::nullopt, "", 0}),
            (Cells{"日元", "", "0 ", "", "0"}));
  // A null record pointer makes one empty cell, not one per field.
  const Quote* none = nullptr;
  EXPECT_EQ(Row(none), (Cells{""}));

  // Appended and drawn; AutoHeader is off by default.
  auto table = NewWriter(sink_);
  EXPECT_FALSE(table->Append(quote_));
  EXPECT_FALSE(table->Render());
  EXPECT_EQ(out_,
            "┌──────┬─────┬───────────┬────────┬───┐\n"
            "│ 美元 │ USD │ 71234 CNY │ 7.1234 │ 1 │\n"
            "└──────┴─────┴───────────┴────────┴───┘\n");
}

TEST_F(RecordTest, RecordsAmongSeveralValuesOrInListsAreOneCellEach) {
  EXPECT_EQ(Row("x", Money{5, "USD"}, GlobalPoint{1, 2}), (Cells{"x", "5 USD", "1 2"}));
  // A list given alone spreads into one cell per element, each record joined within its cell.
  EXPECT_EQ(Row(std::vector<Money>{{1, "A"}, {2, "B"}}), (Cells{"1 A", "2 B"}));
  EXPECT_EQ(Row(Tagged{7}), (Cells{"tag-7"}));
  EXPECT_EQ(Row(GlobalPoint{3, 4}), (Cells{"3", "4"}));
  // Wherever convertToString meets a record on its own, the same text; a
  // pointer to one too.
  EXPECT_EQ(convertToString(std::vector<Money>{{1, "A"}}), "[1 A]");
  const Money money{1, "A"};
  const Money* none = nullptr;
  EXPECT_EQ(convertToString(&money), "1 A");
  EXPECT_EQ(convertToString(none), "");
  EXPECT_EQ(Row("x", &money), (Cells{"x", "1 A"}));
}

TEST_F(RecordTest, AutoHeaderNamesColumnsByTagsThenIdentifiers) {
  struct Case {
    const char* name;
    std::vector<std::string> tags;  // empty: the default "json", "db"
    Cells header;
    Cells row;
  };
  // No field has a yaml tag, so identifiers name the columns there and secret stays, its "-" being
  // a json tag. Titles pass AutoFormat: currency_code reads "CURRENCY CODE".
  const Case cases[] = {
      {"default kinds",
       {},
       {"NAME", "CURRENCY CODE", "PRICE", "FX RATE", "RANK"},
       {"美元", "USD", "71234 CNY", "7.1234", "1"}},
      {"db first",
       {"db", "json"},
       {"NAME", "CODE", "PRICE", "FX RATE", "SECRET", "RANK"},
       {"美元", "USD", "71234 CNY", "7.1234", "hidden", "1"}},
      {"unknown kind",
       {"yaml"},
       {"NAME", "CODE", "PRICE", "RATE", "SECRET", "RANK"},
       {"美元", "USD", "71234 CNY", "7.1234", "hidden", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    base::StringWriter sink(out);
    auto table = NewTable(
        sink, WithConfig(Config{.Behavior = {.Structs = {.AutoHeader = kOn, .Tags = c.tags}}}));
    EXPECT_FALSE(table->Append(quote_));
    // The table now has a header and a row, so this append must add a row only.
    EXPECT_FALSE(table->Append(quote_));
    const Drawn drawn = Draw(*table);
    EXPECT_EQ(drawn.header, c.header);
    EXPECT_EQ(drawn.rows, (std::vector<Cells>{c.row, c.row}));
  }
}

TEST_F(RecordTest, AutoHeaderKeepsAGivenHeaderAndDrawsTheTable) {
  auto table = NewTable(sink_, WithConfig(Config{.Behavior = {.Structs = {.AutoHeader = kOn}}}));
  table->Header("a", "b");
  EXPECT_FALSE(table->Append(GlobalPoint{1, 2}));
  EXPECT_EQ(Draw(*table).header, (Cells{"A", "B"}));

  // A fresh table is needed, as Draw() left its recorder in the first.
  std::string out;
  base::StringWriter sink(out);
  auto fresh = NewTable(sink, WithConfig(Config{.Behavior = {.Structs = {.AutoHeader = kOn}}}));
  EXPECT_FALSE(fresh->Append(GlobalPoint{10, 2}));
  EXPECT_FALSE(fresh->Render());
  EXPECT_EQ(out,
            "┌────┬───┐\n"
            "│ X  │ Y │\n"
            "├────┼───┤\n"
            "│ 10 │ 2 │\n"
            "└────┴───┘\n");
}

TEST_F(RecordTest, ReadmeExample) {
  auto t = NewTable(sink_, WithConfig(Config{.Behavior = {.Structs = {.AutoHeader = kOn}}}));
  // The "-" tag keeps note out of header and row, so "internal" must not appear below.
  EXPECT_FALSE(t->Append(ReadmeQuote{"美元", "USD", 711.23, "internal"}));
  EXPECT_FALSE(t->Append(ReadmeQuote{"日元", "JPY", 4.6181, ""}));
  EXPECT_FALSE(t->Render());
  EXPECT_EQ(out_,
            "┌──────┬──────────┬────────┐\n"
            "│ NAME │ CURRENCY │  BUY   │\n"
            "├──────┼──────────┼────────┤\n"
            "│ 美元 │ USD      │ 711.23 │\n"
            "│ 日元 │ JPY      │ 4.6181 │\n"
            "└──────┴──────────┴────────┘\n");
}

}  // namespace
}  // namespace moravel::table
