// HttpsClient: the program's one HTTPS client.
//
// It trusts exactly the roots it is built with (never libcurl's compiled-in
// bundle, a CA file or directory, nor the system store), speaks HTTP/1.1
// only, uses no proxy even when proxy variables are set, follows up to 10
// redirects (301, 302 and 303 turn a POST into a GET without body; 307 and
// 308 repeat the POST) and gives the whole exchange, redirects and body
// included, 5 seconds. It keeps no cookies.
//
// It asks for gzip and decodes a reply whose Content-Encoding, over all its
// lines, is exactly one "gzip" token (any letter case); any other coding
// ("deflate", "gzip, gzip", unknown names) is not decoded and the body is
// returned as sent. The body, decoded, may hold at most 64 MiB (see
// ReplyBody), so no reply can exhaust memory, and it is decoded as it
// arrives, so the time limit holds while it is.
//
// Example:
//   HttpsClient client(TrustedRootsPEM);
//   HttpReply reply = client.Post(url, {"Accept: */*"});
//   if (reply.error) std::puts(reply.error.Text().c_str());
#ifndef MORAVEL_APP_HTTPS_CLIENT_H_
#define MORAVEL_APP_HTTPS_CLIENT_H_

#include <string>
#include <string_view>
#include <vector>

#include "app/error.h"
#include "app/trusted_roots.h"

namespace moravel::app {

struct HttpReply {
  std::string body{};  // the whole reply body, gzip already decoded
  Error error{};
};

class HttpsClient {
 public:
  // Indexes the trusted roots of `roots_pem` (see TrustedRoots).
  explicit HttpsClient(std::string_view roots_pem);
  ~HttpsClient();
  HttpsClient(const HttpsClient&) = delete;
  HttpsClient& operator=(const HttpsClient&) = delete;

  // Sends one POST without body to `url` with `headers` ("Key: value", sent
  // in the given order after the Host line and Accept-Encoding) and reads
  // the whole body; the HTTP status is not looked at. A failure before the
  // final reply's headers reads `Post "<url>": <cause>`, the URL quoted as
  // QuoteText does; a failure while its body is read reads as the cause
  // alone. Control characters in a cause are escaped (EscapeControls), as
  // URLs and causes may come from a server. A time-out reads "the exchange
  // timed out after <n> milliseconds", counted from the first request.
  // Note: a "Content-Length" header among `headers` replaces the client's
  // own, so exactly one is sent; like every given header it is sent again
  // after a redirect, also when the redirect has turned the POST into a GET
  // (which still carries no body).
  HttpReply Post(const std::string& url, const std::vector<std::string>& headers) const;

 private:
  TrustedRoots roots_;
};

}  // namespace moravel::app

#endif  // MORAVEL_APP_HTTPS_CLIENT_H_
