#include "moravel/text/white_space.h"

#include <gtest/gtest.h>

#include <string>

#include "moravel/text/utf8.h"

namespace moravel::table::text {
namespace {

// Every code point of the first planes, and a few beyond, at either end of
// a text and alone, against decoding both ends.
TEST(WhiteSpaceTest, EdgeWhiteSpaceAgreesWithDecodingTheEnds) {
  const auto reference = [](std::string_view text) {
    if (text.empty()) return false;
    return IsWhiteSpace(DecodeUtf8(text, 0).cp) || IsWhiteSpace(DecodeLastUtf8(text).cp);
  };
  for (char32_t cp = 1; cp < 0x11000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string c;
    AppendUtf8(cp, c);
    for (const std::string& text : {c, c + "x", "x" + c, "x" + c + "x", "美" + c, c + "美"}) {
      ASSERT_EQ(HasEdgeWhiteSpace(text), reference(text))
          << "U+" << std::hex << static_cast<unsigned>(cp);
    }
  }
  // Malformed ends are not white space; an edge that only looks like U+3000.
  for (const char* text : {"\x80", "x\x80\x80", "\xE3\x80", "x\xE3\x80\x80\x80", "\xC2"}) {
    EXPECT_FALSE(HasEdgeWhiteSpace(text)) << text;
  }
  EXPECT_TRUE(HasEdgeWhiteSpace("\xE3\x80\x80"));
  EXPECT_FALSE(HasEdgeWhiteSpace(""));
}

}  // namespace
}  // namespace moravel::table::text
