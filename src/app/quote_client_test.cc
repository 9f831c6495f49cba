/*
 * Runs the quote client against a local HTTPS server that plays back scripted replies and records
 * the text received on each connection. The fixture tests build a script, fetch once, then compare
 * the quotes or error with the expected ones and, where the traffic matters, the recorded
 * requests. They cover the request bytes, decoding, failures, redirects and connection errors. The
 * last test calls the HTTPS client directly to check that a bad certificate stops the exchange
 * before a request is sent.
 */
#include "app/quote_client.h"

#include <gtest/gtest.h>

#include "app/testing/https_server.h"

namespace moravel::app {
namespace {

using testing::HttpsServer;
using testing::ServerOptions;

constexpr std::string_view kOrigin = "https://www.example.test";

// A client that trusts the embedded roots and the test root CA.
class QuoteClientTest : public ::testing::Test {
 protected:
  QuoteClientTest() : roots_(testing::TestRootsPEM()), client_(roots_) {}
  GetLatestResult Fetch(const HttpsServer& server) {
    return GetLatest(client_, server.Url(), kOrigin);
  }
  // Must stay declared before client_, which is constructed from it. Members are initialised in
  // declaration order, so swapping the two would hand the client a string that does not exist yet.
  std::string roots_;
  HttpsClient client_;
};

// Wraps reply objects, already joined by commas, into the JSON array the server takes as its
// script. For example, {"status":302},{"body":"null"} becomes [{"status":302},{"body":"null"}]. No
// comma is added, so a caller with two replies writes it itself.
std::string Script(std::string_view entries) {
  std::string script = "[";
  script.append(entries);
  script.push_back(']');
  return script;
}

TEST_F(QuoteClientTest, SendsTheExactRequest) {
  HttpsServer server({});
  ASSERT_TRUE(server.ok());
  GetLatestResult r = Fetch(server);
  ASSERT_FALSE(r.error) << r.error.Text();
  // Host and Accept-Encoding do not come from GetLatestHeaders; the lines after them do, in its
  // order. Adding, dropping or moving a header there has to be mirrored here, because the text is
  // compared byte for byte. The port is asked of the server, since the Host line must name the one
  // in use.
  const std::string expected =
      "POST /exchanges/ns/getLatest HTTP/1.1\r\n"
      "Host: 127.0.0.1:" +
      std::to_string(server.port()) +
      "\r\n"
      "Accept-Encoding: gzip\r\n"
      "Accept: */*\r\n"
      "Accept-Language: zh-CN,zh;q=0.9,en;q=0.8,en-GB;q=0.7,en-US;q=0.6\r\n"
      "Connection: keep-alive\r\n"
      "Content-Length: 0\r\n"
      "Dnt: 1\r\n"
      "Origin: https://www.example.test\r\n"
      "Referer: https://www.example.test/\r\n"
      "Sec-Fetch-Dest: empty\r\n"
      "Sec-Fetch-Mode: cors\r\n"
      "Sec-Fetch-Site: same-site\r\n"
      "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
      "Gecko) Chrome/116.0.0.0 Safari/537.36 Edg/116.0.1938.76\r\n"
      "Sec-Ch-Ua: \"Chromium\";v=\"116\", \"Not)A;Brand\";v=\"24\", \"Microsoft "
      "Edge\";v=\"116\"\r\n"
      "Sec-Ch-Ua-Mobile: ?0\r\n"
      "Sec-Ch-Ua-Platform: \"Windows\"\r\n"
      "Content-Type: application/json\r\n"
      "\r\n";
  // The whole connection: one request, nothing after its header block.
  EXPECT_EQ(server.Connections(), std::vector<std::string>{expected});
}

// The status 500 row still succeeds because its body decodes with code 0. An empty object in the
// data list counts as a quote, so [{},{}] gives 2, while a body of null decodes to no quotes and
// no error.
TEST_F(QuoteClientTest, DecodesQuotesWhateverTheStatus) {
  const struct {
    const char* name;
    std::string entry;
    std::size_t quotes;
    // clang-format off
  } cases[] = {
      {"status 200", R"({"body":"{\"code\":0,\"data\":[{\"currencyENName\":\"USD\"}]}"})", 1},
      {"status 500", R"({"status":500,"body":"{\"code\":0,\"data\":[{},{}]}"})", 2},
      {"gzip", R"({"gzip":true,"body":"{\"code\":0,\"data\":[{\"currencyENName\":\"USD\"}]}"})", 1},
      {"empty list", R"({"body":"{\"code\":0,\"data\":[]}"})", 0},
      {"null body", R"({"body":"null"})", 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each row starts its script from the first reply and keeps its connections
    // apart from those of other rows.
    HttpsServer server({.script = Script(c.entry)});
    ASSERT_TRUE(server.ok());
    GetLatestResult r = Fetch(server);
    ASSERT_FALSE(r.error) << r.error.Text();
    EXPECT_EQ(r.data.size(), c.quotes);
  }
}

// Covers replies that arrive but cannot be used: a non-zero code, a body that does not decode, and
// a body that cannot be read to its end. In the gzip row the expected text ends in a line feed,
// which shows that the decoded body is quoted unaltered, without trimming.
TEST_F(QuoteClientTest, ReplyFailures) {
  const struct {
    const char* name;
    std::string entry;
    std::string error;       // exact text, or
    std::string error_part;  // a piece of it
    bool reading_body;       // fails while the final body is read
    // clang-format off
  } cases[] = {
      {"non-zero code", R"({"body":"{\"code\":1, \"message\":\"系统繁忙\"}"})",
       "resp code is 1, body is {\"code\":1, \"message\":\"系统繁忙\"}", "", false},
      {"non-zero code, gzip shows the decoded body",
       R"({"gzip":true,"body":"{\"code\":-2,\"data\":null}\n"})",
       "resp code is -2, body is {\"code\":-2,\"data\":null}\n", "", false},
      {"malformed JSON with status 200", R"({"body":"<html></html>"})", "", "json: ", false},
      {"empty body", R"({"body":""})", "", "json: ", false},
      {"price as number", R"({"body":"{\"code\":0,\"data\":[{\"cashBuy\":1.5}]}"})", "",
       "cannot unmarshal number into GetLatestBody.data.cashBuy", false},
      {"body cut short", R"({"body":"{\"code\":0,\"data\":[]}","truncate":5})", "",
       "transfer closed", true},
      {"broken gzip", R"({"headers":[["Content-Encoding","gzip"]],"body":"not gzip"})",
       "gzip: incorrect header check", "", true},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpsServer server({.script = Script(c.entry)});
    ASSERT_TRUE(server.ok());
    GetLatestResult r = Fetch(server);
    ASSERT_TRUE(r.error);
    // Holds GetLatest to its promise of quotes or an error, never both.
    EXPECT_TRUE(r.data.empty());
    // Each row fills just one of the two expectations and leaves the other empty, which skips its
    // check.
    if (!c.error.empty()) {
      EXPECT_EQ(r.error.Text(), c.error);
    }
    if (!c.error_part.empty()) {
      EXPECT_NE(r.error.Text().find(c.error_part), std::string::npos) << r.error.Text();
    }
    // Failures while the final body is read are not Post errors.
    if (c.reading_body) {
      EXPECT_FALSE(r.error.Text().starts_with("Post ")) << r.error.Text();
    }
  }
}

