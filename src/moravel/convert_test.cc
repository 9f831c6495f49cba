/*
 * Pins down how values of many types become cell texts, from single values up to rows, headers and
 * footers drawn by a table. The first tests call convertToString, convertCellsToStrings and
 * processVariadic directly, and the Row helper runs ConvertRow to show the cells of a whole row.
 * The InputTest fixture then feeds a real table and compares the boxes it draws. The small types
 * at the top differ in the ways they can be turned into text, so the expected string shows which
 * way was taken.
 */
#include "moravel/convert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/row_texts.h"
#include "moravel/table.h"

namespace moravel::table {
namespace {

using ::testing::ElementsAre;
using Cells = std::vector<std::string>;

struct Money {
  int cents = 0;
  std::string Format() const {
    return std::to_string(cents / 100) + "." + std::to_string(cents % 100);
  }
};

// Has neither Format nor a stream inserter, so its text can come from String() alone.
struct Code {
  std::string String() const { return "code"; }
};

// Converts to a text, but its own Format comes first.
struct Ticker {
  // The two members return different texts so that the result tells which one was used.
  operator std::string_view() const { return "raw"; }
  std::string Format() const { return "formatted"; }
};

struct Point {
  int x = 0;
  int y = 0;
};
// Declared in Point's own namespace so that argument-dependent lookup finds it from inside the
// conversion code. Point has no other way to become text.
std::ostream& operator<<(std::ostream& os, const Point& p) {
  return os << "(" << p.x << "," << p.y << ")";
}

// The signed underlying type and negative value show that an enum is written as its underlying
// number, with the sign kept.
enum class Level : std::int16_t { kHigh = -3 };

// The conversions run while the array is being built, before the first comparison, so an exception
// from one of them ends the test with no case checked.
TEST(ConvertToStringTest, Kinds) {
  struct Case {
    const char* name;
    std::string got;
    std::string want;
  };
  // A typed pointer variable is needed here: a bare nullptr has a type of its own and is a
  // separate case below.
  const char* null_text = nullptr;
  // A byte sequence reads as text ("hi"), while a lone uint8 is a number ("200") and a vector of
  // int is a bracketed list ("[1 -2]").
  const std::vector<std::uint8_t> bytes = {'h', 'i'};
  const std::array<std::byte, 2> raw = {std::byte{'o'}, std::byte{'k'}};
  // clang-format off
  const Case cases[] = {
      {"std::string", convertToString(std::string("美元")), "美元"},
      {"string_view", convertToString(std::string_view("USD")), "USD"},
      {"literal", convertToString("abc"), "abc"},
      {"null C string", convertToString(null_text), ""},
      {"char", convertToString('x'), "x"},
      {"nullptr", convertToString(nullptr), ""},
      {"bool", convertToString(true), "true"},
      {"bool false", convertToString(false), "false"},
      {"int8 -5", convertToString(std::int8_t{-5}), "-5"},
      {"uint8", convertToString(std::uint8_t{200}), "200"},
      {"int64 min", convertToString(std::numeric_limits<std::int64_t>::min()),
       "-9223372036854775808"},
      {"uint64 max", convertToString(std::numeric_limits<std::uint64_t>::max()),
       "18446744073709551615"},
      {"double 1e21", convertToString(1e21), "1000000000000000000000"},
      {"double 0.1", convertToString(0.1), "0.1"},
      {"double 2.5", convertToString(2.5), "2.5"},
      {"double 100", convertToString(100.0), "100"},
      {"double small", convertToString(1.5e-7), "0.00000015"},
      {"double negative", convertToString(-712.34), "-712.34"},
      {"double -0", convertToString(-0.0), "-0"},
      {"double inf", convertToString(std::numeric_limits<double>::infinity()), "+Inf"},
      {"double nan", convertToString(std::numeric_limits<double>::quiet_NaN()), "NaN"},
      {"float 0.1 at float precision", convertToString(0.1f), "0.1"},
      {"float 16777216", convertToString(16777216.0f), "16777216"},
      {"byte string as text", convertToString(bytes), "hi"},
      {"std::byte string as text", convertToString(raw), "ok"},
      {"optional text", convertToString(std::optional<std::string>("a")), "a"},
      {"optional empty", convertToString(std::optional<std::int64_t>()), ""},
      {"optional double", convertToString(std::optional<double>(2.5)), "2.5"},
      {"optional bool", convertToString(std::optional<bool>(false)), "false"},
      {"formatter", convertToString(Money{71234}), "712.34"},
      {"String()", convertToString(Code{}), "code"},
      {"Format() beats a text conversion", convertToString(Ticker{}), "formatted"},
      {"stream insertion", convertToString(Point{1, 2}), "(1,2)"},
      {"error_code", convertToString(std::make_error_code(std::errc::invalid_argument)),
       std::make_error_code(std::errc::invalid_argument).message()},
      {"exception", convertToString(std::runtime_error("boom")), "boom"},
      {"exception_ptr", convertToString(std::make_exception_ptr(std::runtime_error("bang"))),
       "bang"},
      {"list", convertToString(std::vector<int>{1, -2}), "[1 -2]"},
      {"enum", convertToString(Level::kHigh), "-3"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(ConvertToStringTest, TimePointReadsBackItsParts) {
  using namespace std::chrono;
  // 500 milliseconds must appear as ".5", without trailing zeros. The time is 09:30 UTC, so the
  // local date may be a neighbouring day, and the minutes are left open too because some zones are
  // offset by 30 or 45 minutes.
  const auto t = sys_days(year{2025} / 11 / 4) + hours(9) + minutes(30) + milliseconds(500);
  const std::string text = convertToString(t);
  // Local time: only the shape is fixed (date, time with fraction, offset, zone).
  EXPECT_THAT(text,
              ::testing::MatchesRegex(R"(2025-11-0[345] [0-9]{2}:[0-9]{2}:00\.5 [-+][0-9]{4} .*)"));
  // Years beyond the reach of a nanosecond count (1678 to 2262).
  const sys_seconds late = sys_days(year{2500} / 6 / 15) + hours(12);
  // Noon keeps the date the same under zone offsets of less than twelve hours either way, so the
  // date can be compared exactly.
  const sys_seconds early = sys_days(year{1600} / 6 / 15) + hours(12);
  EXPECT_THAT(convertToString(late), ::testing::StartsWith("2500-06-15 "));
  EXPECT_THAT(convertToString(early), ::testing::StartsWith("1600-06-15 "));
}

TEST(ConvertToStringTest, StreamsAreReadUpTo512Bytes) {
  std::istringstream short_in("hello");
  EXPECT_EQ(convertToString(short_in), "hello");

  // 600 bytes exceed the limit, so the first 512 are kept and "…" marks the cut.
  std::istringstream long_in(std::string(600, 'a'));
  EXPECT_EQ(convertToString(long_in), std::string(512, 'a') + "…");

  std::istringstream failing("data");
  // The stream is already bad before the conversion, so the text in its buffer is not used and the
  // failure itself becomes the cell text.
  failing.setstate(std::ios::badbit);
  EXPECT_EQ(convertToString(failing), "[reader error: stream read failed]");

  // A buffer that throws something other than an exception, through a
  // stream that rethrows.
  struct ThrowingBuffer : std::streambuf {
    // No get area is set, so the first read lands here at once. An int carries no message, which
    // is why the expected text says "unknown error".
    int_type underflow() override { throw 42; }
  } buffer;
  std::istream throwing(&buffer);
  // Without this mask the stream's read functions would swallow the int and merely set badbit.
  // With it they rethrow, and the conversion has to catch a type not derived from std::exception.
  throwing.exceptions(std::ios::badbit);
  EXPECT_EQ(convertToString(throwing), "[reader error: unknown error]");
}

// In each result, first holds the cells and second the error, which tests false on success.
TEST(ConvertCellsToStringsTest, RowInputs) {
  const CellConfig cfg;
  EXPECT_THAT(convertCellsToStrings(std::vector<std::string>{"a", "b"}, cfg).first,
              ElementsAre("a", "b"));
  EXPECT_THAT(convertCellsToStrings(std::vector<std::int64_t>{7, -8}, cfg).first,
              ElementsAre("7", "-8"));
  // As a row, a byte vector is a list of numbers, one cell each: 'h' is 104 and 'i' is 105.
  // convertToString makes the text "hi" of the same vector.
  EXPECT_THAT(convertCellsToStrings(std::vector<std::uint8_t>{'h', 'i'}, cfg).first,
              ElementsAre("104", "105"));
  EXPECT_THAT(convertCellsToStrings(std::vector<double>{0.5, 3}, cfg).first,
              ElementsAre("0.5", "3"));
  EXPECT_THAT(convertCellsToStrings(std::vector<bool>{true, false}, cfg).first,
              ElementsAre("true", "false"));
  EXPECT_THAT(convertCellsToStrings(std::vector<Money>{{150}}, cfg).first, ElementsAre("1.50"));
  // forward_as_tuple holds references to temporaries, so the conversion must happen within the
  // same full expression.
  EXPECT_THAT(convertCellsToStrings(std::forward_as_tuple("x", 1, 2.5), cfg).first,
              ElementsAre("x", "1", "2.5"));
  EXPECT_THAT(convertCellsToStrings(std::tuple<>(), cfg).first, ElementsAre());
  EXPECT_THAT(convertCellsToStrings(Money{1}, cfg).first, ElementsAre("0.1"));
  // A null value still fills one cell with an empty text, unlike the empty tuple above, which
  // gives no cells.
  EXPECT_THAT(convertCellsToStrings(nullptr, cfg).first, ElementsAre(""));
  EXPECT_FALSE(convertCellsToStrings("x", cfg).second);
}

// The global filter runs first and sees the whole row: {1, 2} becomes {1, 2, added}. The column
// filters then go by index, so the null entry leaves "1" alone, "2" becomes "<2>" and the new cell
// becomes "added!". In the other order "added" would have no "!".
TEST(ConvertCellsToStringsTest, Filters) {
  CellConfig cfg;
  cfg.Filter.Global = [](Cells cells) {
    cells.push_back("added");
    return cells;
  };
  cfg.Filter.PerColumn = {nullptr, [](std::string s) { return "<" + s + ">"; },
                          [](std::string s) { return s + "!"; },
                          [](std::string s) { return s + "?"; }};  // beyond the last cell
  EXPECT_THAT(convertCellsToStrings(std::vector<int>{1, 2}, cfg).first,
              ElementsAre("1", "<2>", "added!"));
}

TEST(ProcessVariadicTest, OneListSpreadsOtherwiseValuesStay) {
  const CellConfig cfg;
  const std::vector<std::string> titles = {"a", "b"};
  EXPECT_THAT(convertCellsToStrings(processVariadic(titles), cfg).first, ElementsAre("a", "b"));
  EXPECT_THAT(convertCellsToStrings(processVariadic("a", "b"), cfg).first, ElementsAre("a", "b"));
  // A byte string given alone stays one text.
  EXPECT_THAT(
      convertCellsToStrings(processVariadic(std::vector<std::uint8_t>{'h', 'i'}), cfg).first,
      ElementsAre("hi"));
}

// The cells Append converts `values` to under no converters or filters
// (row_texts.h).
template <typename... Values>
Cells Row(Values&&... values) {
  // The cells are views that may point into this object, so they are copied to strings before it
  // goes out of scope.
  RowTexts texts;
  EXPECT_FALSE(ConvertRow(RowSettings{}, texts, std::forward<Values>(values)...));
  return Cells(texts.Cells().begin(), texts.Cells().end());
}

TEST(ConvertRowTest, AppendShapes) {
  const std::vector<std::string> seven = {
      "美元", "USD", "712.34", "706.53", "715.35", "715.35", "2025-11-04 09:30:00"};
  const std::string_view views[] = {"b", "c"};
  EXPECT_EQ(Row(seven), seven);
  EXPECT_EQ(Row("美元", "USD", "712.34", "706.53", "715.35", "715.35", "2025-11-04 09:30:00"),
            seven);
  // No values give no cells, whereas an empty optional is a value and gives one empty cell.
  EXPECT_EQ(Row(), Cells{});
  EXPECT_EQ(Row(std::optional<int>()), Cells{""});
  EXPECT_EQ(Row("alone"), Cells{"alone"});
  // Given alone, a byte vector spreads into one number per cell; next to other values it is one
  // text, as the "ok" case shows. processVariadic differs here and keeps a lone byte vector as
  // text.
  EXPECT_EQ(Row(std::vector<std::uint8_t>{1, 2}), (Cells{"1", "2"}));
  EXPECT_EQ(Row(std::vector<std::uint8_t>{'o', 'k'}, 1.0, std::int8_t{-5}),
            (Cells{"ok", "1", "-5"}));
  EXPECT_EQ(Row(std::vector<std::string_view>{"v"}), Cells{"v"});
  EXPECT_EQ(Row(std::span<const std::string_view>(views)), (Cells{"b", "c"}));
  EXPECT_EQ(Row(Ticker{}, "t"), (Cells{"formatted", "t"}));
  // More cells than a row holds without allocating.
  const std::vector<std::string> wide(40, "w");
  EXPECT_EQ(Row(wide), wide);
}

// Comparing data() pointers proves that no copy was made, which equal contents could not. It
// follows that the caller's strings must outlive the use of the cells.
TEST(ConvertRowTest, PlainTextsAreViewedInPlace) {
  const std::string text = "kept";
  const std::vector<std::string> list = {"a", "b"};
  RowTexts texts;
  ASSERT_FALSE(ConvertRow(RowSettings{}, texts, text, "x"));
  EXPECT_EQ(texts.Cells()[0].data(), text.data());
  // The same RowTexts is used again, and its cells now describe the new row.
  ASSERT_FALSE(ConvertRow(RowSettings{}, texts, list));
  EXPECT_EQ(texts.Cells()[1].data(), list[1].data());
  // A filter makes texts of its own.
  const CellFilter filter{.PerColumn = {[](std::string s) { return s + "%"; }}};
  ASSERT_FALSE(ConvertRow(RowSettings{.filter = &filter}, texts, list));
  EXPECT_EQ(Cells(texts.Cells().begin(), texts.Cells().end()), (Cells{"a%", "b"}));
  // Column 1 has no filter of its own, yet its text is no longer the caller's: setting a filter
  // gives the whole row new storage.
  EXPECT_NE(texts.Cells()[1].data(), list[1].data());
}

class InputTest : public ::testing::Test {
 protected:
  // What the table draws now; the output is emptied for the next render.
  std::string Drawn() {
    EXPECT_FALSE(table_->Render());
    return std::exchange(out_, std::string());
  }

  // Declaration order matters: the sink writes into out_ and the table writes to the sink, so each
  // is built after what it uses and destroyed before it.
  std::string out_;
  base::StringWriter sink_{out_};
  std::unique_ptr<Table> table_ = NewWriter(sink_);
};

TEST_F(InputTest, AppendTakesEveryShape) {
  EXPECT_FALSE(table_->Append(std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(table_->Append("c", 1));
  EXPECT_FALSE(table_->Append({"d", "e"}));
  // ConvertRow makes no cells of this call and one empty cell of the next. Together they draw a
  // single blank line, so five appends show four rows.
  EXPECT_FALSE(table_->Append());
  EXPECT_FALSE(table_->Append(std::optional<int>()));
  EXPECT_EQ(Drawn(),
            "┌───┬───┐\n"
            "│ a │ b │\n"
            "│ c │ 1 │\n"
            "│ d │ e │\n"
            "│   │   │\n"
            "└───┴───┘\n");
}

// The list has one filter, for column 0, so "6" stays as it is. The second row is one cell short
// and is filled up with a blank.
TEST_F(InputTest, AppendAppliesTheRowFiltersInForce) {
  table_->Options(WithConfig(
      Config{.Row = {.Filter = {.PerColumn = {[](std::string s) { return s + "%"; }}}}}));
  table_->Append("5", "6");
  table_->Append(std::vector<std::string>{"7"});
  EXPECT_EQ(Drawn(),
            "┌────┬───┐\n"
            "│ 5% │ 6 │\n"
            "│ 7% │   │\n"
            "└────┴───┘\n");
}

// Each Header call replaces the one before, so the drawing stays the same. "币种" takes four display
// columns, which with two of padding gives a border of six.
TEST_F(InputTest, HeaderListOrValuesStoreTheSame) {
  table_->Header(std::vector<std::string>{"币种", "user_name"});
  const std::string from_list = Drawn();
  table_->Header("币种", "user_name");
  EXPECT_EQ(Drawn(), from_list);
  table_->Header({"币种", "user_name"});
  EXPECT_EQ(Drawn(), from_list);
  EXPECT_EQ(from_list,
            "┌──────┬───────────┐\n"
            "│ 币种 │ USER NAME │\n"
            "└──────┴───────────┘\n");
}

TEST_F(InputTest, HeaderHiddenKeepsTheEarlierHeader) {
  table_->Header("a");
  // Merging onto the table's current settings changes the hiding and keeps the rest. "b" is set
  // while the header is hidden and is dropped, so "A" shows once hiding is off.
  table_->SetConfig(mergeConfig(table_->config(), Config{.Behavior = {.Header = {.Hide = kOn}}}));
  table_->Header("b");
  table_->SetConfig(mergeConfig(table_->config(), Config{.Behavior = {.Header = {.Hide = kOff}}}));
  EXPECT_EQ(Drawn(),
            "┌───┐\n"
            "│ A │\n"
            "└───┘\n");
}

TEST_F(InputTest, HeaderSwitchesUndefinedAutoFormatOn) {
  table_->Options(WithConfig(Config{}));
  // Checks the starting point: if AutoFormat were already on, the later check would not show that
  // Header switched it on.
  ASSERT_EQ(table_->config().Header.Formatting.AutoFormat, kUnset);
  table_->Header("fooBar");
  EXPECT_EQ(table_->config().Header.Formatting.AutoFormat, kOn);
  EXPECT_EQ(Drawn(),
            "┌─────────┐\n"
            "│ FOO BAR │\n"
            "└─────────┘\n");
}

// The edge spaces of "  total " are dropped and the number is converted, but the letters keep
// their case, unlike a header's.
TEST_F(InputTest, FooterIsPreparedUnderTheFooterSettings) {
  table_->Footer("  total ", 12.5);
  EXPECT_EQ(Drawn(),
            "┌───────┬──────┐\n"
            "│ total │ 12.5 │\n"
            "└───────┴──────┘\n");
  // A fresh table: the widths of a table's renders only grow.
  table_ = NewWriter(sink_);
  // A line feed inside a cell makes the row two lines high, and the shorter cell is blank on the
  // second.
  table_->Footer("a\nb", "c");
  EXPECT_EQ(Drawn(),
            "┌───┬───┐\n"
            "│ a │ c │\n"
            "│ b │   │\n"
            "└───┴───┘\n");
}

}  // namespace
}  // namespace moravel::table
