// Formats: the quote list for scripts and documents.
//
// Beside the box-drawn table (print_table.h) the quotes can be written as
//   CSV       RFC 4180: a header row with the seven column titles, then one
//             record per quote; every line ends in CR LF, and a field holding
//             a comma or a double quote is enclosed in double quotes, its
//             quotes doubled.
//   JSON      an array with one object per quote, one per line, with the
//             keys "code", "name", "amount", "foreignBuy", "cashBuy",
//             "foreignSell", "cashSell", "publishDate", "publishTime"; every
//             value a string; the prices are the service's texts exactly as
//             received and "amount" is "100", unless an amount is given.
//   Markdown  a GitHub-flavoured table drawn by the engine's markdown style
//             (renderer/blueprint.h): title row, delimiter row, one row per
//             quote, every column left-aligned but marked "---" (no
//             alignment of its own), cells padded to a common width; each text
//             written by text::MarkdownText, so GitHub shows it as it is.
// No notes follow. In CSV and Markdown, control characters are shown as
// visible characters like in the table (ShowControls), so each record stays
// one line; JSON escapes them itself, and JSON and Markdown show bytes that
// are not UTF-8 as U+FFFD.
//
// Example:
//   WriteCsv(quotes, std::nullopt, out);
//   // 币种,缩写,现汇买入价,现钞买入价,现汇卖出价,现钞卖出价,发布时间\r\n
//   // 美元,USD,712.34,706.53,715.35,715.35,2025-11-04 09:30:00\r\n
#ifndef MORAVEL_APP_FORMATS_H_
#define MORAVEL_APP_FORMATS_H_

#include <optional>
#include <vector>

#include "app/decimal.h"
#include "app/quote.h"
#include "moravel/base/writer.h"

namespace moravel::app {

// Each writes `quotes` with the prices for `amount` units (unset: as sent)
// to `out`; a failing writer is not retried, and the caller asks it.
void WriteCsv(const std::vector<GetLatestData>& quotes, const std::optional<Decimal>& amount,
              table::base::Writer& out);
void WriteJson(const std::vector<GetLatestData>& quotes, const std::optional<Decimal>& amount,
               table::base::Writer& out);
void WriteMarkdown(const std::vector<GetLatestData>& quotes, const std::optional<Decimal>& amount,
                   table::base::Writer& out);

}  // namespace moravel::app

#endif  // MORAVEL_APP_FORMATS_H_