// Returns the request lines ("POST /a HTTP/1.1") the server received, in
// order.
std::vector<std::string> RequestLines(const HttpsServer& server) {
  std::vector<std::string> lines;
  // Requests may share a kept-alive connection or use separate ones, so the text of each
  // connection is split into its requests and the results are joined in connection order.
  for (const std::string& conn : server.Connections()) {
    std::size_t pos = 0;
    while (pos < conn.size()) {
      std::size_t end = conn.find("\r\n\r\n", pos);
      // A header block without its closing blank line is an incomplete request and is not counted.
      if (end == std::string::npos) break;
      // The first line break at or after pos ends the request line. It is sure to exist, because
      // the blank line found above begins with one.
      lines.push_back(conn.substr(pos, conn.find("\r\n", pos) - pos));
      pos = end + 4;  // no request carries a body, so the next one follows
    }
  }
  return lines;
}

// After 301, 302 or 303 the POST turns into a GET, while 307 and 308 repeat the method. The first
// reply carries no body and the second one quote, so a size of 1 shows that the quotes came from
// the redirect's target.
TEST_F(QuoteClientTest, FollowsRedirects) {
  const std::string ok = R"({"body":"{\"code\":0,\"data\":[{}]}"})";
  const struct {
    int status;
    std::string second_line;
    // clang-format off
  } cases[] = {
      {301, "GET /moved HTTP/1.1"},
      {302, "GET /moved HTTP/1.1"},
      {303, "GET /moved HTTP/1.1"},
      {307, "POST /moved HTTP/1.1"},
      {308, "POST /moved HTTP/1.1"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    HttpsServer server({.script = Script(R"({"status":)" + std::to_string(c.status) +
                                         R"(,"headers":[["Location","/moved"]]},)" + ok)});
    ASSERT_TRUE(server.ok());
    GetLatestResult r = Fetch(server);
    ASSERT_FALSE(r.error) << r.error.Text();
    EXPECT_EQ(r.data.size(), 1u);
    // Comparing the whole list also proves that exactly two requests were made.
    EXPECT_EQ(RequestLines(server),
              (std::vector<std::string>{"POST /exchanges/ns/getLatest HTTP/1.1", c.second_line}));
  }
}

