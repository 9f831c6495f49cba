// Output: the program's standard output as an engine writer that remembers
// how it failed.
//
// The bytes go through the engine's FdWriter. The first failed write is
// kept with its errno, so that a reader that went away (EPIPE, as with
// `| head`) can end the program quietly while any other failure is
// reported; broken() tells the two apart. A failure is known as soon as the
// write(2) that failed returned, whichever call made it (a Reserve flushes
// the buffer itself), so a stream can ask after every row and stop.
#ifndef MORAVEL_CLI_OUTPUT_H_
#define MORAVEL_CLI_OUTPUT_H_

#include <cerrno>
#include <cstddef>
#include <string_view>

#include "moravel/base/writer.h"

namespace moravel::cli {

class Output final : public table::base::Writer {
 public:
  // Writes to `fd`, which it does not own.
  explicit Output(int fd) : fd_(fd, kCapacity) {}

  bool Write(std::string_view bytes) override {
    TakePending();
    written_ = written_ || !bytes.empty();
    Buffered(bytes.size());
    return Note(fd_.Write(bytes));
  }
  bool Flush() override {
    held_ = 0;
    return Note(fd_.Flush());
  }
  char* Reserve(std::size_t n) override {
    TakePending();
    // The writer would flush a full buffer inside Reserve, where its
    // failure is not returned: flush it here first.
    if (n < kCapacity && held_ + n > kCapacity) Flush();
    return fd_.Reserve(n);
  }
  void Commit(std::size_t n) override {
    written_ = written_ || n > 0;
    held_ += n;
    fd_.Commit(n);
  }
  int Descriptor() const override { return fd_.Descriptor(); }

  // Holds `bytes` back until something else is written, then writes them
  // first: a separator that only appears between two drawn tables.
  // Note: `bytes` must stay alive until then (a literal, say).
  void Separate(std::string_view bytes) { pending_ = bytes; }

  // The errno of the first failed write, 0 while none failed.
  int failure() const { return errno_; }
  // True once any byte was written (or handed over to be).
  bool written() const { return written_; }
  // True when the reader of a pipe went away.
  bool broken() const { return errno_ == EPIPE; }

 private:
  static constexpr std::size_t kCapacity = 64 * 1024;

  // Counts `n` bytes written into the buffer as FdWriter does: a write that
  // does not fit flushes first, one of the capacity or more passes through.
  void Buffered(std::size_t n) {
    if (n >= kCapacity) {
      held_ = 0;
    } else if (held_ + n > kCapacity) {
      held_ = n;
    } else {
      held_ += n;
    }
  }
  bool Note(bool ok) {
    if (!ok && errno_ == 0) errno_ = errno != 0 ? errno : EIO;
    return ok;
  }
  void TakePending() {
    if (pending_.empty()) return;
    const std::string_view pending = pending_;
    pending_ = {};
    Buffered(pending.size());
    Note(fd_.Write(pending));
  }

  table::base::FdWriter fd_;
  int errno_ = 0;
  std::size_t held_ = 0;
  bool written_ = false;  // bytes in fd_'s buffer, as far as they are known here
  std::string_view pending_;
};

}  // namespace moravel::cli

#endif  // MORAVEL_CLI_OUTPUT_H_
