#include "app/trusted_roots.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <array>
#include <cstdint>

#include "app/trusted_roots_internal.h"

namespace moravel::app {
namespace internal {
namespace {

constexpr std::string_view kBegin = "-----BEGIN ";
constexpr std::string_view kDashes = "-----";

// Maps a base64 character to its value; 64 marks white space, 255 garbage.
constexpr std::array<std::uint8_t, 256> MakeBase64Table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& v : table) v = 255;
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  for (char c : {' ', '\t', '\r', '\n'}) table[static_cast<unsigned char>(c)] = 64;
  return table;
}
constexpr std::array<std::uint8_t, 256> kBase64 = MakeBase64Table();

// Returns the line starting at `pos` without its line break and trailing
// blanks, and moves `pos` past the line break.
std::string_view TakeLine(std::string_view text, std::size_t& pos) {
  std::size_t end = text.find('\n', pos);
  std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
  std::string_view line =
      text.substr(pos, (end == std::string_view::npos ? text.size() : end) - pos);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  pos = next;
  return line;
}

// Reads one DER element from the front of `in`: its tag, its content and the
// whole encoding. Only definite lengths of up to four bytes are accepted.
bool ReadElement(std::string_view& in, unsigned char& tag, std::string_view& content,
                 std::string_view& whole) {
  if (in.size() < 2) return false;
  tag = static_cast<unsigned char>(in[0]);
  if ((tag & 0x1f) == 0x1f) return false;  // multi-byte tags do not occur here
  std::size_t len = static_cast<unsigned char>(in[1]);
  std::size_t header = 2;
  if (len & 0x80) {
    std::size_t count = len & 0x7f;
    if (count == 0 || count > 4 || in.size() < 2 + count) return false;
    len = 0;
    for (std::size_t i = 0; i < count; ++i) {
      len = (len << 8) | static_cast<unsigned char>(in[2 + i]);
    }
    header += count;
  }
  if (in.size() - header < len) return false;
  content = in.substr(header, len);
  whole = in.substr(0, header + len);
  in.remove_prefix(header + len);
  return true;
}

}  // namespace

std::optional<std::string> DecodeBase64(std::string_view text) {
  std::string out(text.size() / 4 * 3 + 3, '\0');
  char* o = out.data();
  std::uint32_t acc = 0;
  int pending = 0;  // symbols of the current group of four
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    std::uint8_t v = kBase64[static_cast<unsigned char>(text[i])];
    if (v < 64) {
      acc = (acc << 6) | v;
      if (++pending == 4) {
        o[0] = static_cast<char>(acc >> 16);
        o[1] = static_cast<char>(acc >> 8);
        o[2] = static_cast<char>(acc);
        o += 3;
        pending = 0;
        acc = 0;
      }
    } else if (v == 255) {
      break;  // '=' or garbage
    }
  }
  if (i < text.size()) {
    // Only padding completing the last group, then white space, may follow.
    int padding = 0;
    for (; i < text.size(); ++i) {
      std::uint8_t v = kBase64[static_cast<unsigned char>(text[i])];
      if (text[i] == '=') {
        ++padding;
      } else if (v != 64) {
        return std::nullopt;
      }
    }
    if (pending < 2 || pending + padding != 4) return std::nullopt;
    acc <<= 6 * padding;
    *o++ = static_cast<char>(acc >> 16);
    if (pending == 3) *o++ = static_cast<char>(acc >> 8);
  } else if (pending != 0) {
    return std::nullopt;
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

std::vector<std::string> CertificateBlocks(std::string_view pem) {
  std::vector<std::string> blocks;
  std::size_t pos = 0;
  while (true) {
    std::size_t begin = pem.find(kBegin, pos);
    if (begin == std::string_view::npos) break;
    pos = begin + kBegin.size();
    if (begin != 0 && pem[begin - 1] != '\n') continue;
    std::size_t line_pos = begin;
    std::string_view type_line = TakeLine(pem, line_pos);
    if (type_line.size() < kBegin.size() + kDashes.size() || !type_line.ends_with(kDashes)) {
      continue;
    }
    std::string_view type =
        type_line.substr(kBegin.size(), type_line.size() - kBegin.size() - kDashes.size());
    std::string end_marker = "\n-----END " + std::string(type) + "-----";
    // The body may be empty, in which case the END line follows directly.
    std::size_t end = pem.find(end_marker, line_pos - 1);
    if (end == std::string_view::npos) continue;
    std::string_view body = end + 1 > line_pos ? pem.substr(line_pos, end + 1 - line_pos) : "";
    pos = end + end_marker.size();
    if (type != "CERTIFICATE") continue;
    if (body.find(':') != std::string_view::npos) continue;  // PEM headers
    if (std::optional<std::string> der = DecodeBase64(body)) blocks.push_back(std::move(*der));
  }
  return blocks;
}

std::optional<std::string_view> SubjectOf(std::string_view der) {
  unsigned char tag = 0;
  std::string_view content, whole;
  if (!ReadElement(der, tag, content, whole) || tag != 0x30) return std::nullopt;
  std::string_view cert = content;
  if (!ReadElement(cert, tag, content, whole) || tag != 0x30) return std::nullopt;
  std::string_view tbs = content;
  if (!ReadElement(tbs, tag, content, whole)) return std::nullopt;
  if (tag == 0xa0 && !ReadElement(tbs, tag, content, whole)) return std::nullopt;  // version
  if (tag != 0x02) return std::nullopt;                                            // serial
  for (int i = 0; i < 3; ++i) {  // signature algorithm, issuer, validity
    if (!ReadElement(tbs, tag, content, whole) || tag != 0x30) return std::nullopt;
  }
  if (!ReadElement(tbs, tag, content, whole) || tag != 0x30) return std::nullopt;
  return whole;
}

}  // namespace internal

