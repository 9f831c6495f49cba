// Source: the bytes of one input, a file or standard input, gzip or not.
//
// A source whose first two bytes are gzip's magic (1f 8b) is inflated as it
// is read, member after member (as gzip -d reads concatenated members);
// anything else is read as it is. Names are what messages show: the path as
// given, or "-" for standard input, with every control character shown as
// a visible picture (an escape code or line feed in a name does nothing).
#ifndef MORAVEL_CLI_SOURCE_H_
#define MORAVEL_CLI_SOURCE_H_

#include <zlib.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace moravel::cli {

class Source {
 public:
  // Opens `path` ("-": the descriptor `stdin_fd`, not owned). On failure the
  // source is not ok() and error() says why, e.g. "No such file or
  // directory".
  Source(const std::string& path, int stdin_fd);
  ~Source();
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }
  // True when the input is a regular file (so its end is known and reading
  // it whole before drawing is reasonable).
  bool regular() const { return regular_; }

  // Reads up to `n` bytes into `out`; returns the count, 0 at the end, or -1
  // on a failure (then error() says why).
  long Read(char* out, std::size_t n);

  // Watches `out_fd` before each read from a pipe or terminal: when its
  // reader went away (or it hung up) the input ends there, as if at its end,
  // so that neither a silent nor an endless producer keeps the program
  // alive. While such a read would wait, calls `idle` once first (to flush
  // what was drawn so far). Regular files are not watched.
  void WatchOutput(int out_fd, std::function<void()> idle);

 private:
  long ReadRaw(char* out, std::size_t n);
  // Waits until the input has bytes or the watched output went away; false
  // for the latter.
  bool AwaitInput();
  long Inflate(char* out, std::size_t n);
  // Reads more compressed bytes behind those not yet inflated; returns the
  // count read or -1.
  long Fill();

  std::string name_;
  std::string error_;
  int fd_ = -1;
  bool owned_ = false;
  bool regular_ = false;
  bool sniffed_ = false;
  bool gzip_ = false;
  bool raw_end_ = false;
  bool in_member_ = false;  // inside a gzip member, whose end must come
  std::unique_ptr<z_stream> zs_;
  std::vector<unsigned char> zin_;  // compressed bytes; [zpos_, zlen_) not yet inflated
  std::size_t zpos_ = 0;
  std::size_t zlen_ = 0;
  std::string peeked_;  // bytes read while looking for the magic
  int watched_fd_ = -1;
  std::function<void()> idle_;
  bool output_gone_ = false;
};

}  // namespace moravel::cli

#endif  // MORAVEL_CLI_SOURCE_H_
