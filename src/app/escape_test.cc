#include "app/escape.h"

#include <gtest/gtest.h>

namespace moravel::app {
namespace {

TEST(QuoteTextTest, EscapesQuotesControlsAndUnprintables) {
  const struct {
    std::string_view in;
    std::string_view want;
    // clang-format off
  } cases[] = {
      {"", R"("")"},
      {"yes", R"("yes")"},
      {"a\\b\"c", R"("a\\b\"c")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string_view("\x00\x1f\x7f", 3), R"("\x00\x1f\x7f")"},
      {"\x1b]0;PWNED\a\x1b[31m", R"("\x1b]0;PWNED\a\x1b[31m")"},
      {"是", R"("是")"},
      {"\xc2\x85\xc2\x9b", R"("\u0085\u009b")"},  // C1 controls
      {"\xc2\xa0", R"("\u00a0")"},                // no-break space is not printable
      {"\xe2\x80\xa8", R"("\u2028")"},            // line separator
      {"\xf3\xa0\x80\x81", R"("\U000e0001")"},    // language tag (format)
      {"\xff\xc3 \x9b", R"("\xff\xc3 \x9b")"},    // invalid bytes one by one
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},      // encoded surrogate
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(QuoteText(c.in), c.want);
  }
}

TEST(EscapeControlsTest, SpellsControlsAndKeepsTheRest) {
  const struct {
    std::string_view in;
    std::string_view want;
    // clang-format off
  } cases[] = {
      {"", ""},
      {"plain \"text\" \\ 是 \xc2\xa0", "plain \"text\" \\ 是 \xc2\xa0"},
      {"a\r\nb\tc", R"(a\r\nb\tc)"},
      {std::string_view("\x00\x1b[31m\x7f", 7), R"(\x00\x1b[31m\x7f)"},
      {"\xc2\x80\xc2\x9f", R"(\u0080\u009f)"},
      // Invalid UTF-8: bytes an 8-bit terminal takes for C1 controls are
      // escaped, others are kept.
      {"\x9b"
       "31m\x80\xa0\xff\xc3",
       "\\x9b31m\\x80\xa0\xff\xc3"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(EscapeControls(c.in), c.want);
  }
}

TEST(ShowControlsTest, ReplacesControlsByVisibleCharacters) {
  const struct {
    std::string_view in;
    std::string_view want;
    // clang-format off
  } cases[] = {
      {"USD 712.34 是", "USD 712.34 是"},
      {std::string_view("\x00\x1f", 2), "\u2400\u241f"},
      {"\x1b]0;title\a", "\u241b]0;title\u2407"},
      {"USD\x1b[", "USD\u241b["},
      {"a\tb\r\n", "a\u2409b\u240d\u240a"},
      {"\x7f", "\u2421"},
      {"\xc2\x85\xc2\x9b"
       "x\x9b",
       "\ufffd\ufffdx\ufffd"},
      {"\xa0\xff", "\xa0\xff"},  // other invalid bytes are kept
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ShowControls(c.in), c.want);
  }
}

}  // namespace
}  // namespace moravel::app
