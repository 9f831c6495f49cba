// Writer: the output sink of the whole engine.
//
// The renderer assembles each line in memory and hands it to Write in one
// call, so a sink never sees part of a line. FdWriter may hold whole lines in
// a buffer; the render pipeline calls Flush before it returns.
//
// Failures are reported by the call that meets them: a Write whose bytes, or
// the buffered bytes before them, could not be passed on returns false, and
// so does the Reserve (null) or Flush that had to pass buffered bytes on and
// could not. The writers here remember their first failure and attempt no
// write after it: every later call fails at once with the same errno. The
// table turns the first failure into the error of the Render, Start, Append
// or Close that wrote (FailureWatch), errno kept (Error::Errno).
//
// Example:
//   std::string out;
//   StringWriter sink(out);
//   sink.Write("+--+\n");
#ifndef MORAVEL_TABLE_BASE_WRITER_H_
#define MORAVEL_TABLE_BASE_WRITER_H_

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "moravel/base/error.h"

namespace moravel::table::base {

class Writer {
 public:
  virtual ~Writer() = default;
  // Writes all of `bytes`; returns false when the sink failed, with errno
  // set to the system's reason (0 when there is none). The engine watches
  // the results (FailureWatch) and reports the first failure from the
  // Render, Start, Append or Close that wrote.
  virtual bool Write(std::string_view bytes) = 0;
  // Pushes buffered bytes to their destination; returns false on failure,
  // with errno set as Write sets it.
  virtual bool Flush() { return true; }
  // Lends room for `n` bytes in the sink's own buffer: the caller fills it
  // and hands it over with Commit(n), instead of building the bytes
  // elsewhere and copying them in with Write. Returns null when the sink has
  // no room to lend (the default), and when making room failed or the sink
  // has failed before; then Write is the way, and it reports the failure.
  // No other call may come between Reserve and its Commit.
  virtual char* Reserve(std::size_t n) {
    (void)n;
    return nullptr;
  }
  // Hands over the first `n` bytes of the room Reserve lent, `n` at most
  // what it was asked for; the rest of the room is left unwritten.
  virtual void Commit(std::size_t n) { (void)n; }
  // The file descriptor the bytes end up on, or -1 (the default) when there
  // is none; the table asks it for the terminal's width.
  virtual int Descriptor() const { return -1; }
};

// Passes every call on to `out` until one fails, and keeps the first
// failure: a Write or Flush that returned false, with errno as it was right
// then. After it nothing more reaches `out`: Write and Flush return false,
// Reserve null.
class FailureWatch final : public Writer {
 public:
  explicit FailureWatch(Writer& out) : out_(out) {}
  bool Write(std::string_view bytes) override { return !failed_ && Note(out_.Write(bytes)); }
  bool Flush() override { return !failed_ && Note(out_.Flush()); }
  char* Reserve(std::size_t n) override { return failed_ ? nullptr : out_.Reserve(n); }
  void Commit(std::size_t n) override { out_.Commit(n); }
  int Descriptor() const override { return out_.Descriptor(); }

  // Returns "write failed" with the system's reason when one is known, its
  // errno kept (Error::Errno: EPIPE when the reader of a pipe went away), or
  // no error when every call succeeded.
  Error Failure() const;
  // Whether some call failed: the cheap question asked after every row.
  bool Failed() const { return failed_; }

 private:
  bool Note(bool ok);

  Writer& out_;
  bool failed_ = false;
  int errno_ = 0;
};

// Appends everything to a caller-owned string.
class StringWriter final : public Writer {
 public:
  explicit StringWriter(std::string& out) : out_(out) {}
  bool Write(std::string_view bytes) override {
    out_.append(bytes);
    return true;
  }

 private:
  std::string& out_;
};

// Writes to a caller-owned std::ostream. Once a write or flush has failed
// (the stream went bad, or threw) it touches the stream no more: every later
// call returns false, with the errno the first failure left (0 when the
// stream gave none).
class OstreamWriter final : public Writer {
 public:
  explicit OstreamWriter(std::ostream& os) : os_(os) {}
  bool Write(std::string_view bytes) override;
  bool Flush() override;

 private:
  bool Refuse() const;

  std::ostream& os_;
  bool failed_ = false;
  int error_ = 0;  // errno left by the first failure
};

// Writes to a file descriptor it does not own. With a buffer capacity above 0
// whole writes are collected and passed on when the next one would not fit, on
// Flush and on destruction; with 0 every Write is one write(2) (retried on
// EINTR and short writes). A buffered FdWriter lends room in its buffer
// (Reserve) for anything smaller than the capacity.
// A failed write(2) fails the call that made it: the Write (also when it was
// the buffer's turn to go out), the Flush, or the Reserve that needed room.
// It is remembered: no write(2) follows it, the buffered bytes are dropped,
// and every later Write and Flush returns false and Reserve null, with errno
// set as the failed write(2) left it (EPIPE, ENOSPC, ...).
class FdWriter final : public Writer {
 public:
  explicit FdWriter(int fd, std::size_t buffer_capacity = 64 * 1024);
  ~FdWriter() override;
  FdWriter(const FdWriter&) = delete;
  FdWriter& operator=(const FdWriter&) = delete;

  bool Write(std::string_view bytes) override;
  bool Flush() override;
  char* Reserve(std::size_t n) override;
  void Commit(std::size_t n) override;
  int Descriptor() const override { return fd_; }

 private:
  bool WriteAll(std::string_view bytes);

  int fd_;
  int error_ = 0;  // errno of the first failed write(2); 0 while none failed
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace moravel::table::base

#endif  // MORAVEL_TABLE_BASE_WRITER_H_
