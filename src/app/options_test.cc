// Runs `moravel-testbed` with the output options against a local HTTPS
// server that serves the recorded reply (testdata/quotes.json): each option
// alone and combined, standard output on pseudo-terminals of several widths,
// and standard output that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/testing/https_server.h"
#include "app/testing/subprocess.h"
#include "moravel/text/width.h"

namespace moravel::app {
namespace {

using testing::HttpsServer;
using testing::ProcessOptions;
using testing::ProcessResult;

// Holds for the runs without -amount, where the prices are for 100 units. The -amount=1 case
// spells out its own notes because the unit line changes there.
constexpr char kNotes[] =
    "备注：\n"
    "1. 单位：人民币/100外币。\n"
    "2. 本牌价展示的汇率仅供参考，成交价以各地分行实际交易汇率为准。\n";

// Puts `end` after each line, the last one included, so the result compares directly with a whole
// output. The CSV cases pass "\r\n"; an empty list gives an empty string.
std::string JoinLines(const std::vector<std::string>& lines, const char* end = "\n") {
  std::string out;
  for (const std::string& line : lines) out += line + end;
  return out;
}

// Cuts at "\n" and drops it. A final newline adds no empty line, but blank lines in between are
// kept: "a\n\nb\n" gives "a", "", "b". A "\r" stays at the end of its line, which the CSV check
// counts on.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    // Text after the last newline still counts as a line; the step past `end` then ends the loop.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The tests share one server and one temporary directory, made before the first test and freed
// after the last, while each Run starts a new process. No test may change either in a way that
// another would notice.
class OptionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The script is a JSON array with a single object that names the body file; the whole suite's
    // requests are answered from that one entry.
    const std::string script =
        nlohmann::json::array({{{"body_file", testing::TestdataPath("quotes.json")}}}).dump();
    server_ = new HttpsServer({.script = script});
    roots_ = new testing::TempDir();
  }
  static void TearDownTestSuite() {
    delete server_;
    delete roots_;
  }

  // Runs the testbed with `args`; the reply is served by the one server.
  ProcessResult Run(std::vector<std::string> args, ProcessOptions options = {}) {
    // An ASSERT cannot be used here, as it needs a function returning void. A dead server is
    // therefore recorded as a failure and the run still goes ahead.
    EXPECT_TRUE(server_->ok());
    const std::string roots = roots_->WriteFile("roots.pem", testing::TestRootsPEM());
    // Appended, so variables given by the caller stay in the list. RUNEWIDTH_EASTASIAN=0 pins how
    // wide ambiguous characters count; without it the expected tables would depend on the locale.
    options.set_env.insert(options.set_env.end(),
                           {"MORAVEL_TEST_URL=" + server_->Url(), "MORAVEL_TEST_ROOTS=" + roots,
                            "RUNEWIDTH_EASTASIAN=0"});
    // Assigned, not appended: a list set by the caller is replaced. These names are removed so
    // that the surrounding shell cannot change what is fetched or how wide it is drawn.
    options.unset_env = {"MORAVEL_TEST_ORIGIN", "COLUMNS",   "http_proxy", "https_proxy",
                         "HTTPS_PROXY",         "all_proxy", "ALL_PROXY"};
    // The program goes first, as in argv. `args` is a copy, so the caller's list is left alone.
    args.insert(args.begin(), testing::ProgramPath("moravel-testbed"));
    return testing::RunProcess(args, options);
  }

  // The recorded quotes, as the service sent them.
  static nlohmann::json Quotes() {
    // Returns a copy of the "data" array, as the parsed document is a temporary. Its prices are
    // strings, so trailing zeros survive the comparison.
    return nlohmann::json::parse(testing::ReadFile(testing::TestdataPath("quotes.json")))["data"];
  }

  // Valid only between SetUpTestSuite and TearDownTestSuite, which own what these two pointers
  // refer to.
  static HttpsServer* server_;
  static testing::TempDir* roots_;
};

HttpsServer* OptionsTest::server_ = nullptr;
testing::TempDir* OptionsTest::roots_ = nullptr;

