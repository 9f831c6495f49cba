// Error: a failure as a value.
//
// Operations that can fail return an Error beside their result; a
// default-constructed Error means success. An error that wraps another reads
// "<message>: <cause>".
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

  // Returns an error whose text is `message`, ": " and the cause's text.
  static Error Wrap(std::string_view message, const Error& cause) {
    std::string text(message);
    text += ": ";
    text += cause.text_;
    return Error(std::move(text));
  }

  // True when this value reports a failure.
  explicit operator bool() const { return failed_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  bool failed_ = false;
};

}  // namespace moravel::table::base

#endif  // MORAVEL_TABLE_BASE_ERROR_H_
