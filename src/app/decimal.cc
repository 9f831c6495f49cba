/*
 * Exact arithmetic on unsigned decimal numbers of any length, held as a string of digits and a
 * count of those after the point, so no binary rounding enters. Text is parsed into that form,
 * multiplied digit by digit and written back. Parsing and multiplying both strip leading zeros but
 * keep one digit, so zero is always "0" whatever its scale.
 */
#include "app/decimal.h"

#include <algorithm>
#include <vector>

namespace moravel::app {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Drops leading zeros, keeping one digit.
void TrimLeadingZeros(std::string& digits) {
  const std::size_t first = digits.find_first_not_of('0');
  digits.erase(0, first == std::string::npos ? digits.size() - 1 : first);
}

}  // namespace

// Signs, exponents, spaces and a second point are refused, as is text without a digit. "0.05"
// gives digits "5" and scale 2; ".5" and "5." are accepted.
std::optional<Decimal> ParseDecimal(std::string_view text) {
  Decimal d;
  bool point = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c)) {
      d.digits += c;
      if (point) ++d.scale;
    } else {
      return std::nullopt;
    }
  }
  if (d.digits.empty()) return std::nullopt;
  TrimLeadingZeros(d.digits);
  return d;
}

// `min_scale` only limits how many trailing zeros are dropped; a shorter fraction is not padded up
// to it.
std::string FormatDecimal(const Decimal& d, int min_scale) {
  std::string digits = d.digits;
  int scale = d.scale;
  while (scale > min_scale && digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    --scale;
  }
  if (scale > 0 && digits == "0") {
    // Zero with no decimals asked for keeps none; otherwise it keeps them.
    scale = std::min(scale, std::max(min_scale, 0));
    digits.assign(static_cast<std::size_t>(scale) + 1, '0');
  }
  if (scale <= 0) return digits;
  const auto fraction = static_cast<std::size_t>(scale);
  // Guarantees a digit before the point: "5" at scale 2 becomes "005", then "0.05".
  if (digits.size() <= fraction) digits.insert(0, fraction + 1 - digits.size(), '0');
  digits.insert(digits.size() - fraction, 1, '.');
  return digits;
}

Decimal Multiply(const Decimal& a, const Decimal& b) {
  // Schoolbook multiplication, least significant digit first.
  std::vector<int> sum(a.digits.size() + b.digits.size(), 0);
  for (std::size_t i = a.digits.size(); i-- > 0;) {
    const int x = a.digits[i] - '0';
    int carry = 0;
    std::size_t k = a.digits.size() - 1 - i;
    for (std::size_t j = b.digits.size(); j-- > 0; ++k) {
      const int v = sum[k] + x * (b.digits[j] - '0') + carry;
      sum[k] = v % 10;
      carry = v / 10;
    }
    // The carry cannot run past `sum`, since a product has at most as many digits as both factors
    // together.
    for (; carry > 0; ++k) {
      const int v = sum[k] + carry;
      sum[k] = v % 10;
      carry = v / 10;
    }
  }
  Decimal product{.digits = std::string(sum.size(), '0'), .scale = a.scale + b.scale};
  for (std::size_t k = 0; k < sum.size(); ++k) {
    product.digits[sum.size() - 1 - k] = static_cast<char>('0' + sum[k]);
  }
  TrimLeadingZeros(product.digits);
  return product;
}

std::string ScalePrice(std::string_view price, const Decimal& amount) {
  const std::optional<Decimal> per_hundred = ParseDecimal(price);
  if (!per_hundred) return std::string(price);
  // amount / 100 with the zeros it ends in taken off, so that its scale is
  // the decimals it needs.
  Decimal share = amount;
  share.scale += 2;
  while (share.scale > 0 && share.digits.size() > 1 && share.digits.back() == '0') {
    share.digits.pop_back();
    --share.scale;
  }
  const Decimal total = Multiply(*per_hundred, share);
  // Passing the total's own scale keeps its zeros: "2.50" for an amount of 100 stays "2.50", and
  // for 40 gives "1.000".
  return FormatDecimal(total, total.scale);
}

}  // namespace moravel::app
