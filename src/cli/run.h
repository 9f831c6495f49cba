// Run: the whole program, from its arguments to its exit status.
//
// Exit status: 0 when everything was drawn, or when the reader of standard
// output went away (a broken pipe ends the program quietly); 1 for bad
// input (FILE:LINE:COLUMN: message), an unreadable file or a failed write;
// 2 for a usage error, with a hint to --help.
#ifndef MORAVEL_CLI_RUN_H_
#define MORAVEL_CLI_RUN_H_

#include <string>
#include <vector>

namespace moravel::cli {

// Where the program reads and writes; main passes 0, 1 and 2.
struct Streams {
  int in = 0;
  int out = 1;
  int err = 2;
};

// Runs moravel-table with `args` (args[0] is the program name).
int Run(const std::vector<std::string>& args, const Streams& streams);

}  // namespace moravel::cli

#endif  // MORAVEL_CLI_RUN_H_
