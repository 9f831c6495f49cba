/*
 * Turns decoded quotes into the text cells, note lines and currency selections used for output.
 * Prices remain text unless an amount is given; then those that parse as numbers are scaled and
 * the others pass through. Selection compares names after trimming and ASCII case folding, and
 * copies the matching quotes, so the input list is left as it was.
 */
#include "app/quote_rows.h"

#include "app/escape.h"

namespace moravel::app {
namespace {

// Works on single bytes and ignores the locale. The bytes of a Chinese character in UTF-8 all lie
// outside A to Z, so they pass unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view TrimSpaces(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // For " 706.53" the first and last non-spaces are at 1 and 6, so the length is 6 - 1 + 1 = 6.
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Only the quote's text is trimmed; spaces in the entry count.
bool SameName(std::string_view field, std::string_view entry) {
  field = TrimSpaces(field);
  if (field.size() != entry.size()) return false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (LowerAscii(field[i]) != LowerAscii(entry[i])) return false;
  }
  return true;
}

// The price for `amount` units; spaces around the bank's figure are
// ignored, and a text that is no number (the service sends "--" or nothing
// where it has no price) stays as sent.
std::string Price(const std::string& price, const std::optional<Decimal>& amount) {
  if (!amount) return price;
  const std::string_view figure = TrimSpaces(price);
  return ParseDecimal(figure) ? ScalePrice(figure, *amount) : price;
}

}  // namespace

std::array<std::string, kColumns> QuoteCells(const GetLatestData& quote,
                                             const std::optional<Decimal>& amount) {
  return {quote.CurrencyCHName,
          quote.CurrencyENName,
          Price(quote.ForeignBuy, amount),
          Price(quote.CashBuy, amount),
          Price(quote.ForeignSell, amount),
          Price(quote.CashSell, amount),
          quote.PublishDate + " " + quote.PublishTime};
}

std::vector<std::array<std::string, kColumns>> ShownRows(const std::vector<GetLatestData>& quotes,
                                                         const std::optional<Decimal>& amount) {
  std::vector<std::array<std::string, kColumns>> rows;
  rows.reserve(quotes.size());
  for (const GetLatestData& q : quotes) {
    std::array<std::string, kColumns> cells = QuoteCells(q, amount);
    // Runs after scaling, so Price parses the text as sent and not its displayed form.
    for (std::string& cell : cells) cell = ShowControls(cell);
    rows.push_back(std::move(cells));
  }
  return rows;
}

std::string NoteLines(const std::optional<Decimal>& amount) {
  std::string notes = "备注：\n1. 单位：人民币/";
  notes += amount ? FormatDecimal(*amount, 0) : "100";
  notes += "外币。\n2. 本牌价展示的汇率仅供参考，成交价以各地分行实际交易汇率为准。\n";
  return notes;
}

Selection SelectCurrencies(const std::vector<GetLatestData>& quotes,
                           const std::vector<std::string>& wanted) {
  Selection selection;
  // Marks positions, not names, so two quotes with the same code are both kept.
  std::vector<bool> taken(quotes.size(), false);
  for (const std::string& entry : wanted) {
    bool matched = false;
    for (std::size_t i = 0; i < quotes.size(); ++i) {
      if (!SameName(quotes[i].CurrencyENName, entry) &&
          !SameName(quotes[i].CurrencyCHName, entry)) {
        continue;
      }
      // Set before the taken check, so that an entry whose quotes were all taken earlier is not
      // reported as unknown.
      matched = true;
      if (taken[i]) continue;
      taken[i] = true;
      selection.quotes.push_back(quotes[i]);
    }
    if (!matched) selection.unknown.push_back(entry);
  }
  return selection;
}

}  // namespace moravel::app
