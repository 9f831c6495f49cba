// TrustedRoots: the root certificates the quote client accepts, decoded on
// demand.
//
// Construction only splits the PEM text into blocks, base64-decodes the
// CERTIFICATE blocks and records each one's subject name as encoded: no
// certificate is parsed. A store made by NewStore asks this set for the
// issuer of every certificate it verifies; the set then parses the roots
// whose subject is byte for byte the issuer name the chain gives and hands
// those that parse to the store. The trusted set is therefore exactly the
// CERTIFICATE blocks that parse as X.509 certificates, but a handshake pays
// only for the roots its chain names.
//
// Example:
//   TrustedRoots roots(TrustedRootsPEM);
//   X509_STORE* store = roots.NewStore();   // owned by the caller
//   SSL_CTX_set_cert_store(ctx, store);     // ctx takes it over
//
// Note: a store made by NewStore refers to its TrustedRoots, which must
// outlive the store.
#ifndef MORAVEL_APP_TRUSTED_ROOTS_H_
#define MORAVEL_APP_TRUSTED_ROOTS_H_

#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

typedef struct x509_store_st X509_STORE;
typedef struct x509_lookup_method_st X509_LOOKUP_METHOD;
typedef struct X509_name_st X509_NAME;
typedef struct x509_st X509;

namespace moravel::app {

class TrustedRoots {
 public:
  // Indexes the CERTIFICATE blocks of `pem`. Blocks of other types, blocks
  // with PEM headers and blocks whose base64 is broken are skipped.
  explicit TrustedRoots(std::string_view pem);
  ~TrustedRoots();
  TrustedRoots(const TrustedRoots&) = delete;
  TrustedRoots& operator=(const TrustedRoots&) = delete;

  // Number of candidate blocks found; some of them may later fail to parse
  // and are then never trusted.
  std::size_t CandidateCount() const { return roots_.size(); }

  // Number of candidates parsed so far (for tests and benchmarks).
  std::size_t DecodedCount() const;

  // Returns a new certificate store whose trusted roots come from this set,
  // or nullptr when OpenSSL runs out of memory. Partial chains are accepted,
  // so any certificate of the set anchors a chain.
  X509_STORE* NewStore() const;

  // Parses every root whose encoded subject equals the encoding of `name`,
  // adds those that parse to `store` and returns one of them (borrowed from
  // the store), or nullptr when none matches.
  // Note: names are compared as encoded, not after OpenSSL's case and space
  // folding; issuer names are copies of their issuer's subject.
  X509* AddMatching(const X509_NAME* name, X509_STORE* store) const;

 private:
  struct Root;
  std::vector<std::unique_ptr<Root>> roots_;
  X509_LOOKUP_METHOD* method_ = nullptr;
  mutable std::mutex mu_;
};

}  // namespace moravel::app

#endif  // MORAVEL_APP_TRUSTED_ROOTS_H_
