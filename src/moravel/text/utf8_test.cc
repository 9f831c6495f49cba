#include "moravel/text/utf8.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <string>

namespace moravel::table::text {
namespace {

// utf8proc as the reference: a sequence is valid when it decodes it whole.
void CheckAgainstReference(const unsigned char* bytes, std::size_t len) {
  utf8proc_int32_t ref_cp = -1;
  const utf8proc_ssize_t ref_len =
      utf8proc_iterate(bytes, static_cast<utf8proc_ssize_t>(len), &ref_cp);
  const internal::Decoded d = internal::DecodeUtf8(bytes, bytes + len);
  if (ref_len > 0) {
    ASSERT_TRUE(d.valid);
    ASSERT_EQ(d.size, static_cast<std::uint32_t>(ref_len));
    ASSERT_EQ(d.cp, static_cast<char32_t>(ref_cp));
    std::string encoded;
    internal::AppendUtf8(d.cp, encoded);
    ASSERT_EQ(encoded, std::string(reinterpret_cast<const char*>(bytes), d.size));
  } else {
    ASSERT_FALSE(d.valid);
    ASSERT_EQ(d.size, 1u);
    ASSERT_EQ(d.cp, internal::kReplacementChar);
  }
}

TEST(Utf8Test, AgreesWithReferenceOnAllShortSequences) {
  unsigned char b[4];
  for (unsigned b0 = 0; b0 < 256; ++b0) {
    b[0] = static_cast<unsigned char>(b0);
    ASSERT_NO_FATAL_FAILURE(CheckAgainstReference(b, 1)) << "byte " << b0;
    for (unsigned b1 = 0; b1 < 256; ++b1) {
      b[1] = static_cast<unsigned char>(b1);
      ASSERT_NO_FATAL_FAILURE(CheckAgainstReference(b, 2)) << b0 << " " << b1;
      // Third and fourth bytes: the boundaries of the continuation range.
      for (unsigned b2 : {0x00u, 0x7Fu, 0x80u, 0xBFu, 0xC0u}) {
        b[2] = static_cast<unsigned char>(b2);
        ASSERT_NO_FATAL_FAILURE(CheckAgainstReference(b, 3)) << b0 << " " << b1 << " " << b2;
        for (unsigned b3 : {0x41u, 0x80u, 0xBFu, 0xC0u}) {
          b[3] = static_cast<unsigned char>(b3);
          ASSERT_NO_FATAL_FAILURE(CheckAgainstReference(b, 4));
        }
      }
    }
  }
}

// The word-at-a-time walks against a byte-by-byte one: every byte value at
// every place of texts of every length up to three words, the rest of the
// text printable.
TEST(Utf8Test, PrintableWalksAgreeWithByteByByte) {
  for (std::size_t len = 1; len <= 24; ++len) {
    for (std::size_t at = 0; at < len; ++at) {
      for (unsigned byte = 0; byte < 256; ++byte) {
        std::string text(len, 'a');
        text[at] = static_cast<char>(byte);
        const bool printable = byte >= 0x20 && byte <= 0x7E;
        ASSERT_EQ(IsPrintableAscii(text), printable) << len << " " << at << " " << byte;
        ASSERT_EQ(PrintablePrefix(text), printable ? len : at) << len << " " << at << " " << byte;
      }
    }
  }
  EXPECT_TRUE(IsPrintableAscii(""));
  EXPECT_EQ(PrintablePrefix(""), 0u);
}

TEST(Utf8Test, TruncatedSequenceAdvancesOneByte) {
  const std::string text = "\xF0\x9F\x98";  // the first three bytes of U+1F600
  for (std::size_t i = 0; i < text.size(); ++i) {
    const internal::Decoded d = internal::DecodeUtf8(text, i);
    EXPECT_FALSE(d.valid);
    EXPECT_EQ(d.size, 1u);
  }
}

}  // namespace
}  // namespace moravel::table::text
