// Subprocess: runs programs for tests, with a deadline so no test can hang.
//
// Example:
//   ProcessResult r = RunProcess({"/bin/echo", "hi"}, {});
//   // r.out == "hi\n", r.status == 0
#ifndef MORAVEL_APP_TESTING_SUBPROCESS_H_
#define MORAVEL_APP_TESTING_SUBPROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace moravel::app::testing {

struct ProcessOptions {
  // "NAME=VALUE" entries added to (or replacing in) this process's
  // environment, and names removed from it.
  std::vector<std::string> set_env{};
  std::vector<std::string> unset_env{};
  // The child is killed when it runs longer.
  std::chrono::milliseconds timeout{20000};
  // Above 0: the child's standard output is a pseudo-terminal this many
  // columns wide (output processing off, so "\n" stays "\n").
  int terminal_columns = 0;
  // Not empty: the child's standard output is this file, opened for writing
  // (e.g. /dev/full); nothing is collected from it.
  std::string stdout_path{};
};

struct ProcessResult {
  std::string out{};
  std::string err{};
  int status = -1;  // exit status, or -1 when killed by a signal
  bool timed_out = false;
  double seconds = 0;    // wall time from start to exit
  long max_rss_kib = 0;  // the child's peak resident memory, in KiB
};

// Path of one of the project's programs: in $MORAVEL_BIN_DIR when set (ctest
// sets it), else in the build's output directory.
std::string ProgramPath(const std::string& name);

// Runs argv[0] (a path) with `argv` and collects its output.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options);

// A long-running child with a pipe on its standard input and output. The
// destructor closes standard input, sends SIGTERM and waits for the child.
class ChildProcess {
 public:
  static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                             const ProcessOptions& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Reads one line (without its line feed) from the child's standard output,
  // or nullopt on end of file or when `timeout` passes.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);

 private:
  ChildProcess(pid_t pid, int in, int out) : pid_(pid), in_(in), out_(out) {}
  pid_t pid_;
  int in_;
  int out_;
  std::string pending_;
};

}  // namespace moravel::app::testing

#endif  // MORAVEL_APP_TESTING_SUBPROCESS_H_
