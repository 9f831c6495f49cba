// Run: one run of the quote tool, from the command line to the exit status.
//
// Start-up parses the options (errors and -h end the run here), then builds
// the HTTPS client. With -author the about block is printed and no request is
// made; otherwise the quotes are fetched and handed to PrintTable. A failed
// fetch is one line on standard error, "YYYY/MM/DD HH:MM:SS " (local time)
// followed by "获取工商银行牌价错误：<error>\r\n", written at once. Running out
// of memory on the way is such a failure, with the error "out of memory".
//
// Example:
//   int main(int argc, char** argv) {
//     return moravel::app::Run(argc, argv, moravel::app::BuiltInSettings());
//   }
#ifndef MORAVEL_APP_RUN_H_
#define MORAVEL_APP_RUN_H_

#include <ctime>
#include <string>
#include <string_view>

#include "app/settings.h"

namespace moravel::app {

// Returns the exit status: 2 after an option error, 0 otherwise (also after a
// failed fetch).
int Run(int argc, const char* const* argv, const Settings& settings);

// Writes the six-line about block to standard output.
void AuthorInformation(const Settings& settings);

// The failure line for `error_text` at local time `when`. The error text may
// carry a server's bytes (a reply body, a URL), so its control characters
// are escaped (see EscapeControls): the line stays one line and cannot drive
// the terminal.
std::string FailureLine(const std::tm& when, std::string_view error_text);

}  // namespace moravel::app

#endif  // MORAVEL_APP_RUN_H_
