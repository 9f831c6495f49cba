// Runs `moravel` and `moravel-testbed` as processes and compares standard
// output, standard error and exit status byte for byte.
#include "app/run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "app/testing/https_server.h"
#include "app/testing/subprocess.h"

namespace moravel::app {
namespace {

using testing::HttpsServer;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;
using testing::TestdataPath;

std::string Moravel() { return testing::ProgramPath("moravel"); }
std::string Testbed() { return testing::ProgramPath("moravel-testbed"); }

// Both programs are compared with this block, so the testbed must be built with the same author
// settings as `moravel`.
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
  // The certificate and proxy variables are removed too, so the settings of the machine running
  // the tests cannot reach a run; tests that need them add them back.
  return {.set_env = {"TZ=UTC"},
          .unset_env = {"MORAVEL_TEST_URL", "MORAVEL_TEST_ORIGIN", "MORAVEL_TEST_ROOTS",
                        "SSL_CERT_FILE", "SSL_CERT_DIR", "http_proxy", "https_proxy",
                        "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}};
}

ProcessResult RunProgram(const std::string& program, std::vector<std::string> args,
                  ProcessOptions options = BaseOptions()) {
  // The program path becomes argv[0], the name that the usage text repeats, so expected texts must
  // be built from the same path.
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
    // The fatal GoogleTest macros need a function that returns void, so this records the failure
    // and goes on; the caller gets an empty text.
    ADD_FAILURE() << "not a failure line: " << err;
    return "";
  }
  std::tm stamp{};
  // Undoes the offsets that FailureLine added: "2025" becomes 125 and, for the month, "11" becomes
  // 10.
  stamp.tm_year = std::stoi(m[1]) - 1900;
  stamp.tm_mon = std::stoi(m[2]) - 1;
  stamp.tm_mday = std::stoi(m[3]);
  stamp.tm_hour = std::stoi(m[4]);
  stamp.tm_min = std::stoi(m[5]);
  stamp.tm_sec = std::stoi(m[6]);
  // timegm reads the fields as UTC, which fits the TZ=UTC of BaseOptions; with another zone in the
  // child the difference would be hours. The 30 seconds leave room for a slow run.
  EXPECT_LT(std::abs(std::difftime(std::time(nullptr), timegm(&stamp))), 30.0) << err;
  std::string text = m[7];
  EXPECT_TRUE(text.starts_with(error_prefix)) << text;
  return text;
}

// Spells the text out instead of calling UsageText, so a change there makes these tests fail.
std::string Usage(const std::string& program) {
  return "Usage of " + program + ":\n  -author\n    \t\n";
}

// The longer argument lists pin the order of parsing. In "-author false" the second word is not a
// value, in "-author -- -x" the "--" hides the unknown flag, "--help -author" stops at the help,
// and in "-author -x" the error wins over the author block.
TEST(RunTest, OptionOutcomesOfBothPrograms) {
  for (const std::string& program : {Moravel(), Testbed()}) {
    const std::string usage = Usage(program);
    const struct {
      std::vector<std::string> args;
      std::string out;
      std::string err;
      int status;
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
    for (const auto& c : cases) {
      // The checks below are shared by 24 runs, 12 cases for each of two programs; the trace tells
      // which one failed.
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
  // The first three leave the switch off after a full parse; in the others "somearg", "--" or "-"
  // ends the options before -author is read.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"-author=false"}, {"--author=0"}, {"somearg", "-author"}, {"--", "-author"},
      {"-", "-author"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? "no arguments" : args[0]);
    ProcessResult r = RunProgram(Testbed(), args, options);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
    // Pins the text up to the address and leaves open the cause, which is libcurl's wording.
    ExpectFailureLine(r.err, "Post \"" + url + "\": ");
  }
}

// Runs `moravel` without a network: name resolution fails.
TEST(RunTest, MoravelOfflineReportsTheBuiltInUrl) {
  // A trial run of the same command: -r and -n ask for a new user and network namespace, which
  // some kernels and containers refuse. The test is then skipped, not failed.
  if (RunProcess({"/usr/bin/unshare", "-rn", "/bin/true"}, {}).status != 0) {
    GTEST_SKIP() << "cannot create a network namespace here";
  }
  ProcessOptions options = BaseOptions();
  // moravel reads none of the testbed's variables.
  options.set_env.push_back("MORAVEL_TEST_URL=https://127.0.0.1:1/x");
  // The testbed ends with status 1 when its roots file cannot be read, so the status 0 expected
  // below shows that this variable had no effect.
  options.set_env.push_back("MORAVEL_TEST_ROOTS=/nonexistent");
  ProcessResult r = RunProcess({"/usr/bin/unshare", "-rn", Moravel()}, options);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  ExpectFailureLine(r.err,
                    "Post \"https://papi.icbc.com.cn/exchanges/ns/getLatest\": Could not resolve "
                    "host: papi.icbc.com.cn");
}

// GoogleTest builds a new fixture for each test, so each has its own directory and roots file.
// With points the testbed at the server and, unless test_roots is false, at that file; without it
// the built-in roots apply.
class TestbedTest : public ::testing::Test {
 protected:
  TestbedTest() : roots_file_(dir_.WriteFile("roots.pem", testing::TestRootsPEM())) {}
  ProcessOptions With(const HttpsServer& server, bool test_roots = true) {
    ProcessOptions options = BaseOptions();
    options.set_env.push_back("MORAVEL_TEST_URL=" + server.Url());
    if (test_roots) options.set_env.push_back("MORAVEL_TEST_ROOTS=" + roots_file_);
    return options;
  }
  // Must stay declared before roots_file_: members are initialized in this order, and the
  // constructor writes the file into dir_.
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
  // ASSERT, not EXPECT, because the next line reads the first entry and must not run on an empty
  // list.
  ASSERT_EQ(server.Connections().size(), 1u);
  const std::string request = server.Connections()[0];
  // The line breaks on both sides make sure that the whole header is matched. Referer is the
  // origin with a slash added.
  EXPECT_NE(request.find("\r\nOrigin: https://origin.test\r\n"), std::string::npos);
  EXPECT_NE(request.find("\r\nReferer: https://origin.test/\r\n"), std::string::npos);
}

TEST_F(TestbedTest, NonZeroCodeFailureLineShowsTheBody) {
  HttpsServer server({.script = R"([{"gzip":true,"body":"{\"code\":1,\"message\":\"失败\"}"}])"});
  ASSERT_TRUE(server.ok());
  ProcessResult r = RunProgram(Testbed(), {}, With(server));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  // The empty prefix matches any text, so the comparison here does the checking. The server sends
  // the body compressed, so finding it readable in the line shows that it was unpacked first.
  EXPECT_EQ(ExpectFailureLine(r.err, ""), R"(resp code is 1, body is {"code":1,"message":"失败"})");
}

// The only slow test: the whole exchange is limited to 5 seconds.
TEST_F(TestbedTest, ServerThatNeverAnswersEndsTheRunAfterFiveSeconds) {
  HttpsServer server({.script = R"([{"stall":true}])"});
  ASSERT_TRUE(server.ok());
  ProcessResult r = RunProgram(Testbed(), {}, With(server));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  // No reply header arrives, so in_final_body stays false and the error carries the "Post" prefix.
  ExpectFailureLine(r.err, "Post \"" + server.Url() + "\": ");
  // An early failure, such as a refused connection, would print a line with the same prefix; the
  // lower bound rules that out. The upper bound leaves about two seconds for starting and ending
  // the process.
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
  // The handshake must fail before the request is sent, so a connection may have been opened but
  // must have delivered no request text.
  for (const std::string& received : server.Connections()) EXPECT_EQ(received, "");
}

TEST_F(TestbedTest, IgnoresProxyVariables) {
  HttpsServer server({});
  ASSERT_TRUE(server.ok());
  ProcessOptions options = With(server);
  const std::string proxy = "http://127.0.0.1:" + std::to_string(testing::ClosedPort());
  // Nothing listens on the proxy's port, so a run that obeyed one of these for its https request
  // would end in a failure line instead of reaching the server.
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
  // The roots file is checked even though -author needs no fetch: the error replaces the author
  // block, and its status 1 differs from the 0 and 2 that the option cases expect.
  ProcessResult r = RunProgram(Testbed(), {"-author"}, options);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "moravel-testbed: cannot read MORAVEL_TEST_ROOTS file " + dir_.path() +
                       "/missing.pem\n");
  EXPECT_EQ(r.status, 1);
}

// Day, hour, minute and second have one digit here to show the zero padding, and tm_mon 10 is
// November. The time is filled in by hand, so neither clock nor time zone matters.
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
