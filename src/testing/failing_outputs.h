// Test support: two outputs whose every write fails, for the tests of what
// a failed write reports: a pipe whose reader has gone (EPIPE, with SIGPIPE
// ignored while the outputs live) and /dev/full (ENOSPC).
#ifndef MORAVEL_TESTING_FAILING_OUTPUTS_H_
#define MORAVEL_TESTING_FAILING_OUTPUTS_H_

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace moravel::testing {

class FailingOutputs {
 public:
  struct Target {
    const char* name;
    int fd;
    int errno_value;
  };

  FailingOutputs() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &old_);
    int fds[2] = {-1, -1};
    if (::pipe(fds) == 0) {
      ::close(fds[0]);
      pipe_ = fds[1];
    }
    full_ = ::open("/dev/full", O_WRONLY);
  }
  ~FailingOutputs() {
    if (pipe_ >= 0) ::close(pipe_);
    if (full_ >= 0) ::close(full_);
    ::sigaction(SIGPIPE, &old_, nullptr);
  }
  FailingOutputs(const FailingOutputs&) = delete;
  FailingOutputs& operator=(const FailingOutputs&) = delete;

  // False when either output could not be opened.
  bool ok() const { return pipe_ >= 0 && full_ >= 0; }
  Target BrokenPipe() const { return {"broken pipe", pipe_, EPIPE}; }
  Target FullDisk() const { return {"full disk", full_, ENOSPC}; }

 private:
  struct sigaction old_ {};
  int pipe_ = -1;
  int full_ = -1;
};

}  // namespace moravel::testing

#endif  // MORAVEL_TESTING_FAILING_OUTPUTS_H_
