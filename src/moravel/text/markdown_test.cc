#include "moravel/text/markdown.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace moravel::table::text {
namespace {

bool IsAsciiPunct(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

// What a GitHub table cell shows for `cell`, read as GitHub reads it: a
// backslash before ASCII punctuation shows the punctuation, "<br>" is a line
// break. Nullopt when a markup character stands unescaped, as it would then
// act (end the cell, open emphasis, a tag or an entity) instead of showing.
std::optional<std::string> ReadCell(std::string_view cell) {
  std::string shown;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    const char c = cell[i];
    if (c == '\\' && i + 1 < cell.size() && IsAsciiPunct(cell[i + 1])) {
      shown += cell[++i];
    } else if (cell.substr(i, 4) == "<br>") {
      shown += '\n';
      i += 3;
    } else if (kMarkdownMarkup.find(c) != std::string_view::npos) {
      return std::nullopt;
    } else {
      shown += c;
    }
  }
  return shown;
}

TEST(MarkdownTextTest, Cases) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  } cases[] = {
      {"header example", "a|b *c* \\ 1<2 & x\r\ny", "a\\|b \\*c\\* \\\\ 1\\<2 \\& x<br>y"},
      {"plain text and CJK stay", "美元 USD 712.34", "美元 USD 712.34"},
      {"pipe", "a|b", "a\\|b"},
      {"an escaped pipe keeps its backslash", "a\\|b", "a\\\\\\|b"},
      {"backslash at the end", "a\\", "a\\\\"},
      {"code", "`x`", "\\`x\\`"},
      {"emphasis", "*bold* _x_", "\\*bold\\* \\_x\\_"},
      {"strikethrough", "~~x~~", "\\~\\~x\\~\\~"},
      {"link", "[t](u)", "\\[t\\](u)"},
      {"image", "![i](u)", "!\\[i\\](u)"},
      {"html", "<b>x</b>", "\\<b\\>x\\</b\\>"},
      {"autolink", "<http://x>", "\\<http://x\\>"},
      {"entity", "&lt;", "\\&lt;"},
      {"math", "$x$", "\\$x\\$"},
      {"block markers mean nothing in a cell", "# - + 1. > =", "# - + 1. \\> ="},
      {"line feed", "a\nb", "a<br>b"},
      {"CR LF is one line break", "a\r\nb", "a<br>b"},
      {"lone CR shown", "a\rb", "a␍b"},
      {"tab kept", "a\tb", "a\tb"},
      {"other controls shown", std::string("a\0b\x08", 4), "a␀b␈"},
      {"an escape sequence is shown", "\x1b[31mred", "␛\\[31mred"},
      {"bad byte", "a\xff", "a\uFFFD"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MarkdownText(c.text), c.want);
    EXPECT_EQ(MarkdownText(c.text).find('\n'), std::string::npos);
  }
}

// Every markup character, alone and in company, reads back as itself.
TEST(MarkdownTextTest, EachMarkupCharacterReadsBack) {
  for (const char c : kMarkdownMarkup) {
    const std::string one(1, c);
    std::string around = "a";
    around += c;
    around += 'b';
    for (const std::string& text : {one, one + one, around, "\\" + one}) {
      SCOPED_TRACE(text);
      EXPECT_EQ(ReadCell(MarkdownText(text)), text);
    }
  }
}

// Seeded random texts of printable ASCII, CJK and line feeds: the cell reads
// back as the text, so nothing was lost and nothing takes on a meaning.
TEST(MarkdownTextTest, RandomTextsReadBack) {
  const unsigned seed = 20251104;
  std::mt19937 rng(seed);
  const std::string pieces[] = {"币", "😀", "\n", " ", "\t"};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      const unsigned r = rng() % 100;
      if (r < 90) {
        text += static_cast<char>(' ' + rng() % 95);
      } else {
        text += pieces[rng() % std::size(pieces)];
      }
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
    EXPECT_EQ(ReadCell(MarkdownText(text)), text);
  }
}

TEST(MarkdownParagraphTest, Cases) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  } cases[] = {
      {"header example", "  1. - x ", "1\\. - x"},
      {"plain", "Quotes at 09:30", "Quotes at 09:30"},
      {"heading", "# x", "\\# x"},
      {"quote", "> x", "\\> x"},
      {"list", "- x", "\\- x"},
      {"plus list", "+ x", "\\+ x"},
      {"setext line", "===", "\\==="},
      {"numbered with a parenthesis", "12) x", "12\\) x"},
      {"a number alone stays", "2025", "2025"},
      {"ten digits open no list", "1234567890. x", "1234567890. x"},
      {"four leading spaces make no code", "    code", "code"},
      {"inline markup as in a cell", "*a* | b\nc", "\\*a\\* \\| b<br>c"},
      {"white space only", " \n ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MarkdownParagraph(c.text), c.want);
  }
}

}  // namespace
}  // namespace moravel::table::text
