#include "moravel/base/writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace moravel::table::base {

// A stream may be set to throw on failure; a failed write is reported as
// false like any other, so nothing is thrown out of the engine.
bool OstreamWriter::Write(std::string_view bytes) {
  try {
    os_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  } catch (...) {
    return false;
  }
  return static_cast<bool>(os_);
}

bool OstreamWriter::Flush() {
  try {
    os_.flush();
  } catch (...) {
    return false;
  }
  return static_cast<bool>(os_);
}

FdWriter::FdWriter(int fd, std::size_t buffer_capacity)
    : fd_(fd),
      capacity_(buffer_capacity),
      buffer_(std::make_unique_for_overwrite<char[]>(buffer_capacity)) {}

FdWriter::~FdWriter() { Flush(); }

bool FdWriter::Write(std::string_view bytes) {
  if (capacity_ == 0) return WriteAll(bytes);
  bool ok = true;
  if (used_ + bytes.size() > capacity_) ok = Flush();
  if (bytes.size() >= capacity_) return WriteAll(bytes) && ok;
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return ok;
}

bool FdWriter::Flush() {
  if (used_ > 0) {
    WriteAll(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }
  if (error_ != 0) errno = error_;
  return error_ == 0;
}

char* FdWriter::Reserve(std::size_t n) {
  // What Write would pass straight through is not lent either.
  if (n >= capacity_) return nullptr;
  if (used_ + n > capacity_) Flush();
  return buffer_.get() + used_;
}

void FdWriter::Commit(std::size_t n) { used_ += n; }

bool FdWriter::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error_ == 0) error_ = errno;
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
  return Error(std::string("write failed: ") + std::strerror(errno_));
}

}  // namespace moravel::table::base
