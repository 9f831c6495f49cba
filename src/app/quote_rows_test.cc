/*
 * Checks currency selection and cell building on small quote lists made in memory, with no server
 * involved. The selection cases share one list and name the expected quotes by index; the cell
 * test puts one quote through both the unscaled and the scaled path.
 */
#include "app/quote_rows.h"

#include <gtest/gtest.h>

namespace moravel::app {
namespace {

GetLatestData Quote(std::string ch_name, std::string en_name) {
  return {.CurrencyCHName = std::move(ch_name), .CurrencyENName = std::move(en_name)};
}

TEST(SelectCurrenciesTest, ByCodeOrNameInTheListsOrder) {
  // USD appears twice, and the JPY texts carry stray spaces, so one list serves the duplicate and
  // the trimming cases.
  const std::vector<GetLatestData> quotes = {Quote("美元", "USD"), Quote(" 日元", "JPY "),
                                             Quote("欧元", "EUR"), Quote("美元", "USD")};
  const struct {
    const char* name;
    std::vector<std::string> wanted;
    std::vector<std::size_t> taken;  // indexes into `quotes`
    std::vector<std::string> unknown;
  } cases[] = {
      {"the list's order, every quote an entry names", {"eur", "USD"}, {2, 0, 3}, {}},
      {"spaces around the service's texts are ignored", {"日元", "jpy"}, {1}, {}},
      {"only ASCII letters fold", {"ＵＳＤ", "Usd"}, {0, 3}, {"ＵＳＤ"}},
      {"unknown entries in order", {"XYZ", "EUR", "美"}, {2}, {"XYZ", "美"}},
      {"no match at all", {"GBP"}, {}, {"GBP"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Selection s = SelectCurrencies(quotes, c.wanted);
    std::vector<GetLatestData> want;
    // Quotes are compared whole, so the copies must keep their original spaces, as in "JPY ".
    for (std::size_t i : c.taken) want.push_back(quotes[i]);
    EXPECT_EQ(s.quotes, want);
    EXPECT_EQ(s.unknown, c.unknown);
  }
}

TEST(QuoteCellsTest, ColumnOrderAndTheUnitsNote) {
  const GetLatestData q = {.CurrencyCHName = "美元",
                           .CurrencyENName = "USD",
                           .ForeignBuy = "712.34",
                           .ForeignSell = "715.35",
                           .CashBuy = " 706.53",
                           .CashSell = "--",
                           .PublishDate = "2025-11-04",
                           .PublishTime = "09:30:00"};
  using Row = std::array<std::string, kColumns>;
  EXPECT_EQ(QuoteCells(q, std::nullopt),
            (Row{"美元", "USD", "712.34", " 706.53", "715.35", "--", "2025-11-04 09:30:00"}));
  // Sent prices are for 100 units, so for 1 unit 712.34 becomes 7.1234. The space before 706.53
  // goes only when the price is scaled, and "--" stays.
  EXPECT_EQ(QuoteCells(q, ParseDecimal("1")),
            (Row{"美元", "USD", "7.1234", "7.0653", "7.1535", "--", "2025-11-04 09:30:00"}));
  // The note shows the amount in plain form: 000.50 loses its outer zeros and reads 0.5.
  EXPECT_EQ(NoteLines(ParseDecimal("000.50")),
            "备注：\n1. 单位：人民币/0.5外币。\n"
            "2. 本牌价展示的汇率仅供参考，成交价以各地分行实际交易汇率为准。\n");
}

}  // namespace
}  // namespace moravel::app
