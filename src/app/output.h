// Output: the quote tool's standard output, which keeps the first failure.
//
// The engine and the format writers hand their bytes to a Writer and go on
// when it fails; this one collects them in a buffer like FdWriter and
// remembers why a write(2) failed, so the run can report a full disk or a
// closed pipe instead of ending as if all was written.
//
// Example:
//   Output out(STDOUT_FILENO);
//   out.Write("...");
//   out.Flush();
//   if (out.error()) ...  // e.g. "write error: No space left on device"
#ifndef MORAVEL_APP_OUTPUT_H_
#define MORAVEL_APP_OUTPUT_H_

#include <string_view>

#include "app/error.h"
#include "moravel/base/writer.h"

namespace moravel::app {

class Output final : public table::base::Writer {
 public:
  // Writes to `fd`, which it does not own.
  explicit Output(int fd) : fd_(fd, kBufferSize) {}

  bool Write(std::string_view bytes) override { return Note(fd_.Write(bytes)); }
  bool Flush() override { return Note(fd_.Flush()); }

  // The first failure: "write error: " and the system's reason; no error
  // while every write succeeded.
  const Error& error() const { return error_; }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  bool Note(bool ok);

  table::base::FdWriter fd_;
  Error error_;
};

}  // namespace moravel::app

#endif  // MORAVEL_APP_OUTPUT_H_
