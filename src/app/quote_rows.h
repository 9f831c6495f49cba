// Quote rows: what each output format shows of a quote list.
//
// The seven column titles, the cells of one quote in column order (the cash
// buying price before the foreign-exchange selling price), the selection of
// quotes by -currency, and the note lines that follow the table.
//
// Example:
//   Selection s = SelectCurrencies(quotes, {"jpy", "美元", "XYZ"});
//   // s.quotes: the JPY quote, then the USD quote; s.unknown == {"XYZ"}
//   QuoteCells(s.quotes[0], *ParseDecimal("1"))[2]  // "0.046395" (per unit)
#ifndef MORAVEL_APP_QUOTE_ROWS_H_
#define MORAVEL_APP_QUOTE_ROWS_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/decimal.h"
#include "app/quote.h"

namespace moravel::app {

inline constexpr int kColumns = 7;

// The column titles, in column order.
inline constexpr std::array<std::string_view, kColumns> kTitles = {
    "币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价", "现钞卖出价", "发布时间"};

// The columns of kTitles that hold prices.
inline constexpr int kFirstPriceColumn = 2;
inline constexpr int kLastPriceColumn = 5;

// The cells of `quote` in column order, the texts as sent; with `amount` the
// four prices are for that many units (ScalePrice). The last cell is the
// publish date, one space and the publish time.
std::array<std::string, kColumns> QuoteCells(const GetLatestData& quote,
                                             const std::optional<Decimal>& amount);

// QuoteCells of every quote with control characters shown (ShowControls),
// as the table, CSV and Markdown show them.
std::vector<std::array<std::string, kColumns>> ShownRows(const std::vector<GetLatestData>& quotes,
                                                         const std::optional<Decimal>& amount);

// The note lines that follow the table, each ending in a line feed. The
// units line names `amount`, 100 when unset.
std::string NoteLines(const std::optional<Decimal>& amount);

struct Selection {
  std::vector<GetLatestData> quotes{};
  std::vector<std::string> unknown{};  // the entries no quote matched, in order
};

// The quotes whose code or Chinese name equals an entry of `wanted`, in the
// order of the entries and, for one entry, of the list; ASCII letters match
// in either case, and spaces at both ends of a quote's texts are ignored.
// Each quote is taken once, at the first entry that names it; an entry that
// matches no quote is listed in `unknown`, one that only matches quotes
// already taken is not.
Selection SelectCurrencies(const std::vector<GetLatestData>& quotes,
                           const std::vector<std::string>& wanted);

}  // namespace moravel::app

#endif  // MORAVEL_APP_QUOTE_ROWS_H_
