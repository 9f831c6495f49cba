// Run: one run of the quote tool, from the command line to the exit status.
//
// Start-up parses the options (errors and -h end the run here), then builds
// the HTTPS client. With -author the about block is printed and no request is
// made; otherwise the quotes are fetched, narrowed to -currency's list and
// written in -format: as the table (PrintTable), fitted to the terminal when
// standard output is one, or as CSV, JSON or Markdown (formats.h). A failed
// fetch is one line on standard error, "YYYY/MM/DD HH:MM:SS " (local time)
// followed by "获取工商银行牌价错误：<error>\r\n", written at once. Running out
// of memory on the way is such a failure, with the error "out of memory".
//
// After the quotes, standard error gets one line per -currency entry that
// named no quote, `moravel: no quote for currency "XYZ"`, and one line when
// standard output could not be written, `moravel: write failed: <reason>`.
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
#include "moravel/base/writer.h"

namespace moravel::app {

// Returns the exit status: 2 after an option error; 1 when standard output
// could not be written or no quote matched -currency (then nothing is
// written there); 0 otherwise, also after a failed fetch.
int Run(int argc, const char* const* argv, const Settings& settings);

// Writes the six-line about block to `out`.
void AuthorInformation(const Settings& settings, table::base::Writer& out);

// The failure line for `error_text` at local time `when`. The error text may
// carry a server's bytes (a reply body, a URL), so its control characters
// are escaped (see EscapeControls): the line stays one line and cannot drive
// the terminal.
std::string FailureLine(const std::tm& when, std::string_view error_text);

}  // namespace moravel::app

#endif  // MORAVEL_APP_RUN_H_
