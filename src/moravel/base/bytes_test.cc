#include <gtest/gtest.h>

#include <string>

#include "moravel/base/bytes_internal.h"

namespace moravel::table::base {
namespace {

// Every size around the boundaries where the copy changes strategy, at
// every offset that leaves bytes on both sides untouched.
TEST(BytesTest, CopyAndFillWriteExactlyTheirBytes) {
  const std::string source = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (std::size_t n = 0; n <= 33; ++n) {
    for (std::size_t at = 0; at < 3; ++at) {
      std::string copied(40, '.');
      char* end = CopyBytes(copied.data() + at, source.data(), n);
      EXPECT_EQ(end, copied.data() + at + n);
      EXPECT_EQ(copied, std::string(at, '.') + source.substr(0, n) + std::string(40 - at - n, '.'))
          << n;
      std::string filled(40, '.');
      end = FillBytes(filled.data() + at, '#', n);
      EXPECT_EQ(end, filled.data() + at + n);
      EXPECT_EQ(filled, std::string(at, '.') + std::string(n, '#') + std::string(40 - at - n, '.'))
          << n;
    }
  }
}

}  // namespace
}  // namespace moravel::table::base
