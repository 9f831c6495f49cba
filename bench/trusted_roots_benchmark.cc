// Start-up cost of the trusted roots: indexing the embedded PEM text as the
// program does, against decoding every root into a store up front, and the
// cost of the lookups one handshake makes.
#include <benchmark/benchmark.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "app/trusted_roots.h"
#include "app/trusted_roots_pem.h"

namespace {

using moravel::app::TrustedRoots;
using moravel::app::TrustedRootsPEM;

// What the program does at start-up: split and index, parse nothing.
void BM_IndexRoots(benchmark::State& state) {
  for (auto _ : state) {
    TrustedRoots roots(TrustedRootsPEM);
    X509_STORE* store = roots.NewStore();
    benchmark::DoNotOptimize(store);
    X509_STORE_free(store);
  }
}
BENCHMARK(BM_IndexRoots)->Unit(benchmark::kMicrosecond);

// The usual way: every PEM block parsed into the store before use.
void BM_DecodeAllRoots(benchmark::State& state) {
  for (auto _ : state) {
    X509_STORE* store = X509_STORE_new();
    BIO* bio = BIO_new_mem_buf(TrustedRootsPEM.data(), static_cast<int>(TrustedRootsPEM.size()));
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
      X509_STORE_add_cert(store, cert);
      X509_free(cert);
    }
    ERR_clear_error();
    BIO_free(bio);
    X509_STORE_free(store);
  }
}
BENCHMARK(BM_DecodeAllRoots)->Unit(benchmark::kMicrosecond);

// Index, then the two lookups of a leaf -> intermediate -> root chain: one
// for a subject outside the set and one that parses the matching root.
void BM_IndexAndOneChain(benchmark::State& state) {
  X509_NAME* missing = X509_NAME_new();
  X509_NAME_add_entry_by_txt(missing, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Some Intermediate CA"), -1, -1,
                             0);
  // The subject of a root in the middle of the file, as a chain names it.
  BIO* bio = BIO_new_mem_buf(TrustedRootsPEM.data(), static_cast<int>(TrustedRootsPEM.size()));
  X509* root = nullptr;
  for (int i = 0; i < 75; ++i) {
    X509_free(root);
    root = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  }
  BIO_free(bio);
  X509_NAME* present = X509_NAME_dup(X509_get_subject_name(root));
  X509_free(root);
  for (auto _ : state) {
    TrustedRoots roots(TrustedRootsPEM);
    X509_STORE* store = roots.NewStore();
    benchmark::DoNotOptimize(roots.AddMatching(missing, store));
    if (roots.AddMatching(present, store) == nullptr) state.SkipWithError("root not found");
    X509_STORE_free(store);
  }
  X509_NAME_free(missing);
  X509_NAME_free(present);
}
BENCHMARK(BM_IndexAndOneChain)->Unit(benchmark::kMicrosecond);

}  // namespace
