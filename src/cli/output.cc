/*
 * Collects output in a fixed buffer and passes it to a file descriptor with write(2). The first
 * error other than EINTR is kept in errno_, and from then on nothing more is written. Text held in
 * pending_ goes out ahead of the next Write or Reserve.
 */
#include "cli/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace moravel::cli {

Output::Output(int fd, std::size_t capacity)
    : fd_(fd), capacity_(capacity), buffer_(new char[capacity]) {}

Output::~Output() { Flush(); }

bool Output::broken() const { return errno_ == EPIPE; }

bool Output::WriteAll(std::string_view bytes) {
  while (!bytes.empty() && errno_ == 0) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      errno_ = errno;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return errno_ == 0;
}

// pending_ is cleared first because Write calls this method again; otherwise the two would recurse
// without end.
void Output::TakePending() {
  if (pending_.empty()) return;
  const std::string_view pending = pending_;
  pending_ = {};
  Write(pending);
}

bool Output::Write(std::string_view bytes) {
  if (errno_ != 0) return false;
  TakePending();
  if (used_ + bytes.size() > capacity_) {
    if (!Flush()) return false;
    // The buffer is empty by now, so a large block can skip the copy without overtaking earlier
    // bytes.
    if (bytes.size() >= capacity_) return WriteAll(bytes);
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return true;
}

bool Output::Flush() {
  const std::size_t used = used_;
  // Reset before writing, so bytes of a failed flush are dropped, not sent again.
  used_ = 0;
  return WriteAll(std::string_view(buffer_.get(), used));
}

char* Output::Reserve(std::size_t n) {
  if (n >= capacity_) return nullptr;
  TakePending();
  if (used_ + n > capacity_ && !Flush()) {
    // Room is still lent after a failure, so the caller's Commit is
    // harmless; the bytes are dropped.
    used_ = 0;
  }
  return buffer_.get() + used_;
}

void Output::Commit(std::size_t n) {
  if (errno_ != 0) return;
  used_ += n;
}

}  // namespace moravel::cli
