#include "app/testing/subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace moravel::app::testing {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> BuildEnv(const ProcessOptions& options) {
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  auto dropped = [&](const std::string& name) {
    for (const auto& u : options.unset_env) {
      if (u == name) return true;
    }
    for (const auto& s : options.set_env) {
      if (name_of(s) == name) return true;
    }
    return false;
  };
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    if (!dropped(name_of(entry))) env.push_back(entry);
  }
  for (const auto& s : options.set_env) env.push_back(s);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Opens a pseudo-terminal `columns` wide with output processing off; returns
// false on failure. `master` is read by the parent, `slave` given to the child.
bool OpenTerminal(int columns, int* master, int* slave) {
  *master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (*master < 0) return false;
  char name[128];
  if (grantpt(*master) != 0 || unlockpt(*master) != 0 ||
      ptsname_r(*master, name, sizeof name) != 0) {
    return false;
  }
  *slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (*slave < 0) return false;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = 24;
  termios mode{};
  if (ioctl(*slave, TIOCSWINSZ, &size) != 0 || tcgetattr(*slave, &mode) != 0) return false;
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  return tcsetattr(*slave, TCSANOW, &mode) == 0;
}

// Spawns argv with pipes; returns the pid or -1. `in`, `out`, `err` receive
// the parent's ends (err may be null: the child's stderr is then inherited).
pid_t Spawn(const std::vector<std::string>& argv, const ProcessOptions& options, int* in, int* out,
            int* err) {
  int in_pipe[2], out_pipe[2], err_pipe[2] = {-1, -1};
  if (pipe2(in_pipe, O_CLOEXEC) != 0) return -1;
  if (options.terminal_columns > 0) {
    // out_pipe[0] is the terminal's reading end, out_pipe[1] the child's.
    if (!OpenTerminal(options.terminal_columns, &out_pipe[0], &out_pipe[1])) return -1;
  } else if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    return -1;
  }
  if (err != nullptr && pipe2(err_pipe, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  if (options.stdout_path.empty()) {
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, options.stdout_path.c_str(), O_WRONLY, 0);
  }
  if (err != nullptr) posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  std::vector<std::string> args = argv;
  std::vector<std::string> env = BuildEnv(options);
  std::vector<char*> arg_ptrs = Pointers(args);
  std::vector<char*> env_ptrs = Pointers(env);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, arg_ptrs.data(), env_ptrs.data()) !=
      0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(in_pipe[0]);
  close(out_pipe[1]);
  if (err != nullptr) close(err_pipe[1]);
  *in = in_pipe[1];
  *out = out_pipe[0];
  if (err != nullptr) *err = err_pipe[0];
  return pid;
}

// Waits for `pid`; returns its exit status (-1 after a signal) and, when
// `max_rss_kib` is given, its peak resident memory.
int WaitStatus(pid_t pid, long* max_rss_kib = nullptr) {
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (max_rss_kib != nullptr) *max_rss_kib = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  ProcessResult result;
  int in = -1, out = -1, err = -1;
  Clock::time_point start = Clock::now();
  pid_t pid = Spawn(argv, options, &in, &out, &err);
  close(in);
  if (pid < 0) {
    close(out);
    close(err);
    result.err = "spawn failed: " + argv[0];
    return result;
  }
  Clock::time_point deadline = start + options.timeout;
  struct pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_fds = 2;
  while (open_fds > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    int n = poll(fds, 2, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  result.status = WaitStatus(pid, &result.max_rss_kib);
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return result;
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                  const ProcessOptions& options) {
  int in = -1, out = -1;
  pid_t pid = Spawn(argv, options, &in, &out, nullptr);
  if (pid < 0) {
    close(in);
    close(out);
    return nullptr;
  }
  return std::unique_ptr<ChildProcess>(new ChildProcess(pid, in, out));
}

ChildProcess::~ChildProcess() {
  close(in_);
  close(out_);
  kill(pid_, SIGTERM);
  WaitStatus(pid_);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (true) {
    std::size_t nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    struct pollfd fd = {out_, POLLIN, 0};
    int n = poll(&fd, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    char buf[256];
    ssize_t got = read(out_, buf, sizeof buf);
    if (got <= 0) return std::nullopt;
    pending_.append(buf, static_cast<std::size_t>(got));
  }
}

std::string ProgramPath(const std::string& name) {
  const char* dir = std::getenv("MORAVEL_BIN_DIR");
  return std::string(dir != nullptr && *dir != '\0' ? dir : MORAVEL_DEFAULT_BIN_DIR) + "/" + name;
}

}  // namespace moravel::app::testing