TEST_F(QuoteClientTest, OtherThreeHundredsAreFinalReplies) {
  // Only 301, 302, 303, 307 and 308 are redirects; any other reply, even one
  // with a Location, is the answer, and so is a redirect with an empty
  // Location.
  const struct {
    int status;
    const char* location;
  } cases[] = {{300, "/moved"}, {305, "/moved"}, {306, "/moved"}, {302, ""}};
  for (const auto& [status, location] : cases) {
    SCOPED_TRACE(status);
    // The first reply holds one quote and the second none. A client that wrongly followed the
    // Location would therefore return 0 quotes instead of 1, and would also leave a second request
    // line.
    HttpsServer server({.script = Script(R"({"status":)" + std::to_string(status) +
                                         R"(,"headers":[["Location",")" + location +
                                         R"("]],)"
                                         R"("body":"{\"code\":0,\"data\":[{}]}"},)"
                                         R"({"body":"{\"code\":0,\"data\":[]}"})")});
    ASSERT_TRUE(server.ok());
    GetLatestResult r = Fetch(server);
    ASSERT_FALSE(r.error) << r.error.Text();
    EXPECT_EQ(r.data.size(), 1u);
    EXPECT_EQ(RequestLines(server),
              std::vector<std::string>{"POST /exchanges/ns/getLatest HTTP/1.1"});
  }
}

// The single scripted reply answers every request, so the redirects would never end by themselves.
TEST_F(QuoteClientTest, StopsAfterTenRedirects) {
  HttpsServer server({.script = Script(R"({"status":302,"headers":[["Location","/again"]]})")});
  ASSERT_TRUE(server.ok());
  GetLatestResult r = Fetch(server);
  ASSERT_TRUE(r.error);
  // The first request plus ten followed redirects make 11; the eleventh redirect reply is the one
  // refused.
  EXPECT_EQ(RequestLines(server).size(), 11u);
  // The error names the URL reached last, /again, and not the one the call started with.
  EXPECT_TRUE(r.error.Text().starts_with("Post \"" + server.Url("/again") + "\": "))
      << r.error.Text();
}

// Nothing listens on the port, so the failure comes before any reply. Such an error starts with
// Post and the quoted URL, unlike one met while the final body is read.
TEST_F(QuoteClientTest, ConnectionRefusedNamesTheUrl) {
  std::string url = "https://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/x";
  GetLatestResult r = GetLatest(client_, url, kOrigin);
  ASSERT_TRUE(r.error);
  EXPECT_TRUE(r.error.Text().starts_with("Post \"" + url + "\": ")) << r.error.Text();
}

TEST(HttpsClientTest, RejectsServersOutsideTheTrustedRoots) {
  const std::string roots = testing::TestRootsPEM();
  HttpsClient client(roots);
  const struct {
    const char* name;
    const char* cert;
    const char* key;
    const char* cause;
    // clang-format off
  } cases[] = {
      {"unknown CA", "other.pem", "other.key", "SSL certificate problem"},
      {"expired", "expired.pem", "expired.key", "certificate has expired"},
      {"host name mismatch", "wrong-host.pem", "wrong-host.key", "127.0.0.1"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpsServer server({.cert = c.cert, .key = c.key});
    ASSERT_TRUE(server.ok());
    // Post is called directly with no extra headers, since only the handshake matters here.
    HttpReply reply = client.Post(server.Url(), {});
    ASSERT_TRUE(reply.error);
    EXPECT_TRUE(reply.error.Text().starts_with("Post \"" + server.Url() + "\": "))
        << reply.error.Text();
    EXPECT_NE(reply.error.Text().find(c.cause), std::string::npos) << reply.error.Text();
    // The certificate is checked during the TLS handshake, before HTTP text goes out, so a
    // connection the server lists must have received nothing.
    for (const std::string& received : server.Connections()) {
      EXPECT_EQ(received, "");  // no request was sent
    }
  }
}

}  // namespace
}  // namespace moravel::app
