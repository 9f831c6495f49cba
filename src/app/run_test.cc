// Runs `moravel` and `moravel-testbed` as processes and compares standard
// output, standard error and exit status byte for byte.
#include "app/run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "app/flags.h"
#include "app/testing/https_server.h"
#include "app/testing/subprocess.h"
#include "testing/sanitized.h"

namespace moravel::app {
namespace {

using testing::HttpsServer;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;
using testing::TestdataPath;

std::string Moravel() { return testing::ProgramPath("moravel"); }
std::string Testbed() { return testing::ProgramPath("moravel-testbed"); }

constexpr char kAbout[] =
    "welcome to our website https://example.com\n"
    "----------------------------------------\n"
    "软件名称：Moravel\n"
    "腾讯扣扣：10000\n"
    "电子邮箱：author@example.com\n"
    "----------------------------------------\n";

// Environment of every run: UTC for a predictable time stamp, none of the
// testbed's variables unless a test sets them.
ProcessOptions BaseOptions() {
  return {.set_env = {"TZ=UTC"},
          .unset_env = {"MORAVEL_TEST_URL", "MORAVEL_TEST_ORIGIN", "MORAVEL_TEST_ROOTS",
                        "SSL_CERT_FILE", "SSL_CERT_DIR", "http_proxy", "https_proxy", "HTTPS_PROXY",
                        "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}};
}

ProcessResult RunProgram(const std::string& program, std::vector<std::string> args,
                         ProcessOptions options = BaseOptions()) {
  args.insert(args.begin(), program);
  return RunProcess(args, options);
}

// Checks that `err` is exactly one failure line, stamped with the current
// UTC time, whose message is "获取工商银行牌价错误：" + `error_prefix` + a rest
// without line breaks. Returns the error text.
std::string ExpectFailureLine(const std::string& err, const std::string& error_prefix) {
  static const std::regex kLine(
      R"(^(\d{4})/(\d{2})/(\d{2}) (\d{2}):(\d{2}):(\d{2}) 获取工商银行牌价错误：([^\r\n]*)\r\n$)");
  std::smatch m;
  if (!std::regex_match(err, m, kLine)) {
    ADD_FAILURE() << "not a failure line: " << err;
    return "";
  }
  std::tm stamp{};
  stamp.tm_year = std::stoi(m[1]) - 1900;
  stamp.tm_mon = std::stoi(m[2]) - 1;
  stamp.tm_mday = std::stoi(m[3]);
  stamp.tm_hour = std::stoi(m[4]);
  stamp.tm_min = std::stoi(m[5]);
  stamp.tm_sec = std::stoi(m[6]);
  EXPECT_LT(std::abs(std::difftime(std::time(nullptr), timegm(&stamp))), 30.0) << err;
  std::string text = m[7];
  EXPECT_TRUE(text.starts_with(error_prefix)) << text;
  return text;
}

// The usage text itself is pinned by flags_test.cc; here it only has to
// reach standard error whole.
std::string Usage(const std::string& program) { return UsageText(program); }

TEST(RunTest, OptionOutcomesOfBothPrograms) {
  for (const std::string& program : {Moravel(), Testbed()}) {
    const std::string usage = Usage(program);
    const struct {
      std::vector<std::string> args;
      std::string out;
      std::string err;
      int status;
      // clang-format off
    } cases[] = {
        {{"-author"}, kAbout, "", 0},
        {{"--author"}, kAbout, "", 0},
        {{"-author=true"}, kAbout, "", 0},
        {{"-author", "false"}, kAbout, "", 0},
        {{"-author", "--", "-x"}, kAbout, "", 0},
        {{"-h"}, "", usage, 0},
        {{"--help", "-author"}, "", usage, 0},
        {{"-x"}, "", "flag provided but not defined: -x\n" + usage, 2},
        {{"-author", "-x"}, "", "flag provided but not defined: -x\n" + usage, 2},
        {{"-author=yes"}, "", "invalid boolean value \"yes\" for -author: parse error\n" + usage, 2},
        {{"---x"}, "", "bad flag syntax: ---x\n" + usage, 2},
        {{"-=x"}, "", "bad flag syntax: -=x\n" + usage, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
      SCOPED_TRACE(program + " " + (c.args.empty() ? "" : c.args[0]));
      ProcessResult r = RunProgram(program, c.args);
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.status, c.status);
    }
  }
}

TEST(RunTest, QuotePathFailureLine) {
  // Argument vectors that leave the switch off all fetch; nothing listens on
  // the port, so each run ends in the failure line and status 0.
  const std::string url =
      "https://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/exchanges/ns/getLatest";
  ProcessOptions options = BaseOptions();
  options.set_env.push_back("MORAVEL_TEST_URL=" + url);
  const std::vector<std::vector<std::string>> cases = {{},
                                                       {"-author=false"},
                                                       {"--author=0"},
                                                       {"somearg", "-author"},
                                                       {"--", "-author"},
                                                       {"-", "-author"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? "no arguments" : args[0]);
    ProcessResult r = RunProgram(Testbed(), args, options);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
    ExpectFailureLine(r.err, "Post \"" + url + "\": ");
  }
}

// Runs `moravel` without a network: name resolution fails.
TEST(RunTest, MoravelOfflineReportsTheBuiltInUrl) {
  if (RunProcess({"/usr/bin/unshare", "-rn", "/bin/true"}, {}).status != 0) {
    GTEST_SKIP() << "cannot create a network namespace here";
  }
  ProcessOptions options = BaseOptions();
  // moravel reads none of the testbed's variables.
  options.set_env.push_back("MORAVEL_TEST_URL=https://127.0.0.1:1/x");
  options.set_env.push_back("MORAVEL_TEST_ROOTS=/nonexistent");
  ProcessResult r = RunProcess({"/usr/bin/unshare", "-rn", Moravel()}, options);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  ExpectFailureLine(r.err,
                    "Post \"https://papi.icbc.com.cn/exchanges/ns/getLatest\": Could not resolve "
                    "host: papi.icbc.com.cn");
}

class TestbedTest : public ::testing::Test {
 protected:
  TestbedTest() : roots_file_(dir_.WriteFile("roots.pem", testing::TestRootsPEM())) {}
  ProcessOptions With(const HttpsServer& server, bool test_roots = true) {
    ProcessOptions options = BaseOptions();
    options.set_env.push_back("MORAVEL_TEST_URL=" + server.Url());
    if (test_roots) options.set_env.push_back("MORAVEL_TEST_ROOTS=" + roots_file_);
    return options;
  }
  testing::TempDir dir_;
  std::string roots_file_;
};

TEST_F(TestbedTest, SuccessWritesNothingToStandardError) {
  HttpsServer server({.script = R"([{"body_file":")" + TestdataPath("quotes.json") + R"("}])"});
  ASSERT_TRUE(server.ok());
  ProcessOptions options = With(server);
  options.set_env.push_back("MORAVEL_TEST_ORIGIN=https://origin.test");
  ProcessResult r = RunProgram(Testbed(), {}, options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(server.Connections().size(), 1u);
  const std::string request = server.Connections()[0];
  EXPECT_NE(request.find("\r\nOrigin: https://origin.test\r\n"), std::string::npos);
  EXPECT_NE(request.find("\r\nReferer: https://origin.test/\r\n"), std::string::npos);
}

TEST_F(TestbedTest, NonZeroCodeFailureLineShowsTheBody) {
  HttpsServer server({.script = R"([{"gzip":true,"body":"{\"code\":1,\"message\":\"失败\"}"}])"});
  ASSERT_TRUE(server.ok());
  ProcessResult r = RunProgram(Testbed(), {}, With(server));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ExpectFailureLine(r.err, ""), R"(resp code is 1, body is {"code":1,"message":"失败"})");
}

// The only slow test: the whole exchange is limited to 5 seconds.
TEST_F(TestbedTest, ServerThatNeverAnswersEndsTheRunAfterFiveSeconds) {
  HttpsServer server({.script = R"([{"stall":true}])"});
  ASSERT_TRUE(server.ok());
  ProcessResult r = RunProgram(Testbed(), {}, With(server));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  ExpectFailureLine(r.err, "Post \"" + server.Url() + "\": ");
  EXPECT_GE(r.seconds, 4.9);
  EXPECT_LT(r.seconds, 7.0);
}

TEST_F(TestbedTest, IgnoresTheSystemTrustStore) {
  // The server's chain ends in the test CA, which SSL_CERT_FILE and
  // SSL_CERT_DIR offer but the built-in roots do not hold.
  HttpsServer server({});
  ASSERT_TRUE(server.ok());
  ProcessOptions options = With(server, /*test_roots=*/false);
  options.set_env.push_back("SSL_CERT_FILE=" + TestdataPath("root-ca.pem"));
  options.set_env.push_back("SSL_CERT_DIR=" + TestdataPath(""));
  ProcessResult r = RunProgram(Testbed(), {}, options);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  ExpectFailureLine(r.err, "Post \"" + server.Url() + "\": SSL certificate problem");
  for (const std::string& received : server.Connections()) EXPECT_EQ(received, "");
}

TEST_F(TestbedTest, IgnoresProxyVariables) {
  HttpsServer server({});
  ASSERT_TRUE(server.ok());
  ProcessOptions options = With(server);
  const std::string proxy = "http://127.0.0.1:" + std::to_string(testing::ClosedPort());
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    options.set_env.push_back(std::string(name) + "=" + proxy);
  }
  ProcessResult r = RunProgram(Testbed(), {}, options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(server.Connections().size(), 1u);
}

TEST_F(TestbedTest, UnreadableRootsFileIsReported) {
  ProcessOptions options = BaseOptions();
  options.set_env.push_back("MORAVEL_TEST_ROOTS=" + dir_.path() + "/missing.pem");
  ProcessResult r = RunProgram(Testbed(), {"-author"}, options);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "moravel-testbed: cannot read MORAVEL_TEST_ROOTS file " + dir_.path() +
                       "/missing.pem\n");
  EXPECT_EQ(r.status, 1);
}

// Sanitized runs are not limited (testing/sanitized.h).
constexpr bool kLimitMemory = !moravel::testing::kSanitized;

// A hostile server: what it sends can neither exhaust the run's time or
// memory nor drive the terminal through the failure line.
class HostileServerTest : public TestbedTest {
 protected:
  // A script whose entries serve one run each, in order (each run makes
  // one request).
  static std::string OneEntryPerRun(const std::vector<std::string>& entries) {
    std::string script = "[";
    for (const std::string& entry : entries) script += (script.size() > 1 ? "," : "") + entry;
    return script + "]";
  }

  // Runs the testbed against `server` and checks that the run ends in one
  // failure line with status 0. Returns the error text.
  std::string Failure(const HttpsServer& server) {
    ProcessResult r = RunProgram(Testbed(), {}, With(server));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
    ExpectOneLine(r.err);
    return ExpectFailureLine(r.err, "");
  }

  // Checks that `line` holds no control byte but its closing CR LF.
  static void ExpectOneLine(const std::string& line) {
    ASSERT_TRUE(line.ends_with("\r\n")) << line;
    for (std::size_t i = 0; i + 2 < line.size(); ++i) {
      const auto byte = static_cast<unsigned char>(line[i]);
      const bool c1 = byte == 0xc2 && static_cast<unsigned char>(line[i + 1]) <= 0x9f;
      EXPECT_FALSE(byte < 0x20 || byte == 0x7f || c1) << "control byte at " << i << ": " << line;
    }
  }
};

// The bombs hold a valid reply followed by 4 GiB of spaces: valid JSON that
// would print the table if it were decoded whole.
TEST_F(HostileServerTest, GzipBombsEndQuicklyInBoundedMemory) {
  const std::string bomb = R"("bomb":{"prefix":"{\"code\":0,\"data\":[]}","size":4294967296})";
  const struct {
    const char* name;
    std::string script;
    std::string error;
    // clang-format off
  } cases[] = {
      // 4.3 MB expanding to 4 GiB: decoding stops at the bound.
      {"one layer", "[{" + bomb + "}]", "reply body larger than 64 MiB"},
      // 10 KB gzipped twice: "gzip, gzip" is not decoded at all.
      {"two layers", "[{" + bomb + R"(,"encode":["gzip"]}])",
       "json: "},
  };
  // clang-format on
  constexpr long kLimitMiB = 256;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpsServer server({.script = c.script});
    ASSERT_TRUE(server.ok());
    std::vector<std::string> argv = {Testbed()};
    if (kLimitMemory) {
      argv.insert(argv.begin(),
                  {"/usr/bin/prlimit", "--as=" + std::to_string(kLimitMiB << 20), "--"});
    }
    ProcessResult r = RunProcess(argv, With(server));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
    ExpectOneLine(r.err);
    EXPECT_TRUE(ExpectFailureLine(r.err, "").starts_with(c.error)) << r.err;
    // Well inside the 5-second limit: the bound ends the run, not the clock.
    EXPECT_LT(r.seconds, 4.0);
    if (kLimitMemory) {
      EXPECT_LT(r.max_rss_kib, kLimitMiB << 10);
    }
    std::printf("[ bomb     ] %s: %.2f s, peak RSS %ld KiB\n", c.name, r.seconds, r.max_rss_kib);
  }
}

// With less memory than the bound needs, the run still ends in the failure
// line: no allocation failure escapes.
TEST_F(HostileServerTest, RunningOutOfMemoryEndsInTheFailureLine) {
  if (!kLimitMemory) GTEST_SKIP() << "sanitized build";
  HttpsServer server({.script = R"([{"bomb":{"prefix":"{}","size":4294967296}}])"});
  ASSERT_TRUE(server.ok());
  ProcessResult r = RunProcess(
      {"/usr/bin/prlimit", "--as=" + std::to_string(96 << 20), "--", Testbed()}, With(server));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ExpectFailureLine(r.err, ""), "out of memory");
}

