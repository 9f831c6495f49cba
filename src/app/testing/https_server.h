// HttpsServer: a scripted HTTPS server on 127.0.0.1 for tests.
//
// Runs app/testdata/https_server.py as a child process in its own temporary
// directory; the script's replies and options are described there. The
// server ends with this object (or with the test process).
//
// Example:
//   HttpsServer server({.script = R"([{"status": 500, "body": "{}"}])"});
//   ASSERT_TRUE(server.ok());
//   std::string url = server.Url();  // https://127.0.0.1:<port>/exchanges/ns/getLatest
//   ... run the client ...
//   std::vector<std::string> raw = server.Connections();
#ifndef MORAVEL_APP_TESTING_HTTPS_SERVER_H_
#define MORAVEL_APP_TESTING_HTTPS_SERVER_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/testing/subprocess.h"

namespace moravel::app::testing {

// Absolute path of a file under app/testdata.
std::string TestdataPath(std::string_view name);

// The content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The embedded roots followed by the test root CA (app/testdata/root-ca.pem):
// the roots a client needs to accept the servers started with the default
// certificate.
std::string TestRootsPEM();

// A temporary directory removed with this object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes `content` to path()/name and returns the file's path.
  std::string WriteFile(std::string_view name, std::string_view content) const;

 private:
  std::string path_;
};

struct ServerOptions {
  // Certificate chain and key, file names under app/testdata.
  std::string cert = "server.pem";
  std::string key = "server.key";
  // JSON text of the reply script; empty serves {"code":0,...,"data":[]}.
  std::string script{};
};

class HttpsServer {
 public:
  explicit HttpsServer(const ServerOptions& options);
  ~HttpsServer();

  // True when the server listens.
  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  std::string Url(std::string_view path = "/exchanges/ns/getLatest") const;

  // The bytes received on each connection so far, in order of connection.
  std::vector<std::string> Connections() const;

 private:
  TempDir dir_;
  std::unique_ptr<ChildProcess> child_;
  int port_ = 0;
};

// A loopback port on which nothing listens.
int ClosedPort();

}  // namespace moravel::app::testing

#endif  // MORAVEL_APP_TESTING_HTTPS_SERVER_H_
