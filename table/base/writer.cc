#include "moravel/base/writer.h"

#include <unistd.h>

#include <cerrno>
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

FdWriter::FdWriter(int fd, std::size_t buffer_capacity) : fd_(fd), capacity_(buffer_capacity) {
  buffer_.reserve(capacity_);
}

FdWriter::~FdWriter() { Flush(); }

bool FdWriter::Write(std::string_view bytes) {
  if (capacity_ == 0) return WriteAll(bytes);
  bool ok = true;
  if (buffer_.size() + bytes.size() > capacity_) ok = Flush();
  if (bytes.size() >= capacity_) return WriteAll(bytes) && ok;
  buffer_.append(bytes);
  return ok;
}

bool FdWriter::Flush() {
  if (buffer_.empty()) return true;
  bool ok = WriteAll(buffer_);
  buffer_.clear();
  return ok;
}

bool FdWriter::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace moravel::table::base