TEST_F(HostileServerTest, OnlyAReplyCodedExactlyGzipIsDecoded) {
  const std::string json = R"({\"code\":0,\"data\":[{\"currencyENName\":\"USD\"}]})";
  const struct {
    const char* name;
    std::string entry;
    std::string error;  // the start of the error text; empty: success
    // clang-format off
  } cases[] = {
      {"gzip", R"("encode":["gzip"])", ""},
      {"GZIP in capitals", R"("encode":["gzip"],"headers":[["Content-Encoding"," GZIP "]])", ""},
      {"several members are read whole", R"("encode":["gzip-members"])", ""},
      {"trailer missing", R"("encode":["gzip-no-trailer"])", "gzip: unexpected EOF"},
      {"cut after a sync flush", R"("encode":["gzip-sync-flush"])", "gzip: unexpected EOF"},
      {"bad CRC", R"("encode":["gzip-bad-crc"])", "gzip: incorrect data check"},
      // Anything else reaches the JSON decoder as sent.
      {"deflate is not decoded", R"("encode":["deflate"])", "json: "},
      // Plain JSON under a label: decoding it would fail.
      {"a deflate label", R"("headers":[["Content-Encoding","deflate"]])", ""},
      {"a gzip, gzip label", R"("headers":[["Content-Encoding","gzip, gzip"]])", ""},
      {"gzip on two lines",
       R"("headers":[["Content-Encoding","gzip"],["Content-Encoding","gzip"]])", ""},
      {"an unknown coding", R"("headers":[["Content-Encoding","x-unknown"]])", ""},
  };
  // clang-format on
  std::vector<std::string> entries;
  for (const auto& c : cases) entries.push_back(R"({"body":")" + json + "\"," + c.entry + "}");
  HttpsServer server({.script = OneEntryPerRun(entries)});
  ASSERT_TRUE(server.ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.error.empty()) {
      ProcessResult r = RunProgram(Testbed(), {}, With(server));
      EXPECT_EQ(r.err, "");
      EXPECT_NE(r.out.find("| USD "), std::string::npos) << r.out;
    } else {
      std::string error = Failure(server);
      EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
  }
}

