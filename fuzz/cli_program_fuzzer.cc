// Fuzz target for moravel-table around its readers: the whole program (Run)
// on one input, read from a file or a pipe, gzip-compressed or not, batch or
// streamed, written to a file, to a pipe whose reader went away, or to a
// full disk. The first byte picks the options and the streams; the rest is
// the input. Checks: no crash or hang; the status is 0, 1 or 2, and a
// failure has a message; a reader that went away is never reported (the
// program ends quietly, or with an input error found first), a failed write
// once, with status 1.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/run.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Option sets the first byte picks among.
const std::vector<std::vector<std::string>> kArgs = {
    {},
    {"--stream", "--sniff=2"},
    {"--batch"},
    {"-x"},
    {"--jsonl"},
    {"--jsonl", "--stream", "--sniff=1"},
    {"-W", "-n"},
    {"--skip-comments", "--strict"},
    {"-d", "；", "--max-field-size=64"},
    {"-t", "-c", "2,1", "--merge=vertical"},
};

enum class Out { kFile, kGone, kFull };

std::string ReadAll(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;  // as main does
  (void)ignored;
  if (size == 0 || size > 60000) return 0;  // the input fits in a pipe
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t pick = data[0];
  std::vector<std::string> args = {"moravel-table"};
  const auto& extra = kArgs[pick % kArgs.size()];
  args.insert(args.end(), extra.begin(), extra.end());
  const bool piped = (pick / kArgs.size()) % 2 == 1;
  const Out out_kind = static_cast<Out>((pick / kArgs.size() / 2) % 3);

  int in = -1;
  if (piped) {
    int fds[2];
    Check(pipe(fds) == 0);
    Check(write(fds[1], input.data(), input.size()) == static_cast<ssize_t>(input.size()));
    close(fds[1]);
    in = fds[0];
  } else {
    in = memfd_create("in", MFD_CLOEXEC);
    Check(write(in, input.data(), input.size()) == static_cast<ssize_t>(input.size()));
    lseek(in, 0, SEEK_SET);
  }
  int out = -1;
  switch (out_kind) {
    case Out::kFile: out = memfd_create("out", MFD_CLOEXEC); break;
    case Out::kGone: {
      int fds[2];
      Check(pipe(fds) == 0);
      close(fds[0]);
      out = fds[1];
      break;
    }
    case Out::kFull: out = open("/dev/full", O_WRONLY | O_CLOEXEC); break;
  }
  const int err = memfd_create("err", MFD_CLOEXEC);
  if (out < 0 || err < 0) return 0;
  const int status = moravel::cli::Run(args, {.in = in, .out = out, .err = err});
  const std::string messages = ReadAll(err);
  Check(status >= 0 && status <= 2);
  Check(status == 0 || !messages.empty());  // a failure always says why
  const std::size_t write_error = messages.find("write error");
  if (out_kind == Out::kGone) Check(write_error == std::string::npos);
  if (write_error != std::string::npos) {
    Check(status == 1);
    Check(write_error == messages.rfind("write error"));
  }
  close(in);
  close(out);
  close(err);
  return 0;
}
