// Decimal: exact arithmetic on decimal texts, for prices scaled to an amount.
//
// The bank quotes its prices as decimal texts per 100 units of a foreign
// currency. ScalePrice gives the price of another amount without ever going
// through binary floating point, so no figure is rounded: the result has the
// price's decimals plus those that the amount divided by 100 needs, which is
// exactly what the product needs, and all prices for one amount get the
// same number of extra decimals.
//
// Example:
//   Decimal one = *ParseDecimal("1");
//   ScalePrice("712.34", one)                   // "7.1234"   (1/100 = 0.01)
//   ScalePrice("0.4790", one)                   // "0.004790"
//   ScalePrice("712.34", *ParseDecimal("250"))  // "1780.850" (2.5)
//   ScalePrice("--", one)                       // "--" (not a number: kept)
#ifndef MORAVEL_APP_DECIMAL_H_
#define MORAVEL_APP_DECIMAL_H_

#include <optional>
#include <string>
#include <string_view>

namespace moravel::app {

// A non-negative decimal number: digits * 10^-scale.
struct Decimal {
  std::string digits{};  // decimal digits, no leading zeros; "0" for zero
  int scale = 0;         // digits after the decimal point

  // True when the number is above zero.
  bool Positive() const { return digits != "0"; }
  friend bool operator==(const Decimal&, const Decimal&) = default;
};

// Reads an unsigned decimal: ASCII digits with at most one decimal point and
// at least one digit ("12", "0.5", ".5", "5."). Returns nullopt for anything
// else: signs, exponents, white space, separators, an empty text.
std::optional<Decimal> ParseDecimal(std::string_view text);

// The text of `d` with at least `min_scale` decimals: trailing zeros beyond
// them are dropped, and a point is written only before decimals.
// Example: FormatDecimal({"712340", 4}, 2) == "71.234".
std::string FormatDecimal(const Decimal& d, int min_scale);

// The exact product of `a` and `b`.
Decimal Multiply(const Decimal& a, const Decimal& b);

// The price of `amount` units for a `price` quoted per 100 units: exact,
// with the price's decimals plus those of amount / 100 (its trailing zeros
// not counted). A price that is not a decimal number (ParseDecimal) is
// returned as it is.
std::string ScalePrice(std::string_view price, const Decimal& amount);

}  // namespace moravel::app

#endif  // MORAVEL_APP_DECIMAL_H_
