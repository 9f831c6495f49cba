#include "app/formats.h"

#include <gtest/gtest.h>

#include <string>

#include "moravel/base/writer.h"

namespace moravel::app {
namespace {

// A quote whose texts hold what each format must escape: separators, quotes,
// a line break, an escape sequence and a byte that is not UTF-8.
GetLatestData HostileQuote() {
  return {.CurrencyCHName = "美元,\"新\"",
          .CurrencyENName = "U|S\\D",
          .ForeignBuy = "712.34",
          .ForeignSell = "715.35\x1b[31m",
          .CashBuy = "706.53\r\n",
          .CashSell = "--",
          .PublishDate = "2025-11-04",
          .PublishTime = "09:30:00\xff"};
}

template <typename Write>
std::string Written(Write write, const std::optional<Decimal>& amount) {
  std::string out;
  table::base::StringWriter sink(out);
  write({HostileQuote()}, amount, sink);
  return out;
}

TEST(FormatsTest, EachFormatEscapesWhatItMust) {
  EXPECT_EQ(
      Written(WriteCsv, std::nullopt),
      "币种,缩写,现汇买入价,现钞买入价,现汇卖出价,现钞卖出价,发布时间\r\n"
      "\"美元,\"\"新\"\"\",U|S\\D,712.34,706.53␍␊,715.35␛[31m,--,2025-11-04 09:30:00\xff\r\n");
  // Markup is escaped with a backslash, the backslash too; the controls the
  // rows show stay visible and a byte that is not UTF-8 shows as U+FFFD.
  EXPECT_EQ(Written(WriteMarkdown, std::nullopt),
            "| 币种      | 缩写    | 现汇买入价 | 现钞买入价 | 现汇卖出价   | 现钞卖出价 | "
            "发布时间             |\n"
            "|-----------|---------|------------|------------|--------------|------------|------"
            "----------------|\n"
            "| 美元,\"新\" | U\\|S\\\\D | 712.34     | 706.53␍␊   | 715.35␛\\[31m | --         "
            "| 2025-11-04 09:30:00\uFFFD |\n");
  // JSON escapes the controls itself and replaces the byte that is not
  // UTF-8; a price that is no number stays as sent under an amount.
  EXPECT_EQ(Written(WriteJson, ParseDecimal("1")),
            "[\n"
            R"(  {"code":"U|S\\D","name":"美元,\"新\"","amount":"1","foreignBuy":"7.1234",)"
            R"("cashBuy":"706.53\r\n","foreignSell":"715.35\u001b[31m","cashSell":"--",)"
            "\"publishDate\":\"2025-11-04\",\"publishTime\":\"09:30:00\xef\xbf\xbd\"}\n"
            "]\n");
}

TEST(FormatsTest, AnEmptyListKeepsEachFormatValid) {
  std::string csv, json, markdown;
  table::base::StringWriter csv_sink(csv), json_sink(json), markdown_sink(markdown);
  WriteCsv({}, std::nullopt, csv_sink);
  WriteJson({}, std::nullopt, json_sink);
  WriteMarkdown({}, std::nullopt, markdown_sink);
  EXPECT_EQ(csv, "币种,缩写,现汇买入价,现钞买入价,现汇卖出价,现钞卖出价,发布时间\r\n");
  EXPECT_EQ(json, "[]\n");
  EXPECT_EQ(markdown,
            "| 币种 | 缩写 | 现汇买入价 | 现钞买入价 | 现汇卖出价 | 现钞卖出价 | 发布时间 |\n"
            "|------|------|------------|------------|------------|------------|----------|\n");
}

}  // namespace
}  // namespace moravel::app
