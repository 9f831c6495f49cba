#include "cli/source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "moravel/text/inert.h"
#include "moravel/text/utf8.h"

namespace moravel::cli {
namespace {

constexpr std::size_t kInflateChunk = 256 * 1024;

bool GzipMagic(const unsigned char* p, std::size_t n) {
  return n >= 2 && p[0] == 0x1f && p[1] == 0x8b;
}

// `path` as a message shows it: inert, and on one line, so that a name
// holding escape codes or line feeds neither drives the terminal nor
// breaks the message.
std::string ShownName(const std::string& path) {
  std::string shown;
  for (const char c : table::text::Inert(path)) {
    if (static_cast<unsigned char>(c) < 0x20) {
      table::text::AppendUtf8(table::text::ControlPicture(static_cast<unsigned char>(c)), shown);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

Source::Source(const std::string& path, int stdin_fd) : name_(ShownName(path)) {
  if (path == "-") {
    fd_ = stdin_fd;
  } else {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
      error_ = std::strerror(errno);
      return;
    }
    owned_ = true;
  }
  struct stat st {};
  if (fstat(fd_, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error_ = "Is a directory";
      return;
    }
    regular_ = S_ISREG(st.st_mode);
  }
}

Source::~Source() {
  if (zs_) inflateEnd(zs_.get());
  if (owned_) close(fd_);
}

void Source::WatchOutput(int out_fd, std::function<void()> idle) {
  if (regular_) return;
  watched_fd_ = out_fd;
  idle_ = std::move(idle);
}

bool Source::AwaitInput() {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {watched_fd_, 0, 0}};
  // The common case, bytes waiting and the output open, costs one poll per
  // read; it also ends a batch of an endless input whose reader went away.
  bool idled = false;
  int timeout = 0;
  while (true) {
    // An error or hang-up of the output shows in revents though not asked.
    const int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR) return true;  // let read say what is wrong
    if ((fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
    if (ready > 0 && fds[0].revents != 0) return true;
    if (!idled && idle_) idle_();
    idled = true;
    timeout = 1000;
  }
}

long Source::ReadRaw(char* out, std::size_t n) {
  if (output_gone_) return 0;
  if (watched_fd_ >= 0 && !AwaitInput()) {
    output_gone_ = true;
    return 0;
  }
  while (true) {
    const ssize_t got = read(fd_, out, n);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    error_ = std::strerror(errno);
    return -1;
  }
}

long Source::Read(char* out, std::size_t n) {
  if (!ok() || n == 0) return ok() ? 0 : -1;
  if (!sniffed_) {
    sniffed_ = true;
    // Two bytes decide; a read may return one at a time from a pipe.
    char head[2];
    std::size_t have = 0;
    while (have < 2) {
      const long got = ReadRaw(head + have, 2 - have);
      if (got < 0) return -1;
      if (got == 0) break;
      have += static_cast<std::size_t>(got);
    }
    if (GzipMagic(reinterpret_cast<unsigned char*>(head), have)) {
      gzip_ = true;
      zs_ = std::make_unique<z_stream>();
      std::memset(zs_.get(), 0, sizeof(z_stream));
      if (inflateInit2(zs_.get(), 15 + 16) != Z_OK) {
        zs_.reset();
        error_ = "cannot start decompression";
        return -1;
      }
      zin_.resize(kInflateChunk);
      std::memcpy(zin_.data(), head, 2);
      zlen_ = 2;
    } else {
      peeked_.assign(head, have);
    }
  }
  if (gzip_) return Inflate(out, n);
  if (!peeked_.empty()) {
    // The peeked bytes and what follows them, so that the first read is
    // as long as any (a reader may look for a byte order mark in it).
    const std::size_t take = std::min(n, peeked_.size());
    std::memcpy(out, peeked_.data(), take);
    peeked_.erase(0, take);
    if (take == n) return static_cast<long>(take);
    const long more = ReadRaw(out + take, n - take);
    if (more < 0) return -1;
    return static_cast<long>(take) + more;
  }
  return ReadRaw(out, n);
}

long Source::Fill() {
  if (zpos_ > 0) {
    std::memmove(zin_.data(), zin_.data() + zpos_, zlen_ - zpos_);
    zlen_ -= zpos_;
    zpos_ = 0;
  }
  const long got = ReadRaw(reinterpret_cast<char*>(zin_.data()) + zlen_, zin_.size() - zlen_);
  if (got < 0) return -1;
  if (got == 0) raw_end_ = true;
  zlen_ += static_cast<std::size_t>(got);
  return got;
}

long Source::Inflate(char* out, std::size_t n) {
  z_stream& zs = *zs_;
  while (true) {
    if (zpos_ == zlen_ && !raw_end_ && Fill() < 0) return -1;
    if (zpos_ == zlen_ && raw_end_) {
      if (!in_member_ || output_gone_) return 0;
      error_ = "unexpected end of compressed data";
      return -1;
    }
    zs.next_in = zin_.data() + zpos_;
    zs.avail_in = static_cast<uInt>(zlen_ - zpos_);
    zs.next_out = reinterpret_cast<Bytef*>(out);
    zs.avail_out = static_cast<uInt>(std::min<std::size_t>(n, 1u << 30));
    const int rc = inflate(&zs, Z_NO_FLUSH);
    zpos_ = zlen_ - zs.avail_in;
    in_member_ = true;
    const long produced = static_cast<long>(std::min<std::size_t>(n, 1u << 30) - zs.avail_out);
    if (rc == Z_STREAM_END) {
      // Another member may follow, as gzip -d reads them; anything else
      // after a member is refused rather than dropped.
      inflateReset(&zs);
      in_member_ = false;
      while (zlen_ - zpos_ < 2 && !raw_end_) {
        if (Fill() < 0) return -1;
      }
      if (zlen_ > zpos_ && !GzipMagic(zin_.data() + zpos_, zlen_ - zpos_)) {
        error_ = "trailing data after compressed data";
        return -1;
      }
    } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
      error_ = "invalid compressed data";
      if (zs.msg != nullptr) error_ += std::string(" (") + zs.msg + ")";
      return -1;
    }
    if (produced > 0) return produced;
  }
}

}  // namespace moravel::cli
