/*
 * Sends a POST with an empty body through libcurl and follows redirects itself, under one time
 * budget for the whole chain. Post sets up a single easy handle and reuses it for each hop, while
 * OnHeader and OnBody fill a Transfer that is reset before each hop, so what remains at the end
 * belongs to the final reply. OnSslContext hands OpenSSL a store made from the client's roots.
 * When a hop fails, in_final_body decides whether the error names the request or stands alone.
 */
#include "app/https_client.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <chrono>
#include <memory>
#include <string_view>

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

// What one exchange collects: the body of the final reply and whether the
// transfer had reached that body when it failed.
struct Transfer {
  std::string body;
  long status = 0;
  bool has_location = false;
  bool in_final_body = false;
};

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Folds `s` but not `prefix`, so `prefix` must be given in lower case: "Location:" matches
// "location:", but not the other way round.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != prefix[i]) return false;
  }
  return true;
}

// libcurl calls this once for each complete header line, line ending included. One transfer can
// bring several header blocks, such as a 100 before the 200, so each status line starts the state
// afresh. Returning any other count would abort the transfer.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    std::size_t space = line.find(' ');
    transfer->status = 0;
    // For "HTTP/1.1 302 Found" the digits start after the first space and build up 3, 30, 302.
    // Without a space the loop does not run and the status stays 0.
    for (std::size_t i = space == std::string_view::npos ? line.size() : space + 1;
         i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
      transfer->status = transfer->status * 10 + (line[i] - '0');
    }
    transfer->has_location = false;
    transfer->in_final_body = false;
  } else if (line == "\r\n" || line == "\n") {
    long s = transfer->status;
    // The blank line ends a header block. A 1xx block is followed by another one, and a redirect
    // with a Location is followed by another request, so neither counts as final; a 302 without
    // Location does.
    transfer->in_final_body = s >= 200 && !(IsRedirect(s) && transfer->has_location);
  } else if (StartsWithNoCase(line, "location:")) {
    transfer->has_location = true;
  }
  return size * count;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  // The body may arrive in several pieces, hence the append.
  static_cast<Transfer*>(user)->body.append(data, size * count);
  return size * count;
}

// A failure of the request to `url`: "Post "<url>": <cause>".
HttpReply PostFailure(std::string_view url, std::string_view cause) {
  return {.error = Error::Wrap("Post \"" + std::string(url) + "\"", Error(std::string(cause)))};
}

// Replaces whatever trust store libcurl prepared with one that holds only
// the client's roots.
CURLcode OnSslContext(CURL*, void* ssl_ctx, void* user) {
  X509_STORE* store = static_cast<const TrustedRoots*>(user)->NewStore();
  if (store == nullptr) return CURLE_OUT_OF_MEMORY;
  // The SSL_CTX takes over the store and frees the one it replaces, so nothing is released here.
  SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(ssl_ctx), store);
  return CURLE_OK;
}

}  // namespace

HttpsClient::HttpsClient(std::string_view roots_pem) : roots_(roots_pem) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpsClient::~HttpsClient() { curl_global_cleanup(); }

HttpReply HttpsClient::Post(const std::string& url, const std::vector<std::string>& headers) const {
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return PostFailure(url, curl_easy_strerror(CURLE_FAILED_INIT));
  std::unique_ptr<curl_slist, SlistDeleter> list;
  for (const std::string& header : headers) {
    curl_slist* grown = curl_slist_append(list.get(), header.c_str());
    if (grown == nullptr) return PostFailure(url, curl_easy_strerror(CURLE_OUT_OF_MEMORY));
    // Once the list has an entry, `grown` is the head that `list` already owns. Without the
    // release, reset would free the list it is about to keep. When the append fails, `list` still
    // owns the old entries and frees them.
    list.release();
    list.reset(grown);
  }

  Transfer transfer;
  char error_buffer[CURL_ERROR_SIZE] = {};
  CURL* h = easy.get();
  CURLcode rc = CURLE_OK;
  // After the first failure the remaining options are skipped, so the single check after the block
  // reports the option that failed first.
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, option, value);
  };
  set(CURLOPT_ERRORBUFFER, error_buffer);
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "https,http");
  set(CURLOPT_POST, 1L);
  set(CURLOPT_POSTFIELDS, "");
  set(CURLOPT_POSTFIELDSIZE, 0L);
  set(CURLOPT_HTTPHEADER, list.get());
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(CURLOPT_ACCEPT_ENCODING, "gzip");
  set(CURLOPT_PROXY, "");  // "" turns proxies off, environment included
  // Redirects are followed below: libcurl would also follow a Location on
  // 300, 304, 305 and 306, which are final replies here.
  set(CURLOPT_FOLLOWLOCATION, 0L);
  // No CA file or directory: the only trust store is the one OnSslContext
  // installs.
  set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
  set(CURLOPT_SSL_CTX_DATA, static_cast<const void*>(&roots_));
  set(CURLOPT_HEADERFUNCTION, OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
  set(CURLOPT_WRITEFUNCTION, OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
  if (rc != CURLE_OK) return PostFailure(url, curl_easy_strerror(rc));

  // Set once before the loop, so the hops share the time: if the first takes 3000 ms, the second
  // has about 2000 ms left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  std::string current_url = url;
  for (long redirects = 0;; ++redirects) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    // To libcurl a timeout of 0 means no limit, so a used-up budget is passed as 1 ms.
    rc = curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left > 1 ? left : 1));
    if (rc == CURLE_OK) {
      // Clears what the previous hop left, so that neither its message nor its body and flags are
      // taken for those of this hop.
      error_buffer[0] = '\0';
      transfer = Transfer{};
      rc = curl_easy_perform(h);
    }
    if (rc != CURLE_OK) {
      std::string_view cause = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(rc);
      // The final reply had begun and its body broke off, so the error goes out without the "Post"
      // prefix.
      if (transfer.in_final_body) return {.error = Error(std::string(cause))};
      // After a redirect the failing request is the one to the new place.
      return PostFailure(current_url, cause);
    }
    long status = 0;
    char* location = nullptr;
    // CURLINFO_REDIRECT_URL is the absolute address libcurl worked out from Location, or null when
    // there is none. The text belongs to the handle, hence the copy into current_url.
    if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || !IsRedirect(status) ||
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) != CURLE_OK ||
        location == nullptr) {
      break;  // the final reply
    }
    current_url = location;
    // `redirects` counts those already followed: ten are followed, making eleven requests, and a
    // redirect in the eleventh reply fails with the address that was not fetched.
    if (redirects == kMaxRedirects) {
      return PostFailure(current_url,
                         "Maximum (" + std::to_string(kMaxRedirects) + ") redirects followed");
    }
    rc = curl_easy_setopt(h, CURLOPT_URL, current_url.c_str());
    // 301, 302 and 303 turn the request into a GET without body; 307 and 308
    // repeat it as it was.
    if (rc == CURLE_OK && (status == 301 || status == 302 || status == 303)) {
      // Nothing sets the method back, so a 307 after a 303 repeats the GET.
      rc = curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    if (rc != CURLE_OK) return PostFailure(current_url, curl_easy_strerror(rc));
  }
  // Any final status ends here: a 404 returns its body just as a 200 does.
  return {.body = std::move(transfer.body)};
}

}  // namespace moravel::app
