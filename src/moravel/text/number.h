// Numbers: the one rule of what cell text counts as a number.
//
// A number is shown whole or marked as cut, never broken across lines: a
// wrapped column keeps it on one line, and the "decimal" alignment lines
// numbers up on their decimal point. The rule, on the whole text (no white
// space anywhere, no escape sequence):
//   1. an optional sign, "+" or "-";
//   2. digits, optionally grouped by "," (each group after the first exactly
//      three digits: "1,234,567"), or none when a decimal part follows;
//   3. an optional decimal part: "." and at least one digit;
//   4. an optional exponent: "e" or "E", an optional sign, at least one digit;
//   5. an optional trailing "%".
// Only ASCII digits count. Texts such as "1.2.3", "12-05", "0x1F", "1,23",
// ".", "-" and "1e" are not numbers; "-0.004655", "65,534", ".5", "1e400"
// and "12.5%" are.
//
// Example:
//   IsNumber("-1,234.50") == true
//   DecimalTail("-1,234.50") == 3     // ".50"
//   DecimalTail("65534") == 0
#ifndef MORAVEL_TABLE_TEXT_NUMBER_H_
#define MORAVEL_TABLE_TEXT_NUMBER_H_

#include <string_view>

namespace moravel::table::text {

// Returns whether `text` is a number by the rule above.
bool IsNumber(std::string_view text);

// Returns the display width of what follows the integer part of the number
// `text`: its decimal point, fraction, exponent and "%" (all ASCII, so bytes
// are columns). 0 for a number without a decimal point: such a number lines
// up by its end. Numbers right-aligned after padding to the widest tail in
// their column stand with their decimal points in one column.
// Note: only meaningful where IsNumber(text); otherwise 0.
int DecimalTail(std::string_view text);

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_NUMBER_H_
