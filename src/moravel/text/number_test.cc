/*
 * Runs one table of texts through both IsNumber and DecimalTail, so that each row fixes the
 * verdict and the tail width together.
 */
#include "moravel/text/number.h"

#include <gtest/gtest.h>

#include <string_view>

namespace moravel::table::text {
namespace {

TEST(NumberTest, WhatCountsAsANumber) {
  struct Case {
    std::string_view text;
    bool number;
    // Bytes from the decimal point to the end: "6.02E+23" has the tail ".02E+23", which is 7,
    // while "1e400" and "100%" have no point and so 0.
    int tail;
  };
  const Case cases[] = {
      {"65534", true, 0},
      {"-0.004655", true, 7},
      {"+3", true, 0},
      {"1,234,567", true, 0},
      {"1,234.5", true, 2},
      {".5", true, 2},
      {"1e400", true, 0},
      {"6.02E+23", true, 7},
      {"12.5%", true, 3},
      {"100%", true, 0},
      {"-0", true, 0},
      {"712.34", true, 3},
      // Not numbers: the rule's traps.
      {"", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"1.", false, 0},
      {"1e", false, 0},
      {"1.2.3", false, 0},
      {"12-05", false, 0},
      {"0x1F", false, 0},
      {"1,23", false, 0},
      {"1,2345", false, 0},
      {",123", false, 0},
      {"1 000", false, 0},
      {" 1", false, 0},
      {"USD", false, 0},
      {"１２", false, 0},
      {"%", false, 0},
      {"2025-11-04", false, 0},
      {"1%%", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsNumber(c.text), c.number);
    // Also called for texts that are not numbers, where the result must be 0.
    EXPECT_EQ(DecimalTail(c.text), c.tail);
  }
}

}  // namespace
}  // namespace moravel::table::text
