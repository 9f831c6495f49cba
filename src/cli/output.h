// Output: the program's standard output as an engine writer that remembers
// how it failed.
//
// Bytes are collected in a buffer and written with write(2) when it fills
// and on Flush. After the first failed write every later write is dropped
// at once, so a reader that went away (EPIPE, as with `| head`) stops the
// drawing cheaply; broken() tells that case apart from other failures.
#ifndef MORAVEL_CLI_OUTPUT_H_
#define MORAVEL_CLI_OUTPUT_H_

#include <memory>
#include <string>
#include <string_view>

#include "moravel/base/writer.h"

namespace moravel::cli {

class Output final : public table::base::Writer {
 public:
  // Writes to `fd`, which it does not own.
  explicit Output(int fd, std::size_t capacity = 64 * 1024);
  ~Output() override;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  bool Write(std::string_view bytes) override;
  bool Flush() override;
  char* Reserve(std::size_t n) override;
  void Commit(std::size_t n) override;

  // Holds `bytes` back until something else is written, then writes them
  // first: a separator that only appears between two drawn tables.
  // Note: `bytes` must stay alive until then (a literal, say).
  void Separate(std::string_view bytes) { pending_ = bytes; }

  // The errno of the first failed write, 0 while none failed.
  int failure() const { return errno_; }
  // True when the reader of a pipe went away.
  bool broken() const;

 private:
  bool WriteAll(std::string_view bytes);
  void TakePending();

  int fd_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int errno_ = 0;
  std::string_view pending_;
};

}  // namespace moravel::cli

#endif  // MORAVEL_CLI_OUTPUT_H_