namespace {

int GetBySubject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name,
                 X509_OBJECT* ret) {
  if (type != X509_LU_X509) return 0;
  auto* roots = static_cast<const TrustedRoots*>(X509_LOOKUP_get_method_data(lookup));
  X509* cert = roots->AddMatching(name, X509_LOOKUP_get_store(lookup));
  if (cert == nullptr) return 0;
  // Like OpenSSL's own lookups, hand back a reference borrowed from the
  // store: the caller takes its own reference and never releases `ret`.
  if (!X509_OBJECT_set1_X509(ret, cert)) return 0;
  X509_free(cert);
  return 1;
}

// Parses one DER certificate; trailing bytes make it unusable.
X509* ParseCertificate(std::string_view der) {
  const auto* begin = reinterpret_cast<const unsigned char*>(der.data());
  const unsigned char* p = begin;
  X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (cert != nullptr && p != begin + der.size()) {
    X509_free(cert);
    return nullptr;
  }
  return cert;
}

}  // namespace

struct TrustedRoots::Root {
  std::string der;
  std::string subject;   // DER of the subject name, as found in `der`
  X509* cert = nullptr;  // the parsed certificate, once asked for
  bool cert_decoded = false;

  ~Root() { X509_free(cert); }
};

TrustedRoots::TrustedRoots(std::string_view pem) {
  for (std::string& der : internal::CertificateBlocks(pem)) {
    auto root = std::make_unique<Root>();
    if (std::optional<std::string_view> subject = internal::SubjectOf(der)) {
      root->subject.assign(*subject);
      root->der = std::move(der);
    } else {
      // Not plain DER: let OpenSSL decide now whether it is a certificate.
      root->cert = ParseCertificate(der);
      root->cert_decoded = true;
      if (root->cert == nullptr) continue;
      unsigned char* encoded = nullptr;
      int len = i2d_X509_NAME(X509_get_subject_name(root->cert), &encoded);
      if (len <= 0) continue;
      root->subject.assign(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(len));
      OPENSSL_free(encoded);
    }
    roots_.push_back(std::move(root));
  }
  method_ = X509_LOOKUP_meth_new("moravel trusted roots");
  if (method_ != nullptr) X509_LOOKUP_meth_set_get_by_subject(method_, GetBySubject);
}

TrustedRoots::~TrustedRoots() { X509_LOOKUP_meth_free(method_); }

std::size_t TrustedRoots::DecodedCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::size_t count = 0;
  for (const auto& root : roots_) count += root->cert_decoded ? 1 : 0;
  return count;
}

X509_STORE* TrustedRoots::NewStore() const {
  if (method_ == nullptr) return nullptr;
  X509_STORE* store = X509_STORE_new();
  if (store == nullptr) return nullptr;
  X509_LOOKUP* lookup = X509_STORE_add_lookup(store, method_);
  if (lookup == nullptr || !X509_LOOKUP_set_method_data(lookup, const_cast<TrustedRoots*>(this)) ||
      !X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN)) {
    X509_STORE_free(store);
    return nullptr;
  }
  return store;
}

X509* TrustedRoots::AddMatching(const X509_NAME* name, X509_STORE* store) const {
  unsigned char* encoded = nullptr;
  int encoded_len = i2d_X509_NAME(name, &encoded);
  if (encoded_len <= 0) return nullptr;
  std::string_view wanted(reinterpret_cast<const char*>(encoded),
                          static_cast<std::size_t>(encoded_len));
  std::lock_guard<std::mutex> lock(mu_);
  X509* found = nullptr;
  for (const auto& root : roots_) {
    if (root->subject != wanted) continue;
    if (!root->cert_decoded) {
      root->cert_decoded = true;
      root->cert = ParseCertificate(root->der);
    }
    if (root->cert == nullptr) continue;
    if (X509_STORE_add_cert(store, root->cert) && found == nullptr) found = root->cert;
  }
  OPENSSL_free(encoded);
  return found;
}

}  // namespace moravel::app