TEST_F(OptionsTest, EachOptionAloneAndCombined) {
  // This row and the two lines below fit only tables whose widest name has two characters: 4
  // columns and 2 of padding make the 6 dashes. A three-character name such as 韩国元 needs 8, so
  // that case writes its lines out in full.
  const std::string usd =
      "| 美元 | USD  | 712.34     | 706.53     | 715.35     | 715.35     | 2025-11-04 09:30:00 |";
  const std::string rule =
      "+------+------+------------+------------+------------+------------+---------------------+";
  const std::string titles =
      "| 币种 | 缩写 | 现汇买入价 | 现钞买入价 | 现汇卖出价 | 现钞卖出价 |      发布时间       |";
  // An entry that matches nothing is named on standard error but leaves the status at 0 as long as
  // another one matches; with no match at all it is 1. Prices are scaled exactly and keep their
  // digits: 712.34 per 100 becomes 712.34 * 2.5 / 100 = 17.80850, two decimals as sent, two for
  // the hundred and one for the amount.
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      // clang-format off
      {"currencies by code and name, in the list's order, once each",
       {"-currency", "usd,日元,XYZ,USD"},
       JoinLines({rule, titles, rule, usd,
                  "| 日元 | JPY  | 4.6395     | 4.4955     | 4.6735     | 4.6735     | 2025-11-04 09:30:00 |",
                  rule}) + kNotes,
       "moravel: no quote for currency \"XYZ\"\n", 0},
      {"no entry matches: nothing on standard output",
       {"-currency", "XYZ, 欧元元"}, "",
       "moravel: no quote for currency \"XYZ\"\nmoravel: no quote for currency \"欧元元\"\n", 1},
      {"the prices for one unit",
       {"-currency=韩国元,usd", "-amount=1"},
       JoinLines({
           "+--------+------+------------+------------+------------+------------+---------------------+",
           "|  币种  | 缩写 | 现汇买入价 | 现钞买入价 | 现汇卖出价 | 现钞卖出价 |      发布时间       |",
           "+--------+------+------------+------------+------------+------------+---------------------+",
           "| 韩国元 | KRW  | 0.004962   | 0.004790   | 0.005002   | 0.005183   | 2025-11-04 09:30:00 |",
           "| 美元   | USD  | 7.1234     | 7.0653     | 7.1535     | 7.1535     | 2025-11-04 09:30:00 |",
           "+--------+------+------------+------------+------------+------------+---------------------+"}) +
           "备注：\n1. 单位：人民币/1外币。\n2. 本牌价展示的汇率仅供参考，成交价以各地分行实际交易汇率为准。\n",
       "", 0},
      {"csv",
       {"-format", "csv", "-currency", "USD,jpy"},
       JoinLines({"币种,缩写,现汇买入价,现钞买入价,现汇卖出价,现钞卖出价,发布时间",
                  "美元,USD,712.34,706.53,715.35,715.35,2025-11-04 09:30:00",
                  "日元,JPY,4.6395,4.4955,4.6735,4.6735,2025-11-04 09:30:00"}, "\r\n"),
       "", 0},
      {"json with an amount",
       {"-format=json", "-currency=usd,krw", "-amount", "2.5"},
       JoinLines({"[",
                  R"(  {"code":"USD","name":"美元","amount":"2.5","foreignBuy":"17.80850","cashBuy":"17.66325","foreignSell":"17.88375","cashSell":"17.88375","publishDate":"2025-11-04","publishTime":"09:30:00"},)",
                  R"(  {"code":"KRW","name":"韩国元","amount":"2.5","foreignBuy":"0.0124050","cashBuy":"0.0119750","foreignSell":"0.0125050","cashSell":"0.0129575","publishDate":"2025-11-04","publishTime":"09:30:00"})",
                  "]"}),
       "", 0},
      {"markdown",
       {"-format", "markdown", "-currency", "USD"},
       JoinLines({"| 币种 | 缩写 | 现汇买入价 | 现钞买入价 | 现汇卖出价 | 现钞卖出价 | 发布时间            |",
                  "|------|------|------------|------------|------------|------------|---------------------|",
                  "| 美元 | USD  | 712.34     | 706.53     | 715.35     | 715.35     | 2025-11-04 09:30:00 |"}),
       "", 0},
      {"a style by name",
       {"-style", "heavy", "-currency", "USD"},
       JoinLines({"┏━━━━━━┳━━━━━━┳━━━━━━━━━━━━┳━━━━━━━━━━━━┳━━━━━━━━━━━━┳━━━━━━━━━━━━┳━━━━━━━━━━━━━━━━━━━━━┓",
                  "┃ 币种 ┃ 缩写 ┃ 现汇买入价 ┃ 现钞买入价 ┃ 现汇卖出价 ┃ 现钞卖出价 ┃      发布时间       ┃",
                  "┣━━━━━━╋━━━━━━╋━━━━━━━━━━━━╋━━━━━━━━━━━━╋━━━━━━━━━━━━╋━━━━━━━━━━━━╋━━━━━━━━━━━━━━━━━━━━━┫",
                  "┃ 美元 ┃ USD  ┃ 712.34     ┃ 706.53     ┃ 715.35     ┃ 715.35     ┃ 2025-11-04 09:30:00 ┃",
                  "┗━━━━━━┻━━━━━━┻━━━━━━━━━━━━┻━━━━━━━━━━━━┻━━━━━━━━━━━━┻━━━━━━━━━━━━┻━━━━━━━━━━━━━━━━━━━━━┛"}) +
           kNotes,
       "", 0},
      {"a style by number, ascii is the default",
       {"-style=1", "-currency=USD"}, JoinLines({rule, titles, rule, usd, rule}) + kNotes, "", 0},
      {"the style is for the table only",
       {"-style=heavy", "-format=csv", "-currency=USD"},
       JoinLines({"币种,缩写,现汇买入价,现钞买入价,现汇卖出价,现钞卖出价,发布时间",
                  "美元,USD,712.34,706.53,715.35,715.35,2025-11-04 09:30:00"}, "\r\n"),
       "", 0},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessResult r = Run(c.args);
    // EXPECT, so that one run shows the differences in all three results and the later cases still
    // run.
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

// Takes its expectations from the recorded reply itself, so a lost, reordered or reformatted quote
// shows up in either format.
TEST_F(OptionsTest, JsonAndCsvCarryEveryQuoteAsSent) {
  const nlohmann::json quotes = Quotes();
  ProcessResult json = Run({"-format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json got = nlohmann::json::parse(json.out);
  // Must stop on a mismatch: indexing a const JSON array past its end is undefined.
  ASSERT_EQ(got.size(), quotes.size());
  for (std::size_t i = 0; i < quotes.size(); ++i) {
    SCOPED_TRACE(quotes[i]["currencyENName"]);
    EXPECT_EQ(got[i]["code"], quotes[i]["currencyENName"]);
    EXPECT_EQ(got[i]["name"], quotes[i]["currencyCHName"]);
    EXPECT_EQ(got[i]["amount"], "100");
    for (const char* key :
         {"foreignBuy", "cashBuy", "foreignSell", "cashSell", "publishDate", "publishTime"}) {
      // Compares JSON values, so a price written as a number instead of a string fails too.
      EXPECT_EQ(got[i][key], quotes[i][key]) << key;
    }
  }

  ProcessResult csv = Run({"-format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::vector<std::string> records = SplitLines(csv.out);
  // One more than the quotes, for the record of titles; quote i is therefore records[i + 1].
  ASSERT_EQ(records.size(), quotes.size() + 1);
  for (std::size_t i = 0; i < quotes.size(); ++i) {
    const nlohmann::json& q = quotes[i];
    // The expected record is joined without quoting, which holds while no recorded text has a
    // comma, quote or line break. The closing "\r" is what SplitLines leaves of the "\r\n".
    EXPECT_EQ(
        records[i + 1],
        q["currencyCHName"].get<std::string>() + "," + q["currencyENName"].get<std::string>() +
            "," + q["foreignBuy"].get<std::string>() + "," + q["cashBuy"].get<std::string>() + "," +
            q["foreignSell"].get<std::string>() + "," + q["cashSell"].get<std::string>() + "," +
            q["publishDate"].get<std::string>() + " " + q["publishTime"].get<std::string>() + "\r");
  }
}

TEST_F(OptionsTest, TheTableFitsTheTerminal) {
  // The piped output is never fitted, so it serves as the reference for the terminal runs.
  const ProcessResult pipe = Run({});
  ASSERT_EQ(pipe.status, 0) << pipe.err;
  const int table_width = table::text::Width(SplitLines(pipe.out).front());
  // The natural width, each column with 2 of padding: 16 for the seven-character name 哈萨克斯坦坚戈, 6
  // for the codes, 4 * 12 for the prices under five-character titles, 21 for the publish time and
  // 8 rules make 99.
  ASSERT_EQ(table_width, 99);

  // The narrowest width that keeps the figures of the recorded reply whole:
  // names and titles one character wide (a wide one, two columns), the
  // publish time its widest piece between its breaks ("09:30:00"), codes
  // and prices whole, eight rules.
  constexpr int kNarrowest = (2 + 2) + (3 + 2) + 4 * (6 + 2) + (8 + 2) + 8;
  const nlohmann::json quotes = Quotes();
  const struct {
    // kNarrowest comes to 4 + 5 + 32 + 10 + 8 = 59. From 98 down to 59 the table fills the
    // terminal exactly; at 58 and 20 it stays 59 wide.
    int columns;
    int drawn;  // the width of every table line
  } cases[] = {{200, table_width},
               {99, table_width},
               {98, 98},
               {80, 80},
               {60, 60},
               {kNarrowest, kNarrowest},
               {kNarrowest - 1, kNarrowest},
               {20, kNarrowest}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    ProcessResult r = Run({}, {.terminal_columns = c.columns});
    ASSERT_EQ(r.status, 0) << r.err;
    // The terminal has room for the natural width, so the output, notes included, must equal the
    // piped one byte for byte.
    if (c.drawn == table_width) {
      EXPECT_EQ(r.out, pipe.out);
      continue;
    }
    // The notes follow the table, fitted to the wider of the terminal and
    // the table.
    const std::size_t notes = r.out.find("备注：");
    // Has to stop here, since substr throws when given npos as its start.
    ASSERT_NE(notes, std::string::npos);
    for (const std::string& line : SplitLines(r.out.substr(notes))) {
      // On 20 columns the limit is 59, the width at which the table is held.
      EXPECT_LE(table::text::Width(line), std::max(c.columns, c.drawn)) << line;
    }
    std::vector<std::string> lines = SplitLines(r.out.substr(0, notes));
    for (const std::string& line : lines) EXPECT_EQ(table::text::Width(line), c.drawn) << line;
    // A quote's code and prices stand whole on one line, the first of its row.
    for (const nlohmann::json& q : quotes) {
      // The rule and the spaces around the code make it match a cell's start and not letters
      // inside another text.
      const std::string code = "| " + q["currencyENName"].get<std::string>() + " ";
      const auto row = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(code) != std::string::npos;
      });
      // `row` is dereferenced below, so a missing code must end the test.
      ASSERT_NE(row, lines.end()) << code;
      for (const char* key : {"foreignBuy", "cashBuy", "foreignSell", "cashSell"}) {
        // The closing space matters: a price cut short or wrapped onto the next line would not be
        // found.
        EXPECT_NE(row->find("| " + q[key].get<std::string>() + " "), std::string::npos)
            << *row << " lacks " << key;
      }
    }
  }

  // A pipe is never fitted, whatever $COLUMNS says; only the table is.
  EXPECT_EQ(Run({}, {.set_env = {"COLUMNS=40"}}).out, pipe.out);
  // The CSV title record alone is 62 columns wide, so fitting to 40 would show.
  ProcessResult csv = Run({"-format=csv"}, {.terminal_columns = 40});
  EXPECT_EQ(csv.out, Run({"-format=csv"}).out);
}

// The widths are 5 + 5 + 4 * 8 + 10 and 8 rules, 60 in all. The name column has room for 3
// columns, still just one wide character, so 哈萨克斯坦坚戈 takes seven lines. The second note is 63
// columns wide; broken after "2." its remainder is 30 wide characters, exactly 60.
TEST_F(OptionsTest, FittedTableGolden) {
  // 60 columns for two quotes: the titles and names wrap between characters,
  // the publish time only at its space and after the hyphens, so that the
  // table has the fewest lines; the second note wraps to the width rather
  // than being folded by the terminal.
  ProcessResult r = Run({"-currency=USD,KZT"}, {.terminal_columns = 60});
  // clang-format off
  EXPECT_EQ(r.out, JoinLines({
      "+-----+-----+--------+--------+--------+--------+----------+",
      "| 币  | 缩  | 现汇买 | 现钞买 | 现汇卖 | 现钞卖 | 发布时间 |",
      "| 种  | 写  |  入价  |  入价  |  出价  |  出价  |          |",
      "+-----+-----+--------+--------+--------+--------+----------+",
      "| 美  | USD | 712.34 | 706.53 | 715.35 | 715.35 | 2025-11- |",
      "| 元  |     |        |        |        |        | 04       |",
      "|     |     |        |        |        |        | 09:30:00 |",
      "| 哈  | KZT | 1.3420 | 1.2980 | 1.3530 | 1.4010 | 2025-11- |",
      "| 萨  |     |        |        |        |        | 04       |",
      "| 克  |     |        |        |        |        | 09:30:00 |",
      "| 斯  |     |        |        |        |        |          |",
      "| 坦  |     |        |        |        |        |          |",
      "| 坚  |     |        |        |        |        |          |",
      "| 戈  |     |        |        |        |        |          |",
      "+-----+-----+--------+--------+--------+--------+----------+",
      "备注：",
      "1. 单位：人民币/100外币。",
      "2.",
      "本牌价展示的汇率仅供参考，成交价以各地分行实际交易汇率为准。"}));
  // clang-format on
  EXPECT_EQ(r.status, 0);
}

// Covers the table, another format and the about block, so that none of these outputs can fail
// unnoticed.
TEST_F(OptionsTest, AFailedWriteIsReported) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"-format=json"}, {"-author"}}) {
    // The table run has no arguments, so there is no args[0] to label it with.
    SCOPED_TRACE(args.empty() ? "table" : args[0]);
    // /dev/full opens normally and then refuses each write with ENOSPC, so the failure appears in
    // writing and not in opening.
    ProcessResult r = Run(args, {.stdout_path = "/dev/full"});
    EXPECT_EQ(r.err, "moravel: write failed: No space left on device\n");
    EXPECT_EQ(r.status, 1);
  }
}

}  // namespace
}  // namespace moravel::app
