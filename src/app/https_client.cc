#include "app/https_client.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/escape.h"
#include "app/reply_body.h"

namespace moravel::app {
namespace {

constexpr long kTimeoutMs = 5000;
constexpr long kMaxRedirects = 10;

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != prefix[i]) return false;
  }
  return true;
}

// A header value without the blanks around it and the line's end.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

bool EqualsNoCase(std::string_view s, std::string_view lower) {
  return s.size() == lower.size() && StartsWithNoCase(s, lower);
}

using Clock = std::chrono::steady_clock;

// The content codings of a reply, gathered over all its Content-Encoding
// lines: only a reply coded with exactly one "gzip" is decoded.
struct ContentCodings {
  int count = 0;
  bool first_is_gzip = false;

  void Add(std::string_view list) {
    while (!list.empty()) {
      std::size_t comma = list.find(',');
      std::string_view token = Trim(list.substr(0, comma));
      list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
      if (token.empty()) continue;
      if (++count == 1) first_is_gzip = EqualsNoCase(token, "gzip");
    }
  }
  bool OnlyGzip() const { return count == 1 && first_is_gzip; }
};

// What one request of the exchange collects: the final reply's body, decoded
// as it arrives, and whether the transfer had reached that body when it
// failed.
struct Transfer {
  Clock::time_point deadline;
  long status = 0;
  bool has_location = false;
  ContentCodings codings{};
  bool in_final_body = false;
  std::optional<ReplyBody> body{};  // set once the final reply's headers are in
  // Why a callback stopped the transfer; empty when libcurl's own error
  // stands.
  Error failure{};
  bool timed_out = false;
};

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  // Once the final body has begun, header lines are trailers: they change
  // nothing.
  if (transfer->body) return size * count;
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    std::size_t space = line.find(' ');
    transfer->status = 0;
    // A status has three digits; more are not read, so none can overflow.
    std::size_t first = space == std::string_view::npos ? line.size() : space + 1;
    for (std::size_t i = first;
         i < line.size() && i < first + 3 && line[i] >= '0' && line[i] <= '9'; ++i) {
      transfer->status = transfer->status * 10 + (line[i] - '0');
    }
    transfer->has_location = false;
    transfer->codings = ContentCodings{};
    transfer->in_final_body = false;
  } else if (line == "\r\n" || line == "\n") {
    long s = transfer->status;
    transfer->in_final_body = s >= 200 && !(IsRedirect(s) && transfer->has_location);
    if (transfer->in_final_body) {
      transfer->body.emplace(transfer->codings.OnlyGzip(), ReplyBody::kMaxSize);
    }
  } else if (StartsWithNoCase(line, "location:")) {
    // An empty Location leads nowhere: the reply is final.
    transfer->has_location = !Trim(line.substr(9)).empty();
  } else if (StartsWithNoCase(line, "content-encoding:")) {
    transfer->codings.Add(line.substr(17));
  }
  return size * count;
}

// Takes the next piece of a body. The body of a redirect is dropped; the
// final body is decoded at once, so a reply that expands without end stops
// at the size bound and the deadline holds while it is decoded.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // No exception may cross libcurl: the only one possible is bad_alloc.
  try {
    if (transfer->in_final_body && transfer->body) {
      if (Error e = transfer->body->Append({data, n})) {
        transfer->failure = std::move(e);
        return 0;
      }
    }
  } catch (const std::exception&) {
    transfer->failure = Error("out of memory");
    return 0;
  }
  if (Clock::now() >= transfer->deadline) {
    transfer->timed_out = true;
    return 0;
  }
  return n;
}

// A failure of the request to `url`: "Post "<url>": <cause>", the URL quoted
// and the cause with its control characters escaped, since both may come
// from a server.
HttpReply PostFailure(std::string_view url, std::string_view cause) {
  return {.error = Error::Wrap("Post " + QuoteText(url), Error(EscapeControls(cause)))};
}

// Replaces whatever trust store libcurl prepared with one that holds only
// the client's roots.
CURLcode OnSslContext(CURL*, void* ssl_ctx, void* user) {
  X509_STORE* store = static_cast<const TrustedRoots*>(user)->NewStore();
  if (store == nullptr) return CURLE_OUT_OF_MEMORY;
  SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(ssl_ctx), store);
  return CURLE_OK;
}

// The request's header lines: gzip asked for (the client decodes it itself,
// see OnBody; libcurl's own decoding stays off), then the caller's. Null
// when out of memory.
std::unique_ptr<curl_slist, SlistDeleter> HeaderList(const std::vector<std::string>& headers) {
  std::unique_ptr<curl_slist, SlistDeleter> list(
      curl_slist_append(nullptr, "Accept-Encoding: gzip"));
  for (const std::string& header : headers) {
    if (!list) break;
    curl_slist* grown = curl_slist_append(list.get(), header.c_str());
    if (grown == nullptr) return nullptr;
    list.release();
    list.reset(grown);
  }
  return list;
}

