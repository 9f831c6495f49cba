#include "app/fit.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "moravel/text/width.h"

namespace moravel::app {
namespace {

Cells Titles() {
  Cells titles;
  std::copy(kTitles.begin(), kTitles.end(), titles.begin());
  return titles;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::string WithoutSpaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

// Checks the promises of FitColumns for one table at every width from 1 to
// one past its natural width:
//   - nothing is fitted when the table is not wider than the width;
//   - otherwise the columns fill the width exactly, or stay at the narrowest
//     width, the same for every narrower width;
//   - every line of every text fits its column's room;
//   - codes and prices are untouched, and a broken text loses nothing but
//     the spaces it broke at.
void CheckEveryWidth(const std::vector<Cells>& rows, int rule_width) {
  const Cells titles = Titles();
  std::array<int, kColumns> natural{};
  for (std::size_t c = 0; c < kColumns; ++c) {
    natural[c] = table::text::Width(titles[c]);
    for (const Cells& row : rows) natural[c] = std::max(natural[c], table::text::Width(row[c]));
  }
  const int natural_width = std::accumulate(natural.begin(), natural.end(), 0) +
                            kColumns * 2 * kCellPadding + (kColumns + 1) * rule_width;
  int narrowest = 0;
  for (int width = natural_width + 1; width >= 1; --width) {
    SCOPED_TRACE("width " + std::to_string(width));
    const std::optional<Fitted> f = FitColumns(titles, rows, width, rule_width);
    if (width >= natural_width) {
      EXPECT_FALSE(f);
      continue;
    }
    ASSERT_TRUE(f);
    const int drawn =
        std::accumulate(f->widths.begin(), f->widths.end(), 0) + (kColumns + 1) * rule_width;
    if (drawn > width) {
      if (narrowest == 0) narrowest = drawn;
      ASSERT_EQ(drawn, narrowest);
    } else {
      ASSERT_EQ(narrowest, 0) << "wider again below the narrowest";
      ASSERT_EQ(drawn, width);
    }
    const auto check = [&](const std::string& before, const std::string& after, std::size_t c) {
      std::string joined;
      for (const std::string& line : Lines(after)) {
        EXPECT_LE(table::text::Width(line), f->widths[c] - 2 * kCellPadding) << line;
        joined += line;
      }
      EXPECT_EQ(WithoutSpaces(joined), WithoutSpaces(before));
    };
    for (std::size_t c = 0; c < kColumns; ++c) {
      check(titles[c], f->titles[c], c);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        if (c >= 1 && c <= kLastPriceColumn) {
          EXPECT_EQ(f->rows[r][c], rows[r][c]);
        } else {
          check(rows[r][c], f->rows[r][c], c);
        }
      }
    }
  }
}

TEST(FitColumnsTest, EveryWidthKeepsThePromises) {
  const struct {
    const char* name;
    std::vector<Cells> rows;
    int rule_width;
  } cases[] = {
      {"quotes",
       {{"美元", "USD", "712.34", "706.53", "715.35", "715.35", "2025-11-04 09:30:00"},
        {"哈萨克斯坦坚戈", "KZT", "1.3420", "1.2980", "1.3530", "1.4010", "2025-11-04 09:30:00"}},
       1},
      {"no quotes: only the titles", {}, 1},
      {"rules two columns wide",
       {{"日元", "JPY", "4.6395", "4.4955", "4.6735", "4.6735", "2025-11-04 09:30:00"}},
       2},
      {"combining marks, emoji, a long price and an odd time",
       {{"e\u0301te\u0301 🇨🇳", "ÉTÉ", "123456789.0123", "", "--", "0", "2025-11-04  09:30"}},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckEveryWidth(c.rows, c.rule_width);
  }
}

}  // namespace
}  // namespace moravel::app
