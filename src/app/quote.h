// Quote records: the reply of the bank's quote API.
//
// Every price and date stays the text the service sent; nothing is converted
// to a number. Fields keep the order of the reply's declaration.
#ifndef MORAVEL_APP_QUOTE_H_
#define MORAVEL_APP_QUOTE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace moravel::app {

// One currency quote (JSON keys in lowerCamelCase, e.g. "currencyCHName").
struct GetLatestData {
  std::string CurrencyType{};
  std::string CurrencyCHName{};  // Chinese name of the currency
  std::string CurrencyENName{};  // abbreviation, e.g. "USD"
  std::string Reference{};
  std::string ForeignBuy{};   // buying price for foreign exchange
  std::string ForeignSell{};  // selling price for foreign exchange
  std::string CashBuy{};      // buying price for cash
  std::string CashSell{};     // selling price for cash
  std::string PublishDate{};
  std::string PublishTime{};

  friend bool operator==(const GetLatestData&, const GetLatestData&) = default;
};

// The reply envelope (JSON keys "code", "message", "data").
struct GetLatestBody {
  std::int64_t Code = 0;  // 0 means success
  std::string Message{};
  std::vector<GetLatestData> Data{};
};

}  // namespace moravel::app

#endif  // MORAVEL_APP_QUOTE_H_
