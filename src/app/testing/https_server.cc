/*
 * Runs a Python HTTPS server as a child process for tests and exchanges files with it through a
 * temporary directory. The constructor writes the script there, if one is given, starts the child
 * and takes the port from a line of its output. Url builds addresses from that port, and
 * Connections reads the capture files back. Free functions supply test data, trusted roots and a
 * port with no listener.
 */
#include "app/testing/https_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/trusted_roots_pem.h"

namespace moravel::app::testing {

std::string TestdataPath(std::string_view name) {
  return std::string(MORAVEL_APP_TESTDATA_DIR) + "/" + std::string(name);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string TestRootsPEM() {
  // The newline keeps the two PEM texts on separate lines even if the first lacks a final one.
  return std::string(TrustedRootsPEM) + "\n" + ReadFile(TestdataPath("root-ca.pem"));
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/moravel-test-XXXXXX";
  // mkdtemp fills in the X's in place, so path_ is set only on success; the destructor and
  // HttpsServer take an empty path_ as failure.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  // With an error_code, a failed removal is not thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::WriteFile(std::string_view name, std::string_view content) const {
  std::string path = path_ + "/" + std::string(name);
  std::ofstream file(path, std::ios::binary);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  return path;
}

HttpsServer::HttpsServer(const ServerOptions& options) {
  if (dir_.path().empty()) return;
  std::vector<std::string> argv = {"/usr/bin/env",
                                   "python3",
                                   TestdataPath("https_server.py"),
                                   "--cert",
                                   TestdataPath(options.cert),
                                   "--key",
                                   TestdataPath(options.key),
                                   "--capture",
                                   dir_.path(),
                                   "--watch-stdin",
                                   "--lifetime",
                                   "120"};
  if (!options.script.empty()) {
    argv.push_back("--script");
    argv.push_back(dir_.WriteFile("script.json", options.script));
  }
  child_ = ChildProcess::Start(argv, {});
  if (!child_) return;
  // Waits up to 10 seconds for the port: "PORT 8443" gives 8443, read after the five-character
  // prefix.
  std::optional<std::string> line = child_->ReadLine(std::chrono::seconds(10));
  if (line && line->starts_with("PORT ")) port_ = std::atoi(line->c_str() + 5);
}

HttpsServer::~HttpsServer() = default;

std::string HttpsServer::Url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> HttpsServer::Connections() const {
  std::vector<std::string> out;
  for (int k = 1;; ++k) {
    std::string path = dir_.path() + "/conn-" + std::to_string(k) + ".bin";
    // Files count up from 1 and the first missing number ends the list.
    if (!std::filesystem::exists(path)) break;
    out.push_back(ReadFile(path));
  }
  return out;
}

int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the kernel pick a free port, which getsockname then reads back.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  close(fd);
  return port;
}

}  // namespace moravel::app::testing
