// Runs `moravel-testbed` against a local HTTPS server and compares the
// printed quote table and its notes byte for byte; sweeps PrintTable over
// every width for the promises of the fitted table.
#include "app/print_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/quote_rows.h"
#include "app/reply.h"
#include "app/testing/https_server.h"
#include "app/testing/subprocess.h"
#include "moravel/text/width.h"

namespace moravel::app {
namespace {

using testing::HttpsServer;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;

std::string Testbed() { return testing::ProgramPath("moravel-testbed"); }

constexpr char kNotes[] =
    "备注：\n"
    "1. 单位：人民币/100外币。\n"
    "2. 本牌价展示的汇率仅供参考，成交价以各地分行实际交易汇率为准。\n";

// A quote published at 2025-11-04 09:30:00; the prices come in the record's
// field order, which is not the order of the table's columns.
GetLatestData Quote(std::string ch_name, std::string en_name, std::string foreign_buy,
                    std::string foreign_sell, std::string cash_buy, std::string cash_sell) {
  return {.CurrencyCHName = std::move(ch_name),
          .CurrencyENName = std::move(en_name),
          .ForeignBuy = std::move(foreign_buy),
          .ForeignSell = std::move(foreign_sell),
          .CashBuy = std::move(cash_buy),
          .CashSell = std::move(cash_sell),
          .PublishDate = "2025-11-04",
          .PublishTime = "09:30:00"};
}

// A server script with one successful reply carrying `quotes`.
std::string ReplyScript(const std::vector<GetLatestData>& quotes) {
  nlohmann::json data = nlohmann::json::array();
  for (const GetLatestData& q : quotes) {
    data.push_back({{"currencyType", q.CurrencyType},
                    {"currencyCHName", q.CurrencyCHName},
                    {"currencyENName", q.CurrencyENName},
                    {"reference", q.Reference},
                    {"foreignBuy", q.ForeignBuy},
                    {"foreignSell", q.ForeignSell},
                    {"cashBuy", q.CashBuy},
                    {"cashSell", q.CashSell},
                    {"publishDate", q.PublishDate},
                    {"publishTime", q.PublishTime}});
  }
  const nlohmann::json body = {{"code", 0}, {"message", "success"}, {"data", data}};
  return nlohmann::json::array({{{"body", body.dump()}}}).dump();
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(PrintTableTest, TestbedPrintsTheTableAndNotes) {
  const struct {
    const char* name;
    std::vector<GetLatestData> quotes;
    int width;  // display width of every table line
    std::vector<std::string> table;
    // clang-format off
  } cases[] = {
      // One literal per output line, unbroken, keeps the goldens readable.
      // clang-format off
      {"one quote",
       {Quote("美元", "USD", "712.34", "715.35", "706.53", "715.35")},
       89,
       {
           "+------+------+------------+------------+------------+------------+---------------------+",
           "| 币种 | 缩写 | 现汇买入价 | 现钞买入价 | 现汇卖出价 | 现钞卖出价 |      发布时间       |",
           "+------+------+------------+------------+------------+------------+---------------------+",
           "| 美元 | USD  | 712.34     | 706.53     | 715.35     | 715.35     | 2025-11-04 09:30:00 |",
           "+------+------+------------+------------+------------+------------+---------------------+",
       }},
      {"empty list: no separator under the titles",
       {},
       78,
       {
           "+------+------+------------+------------+------------+------------+----------+",
           "| 币种 | 缩写 | 现汇买入价 | 现钞买入价 | 现汇卖出价 | 现钞卖出价 | 发布时间 |",
           "+------+------+------------+------------+------------+------------+----------+",
       }},
      {"several quotes, a long wide name widens its column",
       {Quote("美元", "USD", "712.34", "715.35", "706.53", "717.01"),
        Quote("哈萨克斯坦坚戈", "KZT", "1.3561", "1.3671", "1.2570", "1.4033"),
        Quote("日元", "JPY", "4.6395", "4.6735", "4.4955", "4.6736")},
       99,
       {
           "+----------------+------+------------+------------+------------+------------+---------------------+",
           "|      币种      | 缩写 | 现汇买入价 | 现钞买入价 | 现汇卖出价 | 现钞卖出价 |      发布时间       |",
           "+----------------+------+------------+------------+------------+------------+---------------------+",
           "| 美元           | USD  | 712.34     | 706.53     | 715.35     | 717.01     | 2025-11-04 09:30:00 |",
           "| 哈萨克斯坦坚戈 | KZT  | 1.3561     | 1.2570     | 1.3671     | 1.4033     | 2025-11-04 09:30:00 |",
           "| 日元           | JPY  | 4.6395     | 4.4955     | 4.6735     | 4.6736     | 2025-11-04 09:30:00 |",
           "+----------------+------+------------+------------+------------+------------+---------------------+",
       }},
      {"leading and trailing spaces are kept",
       {Quote("  美元 ", " USD", "712.34", "715.35", "706.53", "715.35")},
       92,
       {
           "+---------+------+------------+------------+------------+------------+---------------------+",
           "|  币种   | 缩写 | 现汇买入价 | 现钞买入价 | 现汇卖出价 | 现钞卖出价 |      发布时间       |",
           "+---------+------+------------+------------+------------+------------+---------------------+",
           "|   美元  |  USD | 712.34     | 706.53     | 715.35     | 715.35     | 2025-11-04 09:30:00 |",
           "+---------+------+------------+------------+------------+------------+---------------------+",
       }},
      {"line breaks and tabs are shown and the row stays one line",
       {Quote("美元\r\n(美国)", "USD", "712.34\t(est)", "715.35", "706.53", "715.35")},
       99,
       {
           "+--------------+------+--------------+------------+------------+------------+---------------------+",
           "|     币种     | 缩写 |  现汇买入价  | 现钞买入价 | 现汇卖出价 | 现钞卖出价 |      发布时间       |",
           "+--------------+------+--------------+------------+------------+------------+---------------------+",
           "| 美元␍␊(美国) | USD  | 712.34␉(est) | 706.53     | 715.35     | 715.35     | 2025-11-04 09:30:00 |",
           "+--------------+------+--------------+------------+------------+------------+---------------------+",
       }},
      {"escape sequences, DEL and C1 controls are shown, not obeyed",
       {Quote("美元", "USD\x1b[", "712.34", "715.35", "706.53", "715.35"),
        Quote("日元\x1b]0;title\a", "\x1b[31mJPY\x1b[0m", "4.6395\x7f", "4.6736\xc2\x9b",
              "4.4955\xc2\x85", "4.6735")},
       107,
       {
           "+----------------+--------------+------------+------------+------------+------------+---------------------+",
           "|      币种      |     缩写     | 现汇买入价 | 现钞买入价 | 现汇卖出价 | 现钞卖出价 |      发布时间       |",
           "+----------------+--------------+------------+------------+------------+------------+---------------------+",
           "| 美元           | USD␛[        | 712.34     | 706.53     | 715.35     | 715.35     | 2025-11-04 09:30:00 |",
           "| 日元␛]0;title␇ | ␛[31mJPY␛[0m | 4.6395␡    | 4.4955\ufffd    | 4.6736\ufffd    | 4.6735     | 2025-11-04 09:30:00 |",
           "+----------------+--------------+------------+------------+------------+------------+---------------------+",
       }},
      // clang-format on
  };
  // clang-format on
  testing::TempDir dir;
  const std::string roots = dir.WriteFile("roots.pem", testing::TestRootsPEM());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& line : c.table) EXPECT_EQ(table::text::Width(line), c.width) << line;

    HttpsServer server({.script = ReplyScript(c.quotes)});
    ASSERT_TRUE(server.ok());
    // Fixed East Asian mode and tab width, so that neither the locale nor the
    // working directory changes the widths.
    const ProcessOptions options{
        .set_env = {"MORAVEL_TEST_URL=" + server.Url(), "MORAVEL_TEST_ROOTS=" + roots,
                    "RUNEWIDTH_EASTASIAN=0", "TABWIDTH=4"},
        .unset_env = {"MORAVEL_TEST_ORIGIN", "http_proxy", "https_proxy", "HTTPS_PROXY",
                      "all_proxy", "ALL_PROXY"}};
    ProcessResult r = RunProcess({Testbed()}, options);
    EXPECT_EQ(r.out, JoinLines(c.table) + kNotes);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

// ---- The fitted table, drawn in-process at every width. ----

// The twenty quotes of the recorded reply.
std::vector<GetLatestData> RecordedQuotes() {
  DecodeResult r = DecodeGetLatestBody(testing::ReadFile(testing::TestdataPath("quotes.json")));
  EXPECT_FALSE(r.error);
  return std::move(r.body.Data);
}

std::string Print(const std::vector<GetLatestData>& quotes, int width) {
  std::string out;
  table::base::StringWriter sink(out);
  PrintTable(quotes, {.width = width}, sink);
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A drawing split into the table's lines and the notes' lines.
struct Drawing {
  std::vector<std::string> table;
  std::vector<std::string> notes;
};

Drawing Split(const std::string& out) {
  Drawing d;
  for (const std::string& line : SplitLines(out)) {
    if (line.starts_with("备注：") || !d.notes.empty()) {
      d.notes.push_back(line);
    } else {
      d.table.push_back(line);
    }
  }
  return d;
}

std::string WithoutSpaces(std::string_view text) {
  std::string out(text);
  std::erase(out, ' ');
  return out;
}

std::string_view Trimmed(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  return text;
}

// Per column, the pieces of text the table lines show from top to bottom,
// trimmed, empty ones left out: the titles' pieces, then the rows'.
// Note: reads the ASCII style, whose column rule is "|".
std::array<std::vector<std::string>, kColumns> Pieces(const std::vector<std::string>& lines) {
  std::array<std::vector<std::string>, kColumns> pieces;
  for (const std::string& line : lines) {
    if (!line.starts_with('|')) continue;
    std::size_t c = 0;
    for (std::size_t start = 1, bar; (bar = line.find('|', start)) != std::string::npos;
         start = bar + 1, ++c) {
      EXPECT_LT(c, kColumns) << line;
      if (c >= kColumns) break;
      std::string_view piece = Trimmed(std::string_view(line).substr(start, bar - start));
      if (!piece.empty()) pieces[c].emplace_back(piece);
    }
  }
  return pieces;
}

// Checks the promises of the fitted table for `quotes` at every width from
// 1 to one past the natural width:
//   - a table no wider than the width is drawn as without one;
//   - otherwise every table line is the width wide, or all are as wide as
//     the narrowest table, the same for every narrower width;
//   - the notes keep to the width, or to the narrowest table's;
//   - codes and prices stand whole, one per row, in order;
//   - a wrapped text loses nothing but the spaces it broke at.
void CheckEveryWidth(const std::vector<GetLatestData>& quotes) {
  const std::string unfitted = Print(quotes, 0);
  const int natural = table::text::Width(SplitLines(unfitted).front());
  std::array<std::string, kColumns> texts;  // per column, the titles and then the rows
  std::array<std::vector<std::string>, kColumns> whole;
  for (std::size_t c = 0; c < kColumns; ++c) texts[c] = WithoutSpaces(kTitles[c]);
  for (const auto& row : ShownRows(quotes, std::nullopt)) {
    for (std::size_t c = 0; c < kColumns; ++c) {
      texts[c] += WithoutSpaces(row[c]);
      if (c >= 1 && c <= kLastPriceColumn && !row[c].empty()) whole[c].push_back(row[c]);
    }
  }
  int narrowest = 0;
  for (int width = natural + 1; width >= 1; --width) {
    SCOPED_TRACE("width " + std::to_string(width));
    const std::string out = Print(quotes, width);
    if (width >= natural) {
      EXPECT_EQ(out, unfitted);
      continue;
    }
    const Drawing d = Split(out);
    ASSERT_FALSE(d.table.empty());
    const int drawn = table::text::Width(d.table.front());
    for (const std::string& line : d.table) ASSERT_EQ(table::text::Width(line), drawn) << line;
    if (drawn > width) {
      if (narrowest == 0) narrowest = drawn;
      ASSERT_EQ(drawn, narrowest) << "the narrowest table changed";
    } else {
      ASSERT_EQ(narrowest, 0) << "wider again below the narrowest";
      ASSERT_EQ(drawn, width);
    }
    for (const std::string& line : d.notes) {
      EXPECT_LE(table::text::Width(line), std::max(width, drawn)) << line;
    }
    std::string notes;
    for (const std::string& line : d.notes) notes += WithoutSpaces(line);
    std::string sent_notes = WithoutSpaces(NoteLines(std::nullopt));
    std::erase(sent_notes, '\n');
    EXPECT_EQ(notes, sent_notes);
    const std::array<std::vector<std::string>, kColumns> pieces = Pieces(d.table);
    for (std::size_t c = 0; c < kColumns; ++c) {
      SCOPED_TRACE("column " + std::to_string(c));
      std::string joined;
      for (const std::string& piece : pieces[c]) joined += WithoutSpaces(piece);
      EXPECT_EQ(joined, texts[c]);
      if (c < 1 || c > kLastPriceColumn) continue;
      // The title's pieces come first.
      const std::vector<std::string> shown(
          pieces[c].end() -
              static_cast<std::ptrdiff_t>(std::min(whole[c].size(), pieces[c].size())),
          pieces[c].end());
      EXPECT_EQ(shown, whole[c]);
    }
  }
}

TEST(PrintTableTest, EveryWidthKeepsThePromises) {
  GetLatestData odd = Quote("e\u0301te\u0301 🇨🇳", "ÉTÉ", "123456789.0123", "", "--", "0");
  odd.PublishDate = "2025-11-04 ";
  odd.PublishTime = "09:30";
  const struct {
    const char* name;
    std::vector<GetLatestData> quotes;
  } cases[] = {
      {"the recorded reply", RecordedQuotes()},
      {"no quotes: only the titles", {}},
      {"combining marks, emoji, a long price and an odd time",
       {Quote("哈萨克斯坦坚戈", "KZT", "1.3420", "1.3530", "1.2980", "1.4010"), odd}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CheckEveryWidth(c.quotes);
  }
}

// The recorded reply's table lines at widths 59 to 99 (its natural width) as
// the quote tool drew them with its own fitter, which wrapped the titles
// first and then split the rest between the names and the publish time for
// the fewest lines. The engine's table must draw no more, and break the
// publish time only at its space and after its hyphens.
// Disabled: the engine's width budget shares the room in proportion to each
// column's natural width, titles included, and breaks a publish time wider
// than its column between characters, so it draws more lines at most of
// these widths (85 for 66 at 61, 45 for 25 at 82 to 96).
constexpr int kFirstBaselineWidth = 59;
constexpr int kBaselineLines[] = {
    81, 81, 66, 66, 49, 49, 46, 46, 45, 45, 45, 45, 45, 43, 43, 37, 37, 28, 28, 26, 26,  // 59-79
    26, 26, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 25, 24,      // 80-99
};
static_assert(std::size(kBaselineLines) == 99 - kFirstBaselineWidth + 1);

TEST(PrintTableTest, NoMoreLinesThanTheToolsOwnFitter) {
  const std::vector<GetLatestData> quotes = RecordedQuotes();
  // The publish time's runs between the places it may break, trimmed.
  const std::vector<std::string> parts = {"2025-", "11-", "04 ", "09:30:00"};
  std::vector<std::string> whole_runs;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string run;
    for (std::size_t j = i; j < parts.size(); ++j) {
      run += parts[j];
      whole_runs.emplace_back(Trimmed(run));
    }
  }
  int width = kFirstBaselineWidth;
  for (const int baseline : kBaselineLines) {
    SCOPED_TRACE("width " + std::to_string(width));
    const Drawing d = Split(Print(quotes, width));
    EXPECT_LE(static_cast<int>(d.table.size()), baseline) << Print(quotes, width);
    const std::array<std::vector<std::string>, kColumns> pieces = Pieces(d.table);
    std::string broken;
    for (const std::string& piece : pieces[kColumns - 1]) {
      if (piece.empty() || piece[0] < '0' || piece[0] > '9') continue;  // the title's
      if (std::find(whole_runs.begin(), whole_runs.end(), piece) == whole_runs.end()) {
        broken += " \"" + piece + "\"";
      }
    }
    EXPECT_EQ(broken, "");
    ++width;
  }
}

}  // namespace
}  // namespace moravel::app
