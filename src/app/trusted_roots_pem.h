// TrustedRootsPEM: the root certificates the quote tool trusts, as PEM text.
//
// The 148 roots of the Mozilla root store as of 4 November 2025, embedded at
// build time from app/data/mozilla-root-store-2025-11-04.pem; the program
// never reads a certificate file at run time.
#ifndef MORAVEL_APP_TRUSTED_ROOTS_PEM_H_
#define MORAVEL_APP_TRUSTED_ROOTS_PEM_H_

#include <string_view>

namespace moravel::app {

extern const std::string_view TrustedRootsPEM;

}  // namespace moravel::app

#endif  // MORAVEL_APP_TRUSTED_ROOTS_PEM_H_
