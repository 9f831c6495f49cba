// Internal helpers of trusted_roots.cc; do not include from other files.
#ifndef MORAVEL_APP_TRUSTED_ROOTS_INTERNAL_H_
#define MORAVEL_APP_TRUSTED_ROOTS_INTERNAL_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace moravel::app::internal {

// Returns the decoded bytes of every PEM block of type CERTIFICATE in `pem`,
// in order. A block is skipped when its BEGIN line is not at the start of a
// line, when no matching END line follows, when it carries PEM headers
// ("Key: value" lines) or when its base64 text is malformed (bad character,
// bad padding). Text outside blocks is ignored.
std::vector<std::string> CertificateBlocks(std::string_view pem);

// Decodes standard base64 with padding, ignoring spaces, tabs, CR and LF.
// Returns nullopt on any other character or on bad padding.
std::optional<std::string> DecodeBase64(std::string_view text);

// Returns the DER encoding of the subject name of the certificate `der`
// (a view into `der`), read from the certificate's structure without
// parsing it. Returns nullopt when the outer structure is not DER as
// expected; the caller then has to parse the certificate fully.
std::optional<std::string_view> SubjectOf(std::string_view der);

}  // namespace moravel::app::internal

#endif  // MORAVEL_APP_TRUSTED_ROOTS_INTERNAL_H_
