#include "app/trusted_roots.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>

#include "app/testing/https_server.h"
#include "app/trusted_roots_internal.h"
#include "app/trusted_roots_pem.h"

namespace moravel::app {
namespace {

using testing::ReadFile;
using testing::TestdataPath;

struct X509Deleter {
  void operator()(X509* x) const { X509_free(x); }
};
struct StoreDeleter {
  void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
using StorePtr = std::unique_ptr<X509_STORE, StoreDeleter>;

std::vector<X509Ptr> LoadChain(const std::string& file) {
  std::string pem = ReadFile(TestdataPath(file));
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  std::vector<X509Ptr> chain;
  while (X509* x = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) chain.emplace_back(x);
  ERR_clear_error();
  return chain;
}

// Verifies the first certificate of `file` with the others as untrusted
// intermediates against `store`; returns the verification error (0 = ok).
int Verify(X509_STORE* store, const std::string& file) {
  std::vector<X509Ptr> chain = LoadChain(file);
  if (chain.empty()) return -1;
  STACK_OF(X509)* untrusted = sk_X509_new_null();
  for (std::size_t i = 1; i < chain.size(); ++i) sk_X509_push(untrusted, chain[i].get());
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  X509_STORE_CTX_init(ctx, store, chain[0].get(), untrusted);
  int ok = X509_verify_cert(ctx);
  int error = ok == 1 ? 0 : X509_STORE_CTX_get_error(ctx);
  X509_STORE_CTX_free(ctx);
  sk_X509_free(untrusted);
  return ok == 1 ? 0 : (error != 0 ? error : -1);
}

std::string Base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

TEST(DecodeBase64Test, Cases) {
  const struct {
    std::string_view in;
    std::optional<std::string> want;
    // clang-format off
  } cases[] = {
      {"", ""},
      {"TWFu", "Man"},
      {"TWE=", "Ma"},
      {"TQ==", "M"},
      {"T W\tF\r\nu", "Man"},
      {"TWF", std::nullopt},        // missing padding
      {"TQ=", std::nullopt},        // short padding
      {"T===", std::nullopt},       // a lone symbol
      {"TQ==TWFu", std::nullopt},   // data after padding
      {"TW-u", std::nullopt},       // URL alphabet
      {"TWFu:", std::nullopt},      // stray character
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(internal::DecodeBase64(c.in), c.want);
  }
}

TEST(CertificateBlocksTest, KeepsOnlyCleanCertificateBlocks) {
  const std::string pem =
      "## comment\n"
      "Name\n====\n"
      "-----BEGIN CERTIFICATE-----\nTWFu\n-----END CERTIFICATE-----\n"  // kept
      "-----BEGIN PRIVATE KEY-----\nTWFu\n-----END PRIVATE KEY-----\n"  // other type
      "-----BEGIN CERTIFICATE-----\nProc-Type: 4,ENCRYPTED\n\nTWFu\n-----END CERTIFICATE-----\n"
      "-----BEGIN CERTIFICATE-----\nTW@u\n-----END CERTIFICATE-----\n"        // bad base64
      "x -----BEGIN CERTIFICATE-----\nTWFu\n-----END CERTIFICATE-----\n"      // not at line start
      "-----BEGIN CERTIFICATE-----\r\nTWE=\r\n-----END CERTIFICATE-----\r\n"  // CRLF, kept
      "-----BEGIN CERTIFICATE-----\nTQ==\n-----END X509 CRL-----\n"           // END mismatch
      "-----BEGIN CERTIFICATE-----\nTQ==\n";                                  // no END
  EXPECT_EQ(internal::CertificateBlocks(pem), (std::vector<std::string>{"Man", "Ma"}));
}

TEST(SubjectOfTest, MatchesOpenSslEncoding) {
  for (const char* file : {"root-ca.pem", "server.pem", "expired.pem"}) {
    SCOPED_TRACE(file);
    X509Ptr cert = std::move(LoadChain(file).at(0));
    unsigned char* der = nullptr;
    int len = i2d_X509(cert.get(), &der);
    std::string cert_der(reinterpret_cast<char*>(der), static_cast<std::size_t>(len));
    OPENSSL_free(der);
    unsigned char* name = nullptr;
    len = i2d_X509_NAME(X509_get_subject_name(cert.get()), &name);
    std::string name_der(reinterpret_cast<char*>(name), static_cast<std::size_t>(len));
    OPENSSL_free(name);
    EXPECT_EQ(internal::SubjectOf(cert_der), name_der);
    EXPECT_EQ(internal::SubjectOf(cert_der.substr(0, 40)), std::nullopt);
  }
}

TEST(TrustedRootsTest, EmbeddedStoreHasAllRootsAndTheyParse) {
  TrustedRoots roots(TrustedRootsPEM);
  EXPECT_EQ(roots.CandidateCount(), 148u);
  EXPECT_EQ(roots.DecodedCount(), 0u);  // nothing parsed before a lookup
  StorePtr store(roots.NewStore());
  ASSERT_TRUE(store);
  // Ask for every subject: each root parses and lands in the store.
  std::size_t found = 0;
  for (const std::string& der : internal::CertificateBlocks(TrustedRootsPEM)) {
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    ASSERT_TRUE(cert);
    if (roots.AddMatching(X509_get_subject_name(cert.get()), store.get()) != nullptr) ++found;
  }
  EXPECT_EQ(found, 148u);
  EXPECT_EQ(roots.DecodedCount(), 148u);
}

TEST(TrustedRootsTest, VerifiesAChainDecodingOnlyItsRoot) {
  TrustedRoots roots(testing::TestRootsPEM());
  ASSERT_EQ(roots.CandidateCount(), 149u);
  StorePtr store(roots.NewStore());
  EXPECT_EQ(Verify(store.get(), "server.pem"), 0);
  EXPECT_EQ(roots.DecodedCount(), 1u);
  // A second verification finds the root in the store.
  EXPECT_EQ(Verify(store.get(), "server.pem"), 0);
  EXPECT_EQ(roots.DecodedCount(), 1u);
  // A second store from the same set gets the already parsed root too.
  StorePtr other(roots.NewStore());
  EXPECT_EQ(Verify(other.get(), "server.pem"), 0);
}

TEST(TrustedRootsTest, RejectsChainsOutsideTheSet) {
  TrustedRoots roots(testing::TestRootsPEM());
  StorePtr store(roots.NewStore());
  EXPECT_EQ(Verify(store.get(), "other.pem"), X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY);
  EXPECT_EQ(Verify(store.get(), "expired.pem"), X509_V_ERR_CERT_HAS_EXPIRED);
  TrustedRoots mozilla_only(TrustedRootsPEM);
  StorePtr mozilla_store(mozilla_only.NewStore());
  EXPECT_NE(Verify(mozilla_store.get(), "server.pem"), 0);
  EXPECT_EQ(mozilla_only.DecodedCount(), 0u);
}

TEST(TrustedRootsTest, ABlockThatDoesNotParseIsNeverTrusted) {
  // The test root with a byte appended: its structure still shows the
  // subject, but as a whole it is not a certificate.
  std::string der = internal::CertificateBlocks(ReadFile(TestdataPath("root-ca.pem"))).at(0);
  std::string broken =
      "-----BEGIN CERTIFICATE-----\n" + Base64(der + '\0') + "\n-----END CERTIFICATE-----\n";
  TrustedRoots roots(broken);
  EXPECT_EQ(roots.CandidateCount(), 1u);
  StorePtr store(roots.NewStore());
  EXPECT_NE(Verify(store.get(), "server.pem"), 0);

  // Garbage whose structure cannot be read is dropped at once.
  TrustedRoots garbage("-----BEGIN CERTIFICATE-----\nTWFu\n-----END CERTIFICATE-----\n");
  EXPECT_EQ(garbage.CandidateCount(), 0u);
}

TEST(TrustedRootsTest, EmptySetTrustsNothing) {
  TrustedRoots roots("");
  EXPECT_EQ(roots.CandidateCount(), 0u);
  StorePtr store(roots.NewStore());
  ASSERT_TRUE(store);
  EXPECT_NE(Verify(store.get(), "server.pem"), 0);
}

}  // namespace
}  // namespace moravel::app
