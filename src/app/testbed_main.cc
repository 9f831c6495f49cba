// moravel-testbed: moravel with three settings taken from the environment,
// for tests against a local server. MORAVEL_TEST_URL replaces the endpoint
// URL, MORAVEL_TEST_ORIGIN the origin sent in Origin and Referer, and
// MORAVEL_TEST_ROOTS names a PEM file whose content replaces the built-in
// roots. An unset variable leaves the built-in value.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/run.h"
#include "app/settings.h"

int main(int argc, char** argv) {
  moravel::app::Settings settings = moravel::app::BuiltInSettings();
  if (const char* url = std::getenv("MORAVEL_TEST_URL")) settings.GetLatestURL = url;
  if (const char* origin = std::getenv("MORAVEL_TEST_ORIGIN")) settings.BankWebOrigin = origin;
  std::string roots;
  if (const char* path = std::getenv("MORAVEL_TEST_ROOTS")) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file) {
      std::fprintf(stderr, "moravel-testbed: cannot read MORAVEL_TEST_ROOTS file %s\n", path);
      return 1;
    }
    roots = content.str();
    settings.TrustedRootsPEM = roots;
  }
  return moravel::app::Run(argc, argv, settings);
}
