// Error: a failure as a value.
//
// Operations that can fail return an Error beside their result; a
// default-constructed Error means success. An error that wraps another reads
// "<message>: <cause>". An error that a failed system call caused keeps its
// errno (Errno), so a caller can tell a reader that went away (EPIPE) from a
// full disk (ENOSPC) without reading the text.
//
// Example:
//   Error err = Error::Wrap("renderer start failed", Error("no writer"));
//   if (err) std::cerr << err.Text();  // renderer start failed: no writer
#ifndef MORAVEL_TABLE_BASE_ERROR_H_
#define MORAVEL_TABLE_BASE_ERROR_H_

#include <string>
#include <string_view>
#include <utility>

namespace moravel::table::base {

class Error {
 public:
  Error() = default;
  explicit Error(std::string text) : text_(std::move(text)), failed_(true) {}
  // A failure caused by a system call that set errno to `errno_value`.
  Error(std::string text, int errno_value)
      : text_(std::move(text)), errno_(errno_value), failed_(true) {}

  // Returns an error whose text is `message`, ": " and the cause's text, and
  // whose errno is the cause's.
  static Error Wrap(std::string_view message, const Error& cause) {
    std::string text(message);
    text += ": ";
    text += cause.text_;
    return Error(std::move(text), cause.errno_);
  }

  // True when this value reports a failure.
  explicit operator bool() const { return failed_; }
  const std::string& Text() const { return text_; }
  // The errno of the system call whose failure this reports (EPIPE, ENOSPC,
  // ...), or 0 when no system call's failure is known behind it.
  int Errno() const { return errno_; }

 private:
  std::string text_;
  int errno_ = 0;
  bool failed_ = false;
};

}  // namespace moravel::table::base

#endif  // MORAVEL_TABLE_BASE_ERROR_H_
