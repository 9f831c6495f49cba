#include "app/decimal.h"

#include <gtest/gtest.h>

namespace moravel::app {
namespace {

TEST(DecimalTest, ParseAcceptsUnsignedDecimalsOnly) {
  const struct {
    const char* text;
    std::optional<Decimal> want;
  } cases[] = {
      {"100", Decimal{"100", 0}},
      {"0.5", Decimal{"5", 1}},
      {".5", Decimal{"5", 1}},
      {"5.", Decimal{"5", 0}},
      {"007.250", Decimal{"7250", 3}},
      {"0", Decimal{"0", 0}},
      {"0.000", Decimal{"0", 3}},
      {"", std::nullopt},
      {".", std::nullopt},
      {"-3", std::nullopt},
      {"+3", std::nullopt},
      {"1e3", std::nullopt},
      {"1.2.3", std::nullopt},
      {" 1", std::nullopt},
      {"1,000", std::nullopt},
      {"１", std::nullopt},
      {"NaN", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDecimal(c.text), c.want);
  }
  EXPECT_FALSE(ParseDecimal("0.00")->Positive());
  EXPECT_TRUE(ParseDecimal("0.01")->Positive());
}

TEST(DecimalTest, ScalePriceIsExactAndKeepsTheBanksDecimals) {
  const struct {
    const char* price;
    const char* amount;
    const char* want;
  } cases[] = {
      {"712.34", "100", "712.34"},      // the bank's own figure
      {"712.34", "100.000", "712.34"},  // zeros of the amount need nothing
      {"712.34", "1", "7.1234"},        // per unit: two more decimals
      {"0.4790", "1", "0.004790"},      // every price gets them, zeros too
      {"712.34", "250", "1780.850"},    // 2.5 needs one
      {"712.34", "1000", "7123.40"},    // 10 needs none
      {"712.34", "0.5", "3.56170"},     //
      {"0.4962", "1", "0.004962"},      // leading zeros are written
      {"4.6395", "12345.678", "572.777730810"},
      {"0.1", "3", "0.003"},    // 0.1 * 3 is exact, unlike in binary
      {"712", "1", "7.12"},     // an integer price
      {"0.00", "5", "0.0000"},  //
      {"99999999999999999999.99", "100000", "99999999999999999999990.00"},
      {"--", "1", "--"},      // not a number: kept as sent
      {"", "1", ""},          //
      {"-1.5", "1", "-1.5"},  //
      {"7,12", "1", "7,12"},  //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.price) + " x " + c.amount);
    EXPECT_EQ(ScalePrice(c.price, *ParseDecimal(c.amount)), c.want);
  }
}

TEST(DecimalTest, MultiplyAgainstIntegerArithmetic) {
  // Sampled products of numbers below 10^5, against 64-bit multiplication;
  // the scales add up.
  for (unsigned long long a = 0; a < 100000; a += 997) {
    for (unsigned long long b = 0; b < 100000; b += 1009) {
      const Decimal got = Multiply(Decimal{std::to_string(a), 2}, Decimal{std::to_string(b), 3});
      ASSERT_EQ(got, (Decimal{std::to_string(a * b), 5})) << a << " x " << b;
    }
  }
}

}  // namespace
}  // namespace moravel::app
