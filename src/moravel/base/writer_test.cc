#include "moravel/base/writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "testing/failing_outputs.h"

namespace moravel::table::base {
namespace {

// A pipe whose read end never blocks, so a test can see exactly which bytes
// an FdWriter has handed to the kernel so far.
class Pipe {
 public:
  Pipe() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    read_ = fds[0];
    write_ = fds[1];
    ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) | O_NONBLOCK);
  }
  ~Pipe() {
    if (read_ >= 0) ::close(read_);
    if (write_ >= 0) ::close(write_);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  bool Ok() const { return read_ >= 0; }
  int WriteEnd() const { return write_; }

  // Returns up to `limit` bytes waiting in the pipe, without blocking.
  std::string Drain(std::size_t limit = SIZE_MAX) {
    std::string out;
    char buf[4096];
    while (out.size() < limit) {
      const std::size_t want = std::min(sizeof buf, limit - out.size());
      const ssize_t n = ::read(read_, buf, want);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

TEST(StringWriterTest, AppendsToTheCallersString) {
  std::string out = "kept|";
  StringWriter w(out);
  EXPECT_TRUE(w.Write("+--+\n"));
  EXPECT_TRUE(w.Write(""));
  EXPECT_TRUE(w.Write(std::string_view("a\0b\n", 4)));
  EXPECT_TRUE(w.Flush());
  EXPECT_EQ(out, std::string("kept|+--+\na\0b\n", 14));
}

// Counts sync calls, and can be told to refuse everything.
class TestBuf final : public std::stringbuf {
 public:
  bool refuse = false;
  int syncs = 0;

 protected:
  int_type overflow(int_type c) override {
    return refuse ? traits_type::eof() : std::stringbuf::overflow(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return refuse ? 0 : std::stringbuf::xsputn(s, n);
  }
  int sync() override {
    ++syncs;
    return refuse ? -1 : 0;
  }
};

TEST(OstreamWriterTest, WritesAndFlushesTheStream) {
  TestBuf buf;
  std::ostream os(&buf);
  OstreamWriter w(os);
  EXPECT_TRUE(w.Write("| a |\n"));
  EXPECT_TRUE(w.Write("+---+\n"));
  EXPECT_TRUE(w.Flush());
  EXPECT_EQ(buf.str(), "| a |\n+---+\n");
  EXPECT_EQ(buf.syncs, 1);
}

// A failing stream reports false and never throws out of the writer, whether
// or not the caller switched its exceptions on.
TEST(OstreamWriterTest, FailureIsFalseNeverAnException) {
  for (const bool throwing : {false, true}) {
    SCOPED_TRACE(throwing ? "exceptions on" : "exceptions off");
    {
      TestBuf buf;
      buf.refuse = true;
      std::ostream os(&buf);
      if (throwing) os.exceptions(std::ios::badbit | std::ios::failbit);
      OstreamWriter w(os);
      bool ok = true;
      EXPECT_NO_THROW(ok = w.Write("x\n"));
      EXPECT_FALSE(ok);
    }
    {
      TestBuf buf;
      std::ostream os(&buf);
      if (throwing) os.exceptions(std::ios::badbit | std::ios::failbit);
      OstreamWriter w(os);
      EXPECT_TRUE(w.Write("x\n"));
      buf.refuse = true;
      bool ok = true;
      EXPECT_NO_THROW(ok = w.Flush());
      EXPECT_FALSE(ok);
      // The first failure stands: the stream is not written to again.
      buf.refuse = false;
      os.clear();
      EXPECT_NO_THROW(ok = w.Write("y\n"));
      EXPECT_FALSE(ok);
      EXPECT_FALSE(w.Flush());
      EXPECT_EQ(buf.str(), "x\n");
      EXPECT_EQ(buf.syncs, 1);
    }
  }
}

TEST(FdWriterTest, CapacityZeroWritesEachCallAtOnce) {
  Pipe pipe;
  ASSERT_TRUE(pipe.Ok());
  FdWriter w(pipe.WriteEnd(), 0);
  for (const std::string_view line : {"+--+\n", "|ab|\n", "", "+--+\n"}) {
    EXPECT_TRUE(w.Write(line));
    EXPECT_EQ(pipe.Drain(), line);
  }
}

// Capacity 8: what reaches the pipe after each step.
TEST(FdWriterTest, BufferPassesOnWholeWritesWhenTheNextWouldNotFit) {
  struct Step {
    const char* write;  // nullptr: Flush
    const char* reaches_pipe;
  };
  const Step steps[] = {
      {"abc", ""},                    // buffered
      {"defgh", ""},                  // exactly fills the buffer
      {"i", "abcdefgh"},              // would overflow: the buffer goes first
      {"0123456789", "i0123456789"},  // larger than the buffer: straight through
      {"12345678", "12345678"},       // as large as the buffer: straight through
      {"jk", ""},
      {nullptr, "jk"},
      {nullptr, ""},  // nothing left to flush
  };
  Pipe pipe;
  ASSERT_TRUE(pipe.Ok());
  FdWriter w(pipe.WriteEnd(), 8);
  int i = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(::testing::Message() << "step " << i++);
    EXPECT_TRUE(s.write ? w.Write(s.write) : w.Flush());
    EXPECT_EQ(pipe.Drain(), s.reaches_pipe);
  }
}

// Random write sizes around the capacity, each given through Write or,
// where the writer lends room, filled in place: the pipe always holds a
// whole number of writes in order, never holds back more than the capacity,
// and holds everything after Flush.
TEST(FdWriterTest, RandomWritesReachThePipeWholeAndInOrder) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const std::size_t capacity = 1 + rng() % 64;
    Pipe pipe;
    ASSERT_TRUE(pipe.Ok());
    FdWriter w(pipe.WriteEnd(), capacity);
    std::vector<std::size_t> boundaries{0};  // sizes of each prefix of writes
    std::string sent;
    std::string seen;
    for (int k = 0; k < 200; ++k) {
      const std::size_t len = rng() % (capacity + capacity / 2 + 2);
      std::string bytes(len, static_cast<char>('a' + k % 26));
      if (char* room = rng() % 2 == 0 ? w.Reserve(len) : nullptr) {
        ASSERT_LT(len, capacity);
        std::copy(bytes.begin(), bytes.end(), room);
        w.Commit(len);
      } else {
        ASSERT_TRUE(w.Write(bytes));
      }
      sent += bytes;
      boundaries.push_back(sent.size());
      seen += pipe.Drain();
      ASSERT_EQ(seen, sent.substr(0, seen.size())) << "write " << k;
      ASSERT_TRUE(std::find(boundaries.begin(), boundaries.end(), seen.size()) != boundaries.end())
          << "a write was split at byte " << seen.size();
      ASSERT_LE(sent.size() - seen.size(), capacity) << "write " << k;
    }
    ASSERT_TRUE(w.Flush());
    seen += pipe.Drain();
    EXPECT_EQ(seen, sent);
  }
}

TEST(FdWriterTest, DestructionFlushesAndLeavesTheDescriptorOpen) {
  Pipe pipe;
  ASSERT_TRUE(pipe.Ok());
  {
    FdWriter w(pipe.WriteEnd());
    w.Write("+--+\n");
    w.Write("|ab|\n");
    EXPECT_EQ(pipe.Drain(), "");
  }
  EXPECT_EQ(pipe.Drain(), "+--+\n|ab|\n");
  ASSERT_NE(::fcntl(pipe.WriteEnd(), F_GETFD), -1);
  FdWriter again(pipe.WriteEnd(), 0);
  EXPECT_TRUE(again.Write("ok\n"));
  EXPECT_EQ(pipe.Drain(), "ok\n");
}

// A pipe whose write end never blocks and is full: the next write(2) fails
// with EAGAIN, and once drained the pipe shows whether anyone wrote again.
class FullPipe {
 public:
  FullPipe() {
    if (!pipe_.Ok()) return;
    const int fd = pipe_.WriteEnd();
    ::fcntl(fd, F_SETPIPE_SZ, 4096);  // best effort: a small pipe fills sooner
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    full_ = errno == EAGAIN;
  }
  bool Ok() const { return full_; }
  int WriteEnd() const { return pipe_.WriteEnd(); }
  // Empties the pipe; returns what came after the filling bytes.
  std::string DrainAfterFill() {
    const std::string all = pipe_.Drain();
    return all.substr(std::min(all.find_first_not_of('f'), all.size()));
  }

 private:
  Pipe pipe_;
  bool full_ = false;
};

// The call that meets a failed write(2) reports it with its errno, and the
// writer never calls write(2) again: each later call fails the same way and
// nothing reaches the pipe once it has room again. Buffered bytes are
// dropped with the failure.
TEST(FdWriterTest, TheFirstFailureFailsItsCallAndEveryCallAfter) {
  struct Case {
    const char* name;
    std::size_t capacity;
    bool (*fail)(FdWriter& w);  // the call that meets the full pipe
  };
  // clang-format off
  const Case cases[] = {
      {"an unbuffered Write", 0, [](FdWriter& w) { return w.Write("row\n"); }},
      {"the Write whose bytes need the buffer's room", 8,
       [](FdWriter& w) { return w.Write("abcdef") && w.Write("gh\nij"); }},
      {"the Write too large for the buffer", 8,
       [](FdWriter& w) { return w.Write("larger than eight\n"); }},
      {"the Reserve that needs the buffer's room", 8,
       [](FdWriter& w) {
         if (!w.Write("abcdef")) return false;
         return w.Reserve(4) != nullptr;
       }},
      {"a Flush", 8, [](FdWriter& w) { return w.Write("abc") && w.Flush(); }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FullPipe pipe;
    ASSERT_TRUE(pipe.Ok());
    FdWriter w(pipe.WriteEnd(), c.capacity);
    errno = 0;
    EXPECT_FALSE(c.fail(w));
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_EQ(pipe.DrainAfterFill(), "");  // room again: a retry would get through
    for (int i = 0; i < 2; ++i) {
      errno = 0;
      EXPECT_FALSE(w.Write("x\n"));
      EXPECT_EQ(errno, EAGAIN);
      EXPECT_FALSE(w.Write(std::string(100, 'y')));
      EXPECT_EQ(w.Reserve(2), nullptr);
      errno = 0;
      EXPECT_FALSE(w.Flush());
      EXPECT_EQ(errno, EAGAIN);
    }
    EXPECT_EQ(pipe.DrainAfterFill(), "");
  }
}

// Writes to a pipe whose reader went away (SIGPIPE ignored, as a program
// that wants to hear of it does) and to a full disk fail with EPIPE and
// ENOSPC, buffered or not; the destructor's flush tries nothing more.
TEST(FdWriterTest, ABrokenPipeAndAFullDiskReportTheirErrno) {
  const moravel::testing::FailingOutputs outputs;
  ASSERT_TRUE(outputs.ok());
  for (const auto& t : {outputs.BrokenPipe(), outputs.FullDisk()}) {
    for (const std::size_t capacity : {std::size_t{0}, std::size_t{64 * 1024}}) {
      SCOPED_TRACE(::testing::Message() << t.name << ", capacity " << capacity);
      FdWriter w(t.fd, capacity);
      errno = 0;
      const bool wrote = w.Write("+--+\n");
      EXPECT_EQ(wrote, capacity > 0);  // buffered: nothing written yet
      if (wrote) {
        EXPECT_FALSE(w.Flush());
      }
      EXPECT_EQ(errno, t.errno_value);
      errno = 0;
      EXPECT_FALSE(w.Write("|ab|\n"));
      EXPECT_EQ(errno, t.errno_value);
    }
  }
}

// After a failure the watch passes nothing on, whatever the writer below
// would do, and keeps the first failure's errno.
TEST(FailureWatchTest, KeepsTheFirstFailureAndPassesNothingOnAfterIt) {
  struct Flaky final : Writer {
    int writes = 0;
    int fail_at = 3;
    bool Write(std::string_view) override {
      errno = ++writes == fail_at ? EIO : ENOSPC;
      return writes != fail_at;
    }
  };
  Flaky flaky;
  FailureWatch watch(flaky);
  EXPECT_TRUE(watch.Write("a"));
  EXPECT_TRUE(watch.Flush());
  EXPECT_TRUE(watch.Write("b"));
  EXPECT_FALSE(watch.Failure());
  EXPECT_FALSE(watch.Write("c"));
  EXPECT_FALSE(watch.Write("d"));
  EXPECT_FALSE(watch.Flush());
  EXPECT_EQ(watch.Reserve(1), nullptr);
  EXPECT_EQ(flaky.writes, 3);
  EXPECT_EQ(watch.Failure().Text(), "write failed: Input/output error");
  EXPECT_EQ(watch.Failure().Errno(), EIO);
  EXPECT_EQ(Error::Wrap("outer", watch.Failure()).Errno(), EIO);
}

TEST(FdWriterTest, FailedWritesReportFalse) {
  const int fd = ::open("/dev/null", O_RDONLY);  // write(2) fails with EBADF
  ASSERT_GE(fd, 0);
  {
    FdWriter direct(fd, 0);
    EXPECT_FALSE(direct.Write("x\n"));
    FdWriter buffered(fd, 8);
    EXPECT_TRUE(buffered.Write("x\n"));  // only buffered so far
    EXPECT_FALSE(buffered.Flush());
    EXPECT_FALSE(buffered.Write("larger than eight\n"));
  }
  ::close(fd);
}

// A signal handler installed without SA_RESTART makes a write(2) blocked on a
// full pipe return early: -1 with EINTR before any byte moved, or a short
// count after some did. The writer must carry on until every byte is out.
TEST(FdWriterTest, RetriesInterruptedAndShortWrites) {
  struct sigaction action {};
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  struct sigaction old {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &old), 0);

  Pipe pipe;
  ASSERT_TRUE(pipe.Ok());
  ::fcntl(pipe.WriteEnd(), F_SETPIPE_SZ, 4096);  // best effort: a small pipe fills sooner
  std::string payload(256 * 1024, '\0');
  for (std::size_t i = 0; i < payload.size(); ++i) {
    payload[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  }

  std::atomic<bool> done{false};
  bool ok = false;
  std::thread writer([&] {
    FdWriter w(pipe.WriteEnd(), 0);
    ok = w.Write(payload);
    done = true;
  });
  std::string got;
  while (!done.load()) {
    ::pthread_kill(writer.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    got += pipe.Drain(1024);
  }
  writer.join();
  got += pipe.Drain();
  ::sigaction(SIGUSR1, &old, nullptr);

  EXPECT_TRUE(ok);
  ASSERT_EQ(got.size(), payload.size());
  EXPECT_TRUE(got == payload) << "bytes lost or reordered";
}

}  // namespace
}  // namespace moravel::table::base
