/*
 * Sends one quote request and checks the outcome in three steps: the transport error, the decoding
 * error, then a non-zero code in a reply that decoded well. The first failure ends the call with
 * the quote list still empty, and the quotes are moved out only after all three checks. The HTTP
 * status is not consulted here, so a well-formed body counts whatever the status.
 */
#include "app/quote_client.h"

#include <new>

#include "app/reply.h"

namespace moravel::app {

std::vector<std::string> GetLatestHeaders(std::string_view origin) {
  std::string o(origin);
  return {
      "Accept: */*",
      "Accept-Language: zh-CN,zh;q=0.9,en;q=0.8,en-GB;q=0.7,en-US;q=0.6",
      "Connection: keep-alive",
      "Content-Length: 0",
      "Dnt: 1",
      "Origin: " + o,
      "Referer: " + o + "/",
      "Sec-Fetch-Dest: empty",
      "Sec-Fetch-Mode: cors",
      "Sec-Fetch-Site: same-site",
      "User-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
      "Gecko) Chrome/116.0.0.0 Safari/537.36 Edg/116.0.1938.76",
      R"(Sec-Ch-Ua: "Chromium";v="116", "Not)A;Brand";v="24", "Microsoft Edge";v="116")",
      "Sec-Ch-Ua-Mobile: ?0",
      R"(Sec-Ch-Ua-Platform: "Windows")",
      "Content-Type: application/json",
  };
}

// The try block spans the whole function, so running out of memory while building headers or an
// error text is also returned as an error value.
GetLatestResult GetLatest(const HttpsClient& client, const std::string& url,
                          std::string_view origin) try {
  GetLatestResult result;
  HttpReply reply = client.Post(url, GetLatestHeaders(origin));
  if (reply.error) {
    result.error = std::move(reply.error);
    return result;
  }
  DecodeResult decoded = DecodeGetLatestBody(reply.body);
  if (decoded.error) {
    result.error = std::move(decoded.error);
    return result;
  }
  if (decoded.body.Code != 0) {
    result.error =
        Error("resp code is " + std::to_string(decoded.body.Code) + ", body is " + reply.body);
    return result;
  }
  result.data = std::move(decoded.body.Data);
  return result;
} catch (const std::bad_alloc&) {
  return {.error = Error("out of memory")};
}

}  // namespace moravel::app
