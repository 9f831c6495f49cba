#include "moravel/internal/width_memo.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "moravel/cell_row.h"

namespace moravel::table::internal {
namespace {

// A memo answers what measuring answers, whatever it holds: more texts than
// it has slots, texts alike but in the middle (the hash reads only the ends),
// texts of every size around its limit, and texts that are not plain.
TEST(WidthMemoTest, AnswersAsMeasuringDoes) {
  std::vector<std::string> texts = {"美元", "美元 ", "\xE3\x80\x80美",      "美\t元", "\xFF美", "é",
                                    "USD",  "",      "日本語日本語日本語日"};
  const std::vector<std::string> pieces = {"美",   "元",       "é",           "a",
                                           "🙂", "\xCC\x81", "\xE3\x80\x80"};
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    const std::size_t n = rng() % 12;
    for (std::size_t k = 0; k < n; ++k) text += pieces[rng() % pieces.size()];
    texts.push_back(text);
  }
  // 24 and 25 bytes, the same first and last eight bytes, another middle.
  texts.push_back(
      "美美美"
      "元美元美元美"
      "美美美");
  texts.push_back(
      "美美美"
      "美元美元美元"
      "美美美");
  texts.push_back(
      "美美美"
      "美元美元美元"
      "美美美"
      "a");
  WidthMemo memo;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& text : texts) {
      ASSERT_EQ(memo.PlainWidth(text), CellRow::PlainWidth(text)) << text;
    }
    std::shuffle(texts.begin(), texts.end(), rng);
  }
}

}  // namespace
}  // namespace moravel::table::internal