TEST_F(HostileServerTest, ControlBytesReachTheFailureLineEscaped) {
  const struct {
    const char* name;
    std::string entry;
    std::string error;
    // clang-format off
  } cases[] = {
      {"Location with a title and a colour sequence",
       R"({"status":302,"headers":[["Location","https://127.0.0.1:1/x\u001b]0;PWNED\u0007\u001b[31m"]]})",
       R"(Post "https://127.0.0.1:1/x\x1b]0;PWNED\a\x1b[31m": )"},
      // CR would let the body overwrite the time stamp, LF would break the
      // line; DEL and C1 are controls too. The rest is kept byte for byte.
      {"body of a non-zero code",
       R"({"body":"{\"code\":1,\r\"message\":\"2099/01/01 \u007f\u009b31m 失败\\\\\"}\r\n"})",
       R"(resp code is 1, body is {"code":1,\r"message":"2099/01/01 \x7f\u009b31m 失败\\"}\r\n)"},
      {"reply starting with a byte order mark", R"({"body":"\ufeff{\"code\":0}"})",
       "json: parse error at line 1, column 1: syntax error while parsing value - byte order mark"},
  };
  // clang-format on
  std::vector<std::string> entries;
  for (const auto& c : cases) entries.push_back(c.entry);
  HttpsServer server({.script = OneEntryPerRun(entries)});
  ASSERT_TRUE(server.ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error = Failure(server);
    EXPECT_TRUE(error.starts_with(c.error)) << error;
  }
}

// The time limit covers the whole exchange, and its text says so: after a
// slow redirect the last request has had only part of the five seconds.
TEST_F(HostileServerTest, RedirectChainTimeOutCountsTheWholeExchange) {
  const std::string script = R"([{"delay":1.5,"status":302,"headers":[["Location","/slow"]]},)"
                             R"({"stall":true}])";
  HttpsServer server({.script = script});
  ASSERT_TRUE(server.ok());
  ProcessResult r = RunProgram(Testbed(), {}, With(server));
  EXPECT_EQ(r.status, 0);
  std::string error = ExpectFailureLine(r.err, "Post \"" + server.Url("/slow") + "\": ");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(error, m, std::regex(R"(timed out after (\d+) milliseconds)")))
      << error;
  EXPECT_GE(std::stol(m[1]), 4900) << error;
  EXPECT_LT(r.seconds, 7.0);
}

TEST(FailureLineTest, FormatsStampAndMessage) {
  std::tm when{};
  when.tm_year = 2025 - 1900;
  when.tm_mon = 10;
  when.tm_mday = 4;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  EXPECT_EQ(FailureLine(when, "boom"), "2025/11/04 09:05:07 获取工商银行牌价错误：boom\r\n");
}

}  // namespace
}  // namespace moravel::app
