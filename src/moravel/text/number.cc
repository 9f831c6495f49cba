#include "moravel/text/number.h"

#include <cstddef>

namespace moravel::table::text {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the run of digits of `text` from `at`.
std::size_t Digits(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - at;
}

// Where the integer part of the number `text` ends (the decimal point, the
// exponent, the "%" or the end), or npos when `text` is not a number.
std::size_t IntegerEnd(std::string_view text) {
  constexpr std::size_t kNo = std::string_view::npos;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t lead = Digits(text, at);
  at += lead;
  if (lead > 0) {
    // Groups of exactly three after a comma; a comma needs a group.
    while (at < text.size() && text[at] == ',') {
      if (Digits(text, at + 1) != 3) return kNo;
      at += 4;
    }
  }
  const std::size_t integer_end = at;
  bool fraction = false;
  if (at < text.size() && text[at] == '.') {
    const std::size_t digits = Digits(text, at + 1);
    if (digits == 0) return kNo;
    at += 1 + digits;
    fraction = true;
  }
  if (lead == 0 && !fraction) return kNo;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t digits = Digits(text, at);
    if (digits == 0) return kNo;
    at += digits;
  }
  if (at < text.size() && text[at] == '%') ++at;
  return at == text.size() ? integer_end : kNo;
}

}  // namespace

bool IsNumber(std::string_view text) {
  // Most cells are not numbers: a first character that cannot begin one
  // settles it.
  if (text.empty()) return false;
  const char first = text.front();
  if (!IsDigit(first) && first != '-' && first != '+' && first != '.') return false;
  return IntegerEnd(text) != std::string_view::npos;
}

int DecimalTail(std::string_view text) {
  const std::size_t end = IntegerEnd(text);
  if (end == std::string_view::npos || end == text.size() || text[end] != '.') return 0;
  return static_cast<int>(text.size() - end);
}

}  // namespace moravel::table::text
