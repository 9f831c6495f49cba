// Settings: the values the quote tool runs with.
//
// `moravel` runs with BuiltInSettings(), fixed when the program is built
// (CMake cache variables MORAVEL_GET_LATEST_URL, MORAVEL_BANK_WEB_ORIGIN,
// MORAVEL_AUTHOR_WEBSITE, MORAVEL_AUTHOR_IM_ACCOUNT, MORAVEL_AUTHOR_EMAIL);
// the trusted roots are the embedded TrustedRootsPEM.
#ifndef MORAVEL_APP_SETTINGS_H_
#define MORAVEL_APP_SETTINGS_H_

#include <string>
#include <string_view>

namespace moravel::app {

struct Settings {
  // Full URL of the quote endpoint, POSTed to once per run.
  std::string GetLatestURL{};
  // Web site origin (scheme and host, no trailing slash), sent in the Origin
  // header and, followed by "/", in the Referer header.
  std::string BankWebOrigin{};
  // Lines of the about block.
  std::string AuthorWebsite{};
  std::string AuthorIMAccount{};  // digits only
  std::string AuthorEmail{};
  // PEM text of the trusted roots. Note: the text must outlive the run.
  std::string_view TrustedRootsPEM{};
};

// Returns the settings fixed at build time.
Settings BuiltInSettings();

}  // namespace moravel::app

#endif  // MORAVEL_APP_SETTINGS_H_
