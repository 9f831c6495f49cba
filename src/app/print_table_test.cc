// Runs `moravel-testbed` against a local HTTPS server and compares the
// printed quote table and its notes byte for byte.
#include "app/print_table.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace
}  // namespace moravel::app
