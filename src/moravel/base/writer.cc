#include "moravel/base/writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace moravel::table::base {

// A stream may be set to throw on failure; a failed write is reported as
// false like any other, so nothing is thrown out of the engine. errno is
// cleared first, so that what a failure leaves there is the stream's own.
bool OstreamWriter::Write(std::string_view bytes) {
  if (failed_) return Refuse();
  errno = 0;
  try {
    os_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (os_) return true;
  } catch (...) {
  }
  failed_ = true;
  error_ = errno;
  return false;
}

bool OstreamWriter::Flush() {
  if (failed_) return Refuse();
  errno = 0;
  try {
    os_.flush();
    if (os_) return true;
  } catch (...) {
  }
  failed_ = true;
  error_ = errno;
  return false;
}

bool OstreamWriter::Refuse() const {
  errno = error_;
  return false;
}

FdWriter::FdWriter(int fd, std::size_t buffer_capacity)
    : fd_(fd),
      capacity_(buffer_capacity),
      buffer_(std::make_unique_for_overwrite<char[]>(buffer_capacity)) {}

FdWriter::~FdWriter() { Flush(); }

bool FdWriter::Write(std::string_view bytes) {
  if (capacity_ == 0 || error_ != 0) return WriteAll(bytes);
  if (used_ + bytes.size() > capacity_ && !Flush()) return false;
  if (bytes.size() >= capacity_) return WriteAll(bytes);
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return true;
}

bool FdWriter::Flush() {
  const std::size_t used = used_;
  used_ = 0;
  return WriteAll(std::string_view(buffer_.get(), used));
}

char* FdWriter::Reserve(std::size_t n) {
  // What Write would pass straight through is not lent either.
  if (n >= capacity_ || error_ != 0) return nullptr;
  if (used_ + n > capacity_ && !Flush()) return nullptr;
  return buffer_.get() + used_;
}

void FdWriter::Commit(std::size_t n) { used_ += n; }

bool FdWriter::WriteAll(std::string_view bytes) {
  if (error_ != 0) {
    errno = error_;
    return false;
  }
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool FailureWatch::Note(bool ok) {
  if (!ok && !failed_) {
    failed_ = true;
    errno_ = errno;
  }
  return ok;
}

Error FailureWatch::Failure() const {
  if (!failed_) return {};
  if (errno_ == 0) return Error("write failed");
  return Error(std::string("write failed: ") + std::strerror(errno_), errno_);
}

}  // namespace moravel::table::base
