// GetLatest: one call to the bank's quote API.
//
// Sends one POST with browser-like headers to the endpoint and decodes the
// reply (see reply.h). A reply whose "code" is not 0 is a failure whose text
// is "resp code is <code>, body is <the raw body after gzip decoding>".
//
// Example:
//   HttpsClient client(TrustedRootsPEM);
//   GetLatestResult r = GetLatest(client, settings.GetLatestURL,
//                                 settings.BankWebOrigin);
#ifndef MORAVEL_APP_QUOTE_CLIENT_H_
#define MORAVEL_APP_QUOTE_CLIENT_H_

#include <string>
#include <string_view>
#include <vector>

#include "app/https_client.h"
#include "app/quote.h"

namespace moravel::app {

struct GetLatestResult {
  std::vector<GetLatestData> data{};  // empty when `error` is set
  Error error{};
};

// The request headers, in the order they are set: `origin` goes into Origin
// and, followed by "/", into Referer.
std::vector<std::string> GetLatestHeaders(std::string_view origin);

// Posts to `url` and returns the reply's quotes (possibly none) or an error,
// never both. Running out of memory is the error "out of memory".
GetLatestResult GetLatest(const HttpsClient& client, const std::string& url,
                          std::string_view origin);

}  // namespace moravel::app

#endif  // MORAVEL_APP_QUOTE_CLIENT_H_