// Sets up `h` for a POST without body to `url`: HTTP/1.1, no proxy, no
// redirect followed by libcurl, peer and host verified against `roots` only,
// the reply collected into `transfer`. Returns the first failing option's
// code.
CURLcode Configure(CURL* h, const std::string& url, curl_slist* list, const TrustedRoots& roots,
                   Transfer& transfer, char* error_buffer) {
  CURLcode rc = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, option, value);
  };
  set(CURLOPT_ERRORBUFFER, error_buffer);
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "https,http");
  set(CURLOPT_POST, 1L);
  set(CURLOPT_POSTFIELDS, "");
  set(CURLOPT_POSTFIELDSIZE, 0L);
  set(CURLOPT_HTTPHEADER, list);
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
  set(CURLOPT_TRANSFER_ENCODING, 0L);
  set(CURLOPT_PROXY, "");  // "" turns proxies off, environment included
  // Redirects are followed by Post: libcurl would also follow a Location on
  // 300, 304, 305 and 306, which are final replies here.
  set(CURLOPT_FOLLOWLOCATION, 0L);
  // No CA file or directory: the only trust store is the one OnSslContext
  // installs.
  set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
  set(CURLOPT_SSL_CTX_DATA, static_cast<const void*>(&roots));
  set(CURLOPT_HEADERFUNCTION, OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
  set(CURLOPT_WRITEFUNCTION, OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
  return rc;
}

// The time-out's text. It covers the whole exchange, so it counts from the
// first request, whichever request was running.
std::string TimedOut(Clock::time_point start) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  return "the exchange timed out after " + std::to_string(elapsed.count()) + " milliseconds";
}

// Runs one request of the exchange within `left` of the time-out, into a
// fresh `transfer`. Returns why it failed, or nothing.
std::optional<std::string> PerformOnce(CURL* h, std::chrono::milliseconds left, Transfer& transfer,
                                       char* error_buffer, Clock::time_point start) {
  CURLcode rc = curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  if (rc == CURLE_OK) {
    error_buffer[0] = '\0';
    transfer = Transfer{.deadline = transfer.deadline};
    rc = curl_easy_perform(h);
  }
  if (rc == CURLE_OK && transfer.body) {
    transfer.failure = transfer.body->Finish();
    if (transfer.failure) rc = CURLE_WRITE_ERROR;
  }
  if (rc == CURLE_OK) return std::nullopt;
  if (transfer.timed_out || rc == CURLE_OPERATION_TIMEDOUT) return TimedOut(start);
  if (transfer.failure) return transfer.failure.Text();
  return error_buffer[0] != '\0' ? std::string(error_buffer) : curl_easy_strerror(rc);
}

// Points `h` at the place a redirect with `status` names: 301, 302 and 303
// turn the request into a GET without body; 307 and 308 repeat it as it was.
CURLcode Redirect(CURL* h, const std::string& url, long status) {
  CURLcode rc = curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  if (rc == CURLE_OK && (status == 301 || status == 302 || status == 303)) {
    rc = curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }
  return rc;
}

}  // namespace

HttpsClient::HttpsClient(std::string_view roots_pem) : roots_(roots_pem) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpsClient::~HttpsClient() { curl_global_cleanup(); }

HttpReply HttpsClient::Post(const std::string& url, const std::vector<std::string>& headers) const {
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::milliseconds(kTimeoutMs);
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return PostFailure(url, curl_easy_strerror(CURLE_FAILED_INIT));
  const std::unique_ptr<curl_slist, SlistDeleter> list = HeaderList(headers);
  if (!list) return PostFailure(url, curl_easy_strerror(CURLE_OUT_OF_MEMORY));
  Transfer transfer{.deadline = deadline};
  char error_buffer[CURL_ERROR_SIZE] = {};
  CURL* h = easy.get();
  if (CURLcode rc = Configure(h, url, list.get(), roots_, transfer, error_buffer); rc != CURLE_OK) {
    return PostFailure(url, curl_easy_strerror(rc));
  }
  std::string current_url = url;
  for (long redirects = 0;; ++redirects) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return PostFailure(current_url, TimedOut(start));
    if (const auto cause = PerformOnce(h, left, transfer, error_buffer, start)) {
      if (transfer.in_final_body) return {.error = Error(EscapeControls(*cause))};
      // After a redirect the failing request is the one to the new place.
      return PostFailure(current_url, *cause);
    }
    long status = 0;
    char* location = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || !IsRedirect(status) ||
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || location == nullptr) {
      break;  // the final reply
    }
    current_url = location;
    if (redirects == kMaxRedirects) {
      return PostFailure(current_url,
                         "Maximum (" + std::to_string(kMaxRedirects) + ") redirects followed");
    }
    if (CURLcode rc = Redirect(h, current_url, status); rc != CURLE_OK) {
      return PostFailure(current_url, curl_easy_strerror(rc));
    }
  }
  if (!transfer.body) return {};  // a final reply without a header block end
  return {.body = transfer.body->Take()};
}

}  // namespace moravel::app
