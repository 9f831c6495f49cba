// moravel-table: draws CSV, TSV and JSON Lines as text tables.
#include <csignal>
#include <string>
#include <vector>

#include "cli/run.h"

int main(int argc, char** argv) {
  // A reader that goes away (`| head`) is seen as EPIPE from write, which
  // ends the program quietly, instead of as a killing signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv, argv + argc);
  return moravel::cli::Run(args, {});
}
