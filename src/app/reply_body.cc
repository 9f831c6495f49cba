#include "app/reply_body.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace moravel::app {
namespace {

constexpr int kGzipOnly = 16 + MAX_WBITS;  // a gzip header, never a zlib one

std::string SizeText(std::size_t size) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  if (size % kMiB == 0) return std::to_string(size / kMiB) + " MiB";
  return std::to_string(size) + " bytes";
}

}  // namespace

struct ReplyBody::Inflater {
  z_stream stream{};
  bool ready = false;      // inflateInit2 succeeded
  bool in_member = false;  // a member has started and not yet ended
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
};

ReplyBody::ReplyBody(bool gzip, std::size_t max_size) : gzip_(gzip), max_size_(max_size) {}

ReplyBody::~ReplyBody() = default;
ReplyBody::ReplyBody(ReplyBody&&) noexcept = default;
ReplyBody& ReplyBody::operator=(ReplyBody&&) noexcept = default;

Error ReplyBody::Append(std::string_view bytes) {
  if (!gzip_) return Keep(bytes);
  // zlib counts input in unsigned int.
  while (bytes.size() > UINT_MAX) {
    if (Error e = Inflate(bytes.substr(0, UINT_MAX))) return e;
    bytes.remove_prefix(UINT_MAX);
  }
  return Inflate(bytes);
}

Error ReplyBody::Inflate(std::string_view bytes) {
  if (!inflater_) inflater_ = std::make_unique<Inflater>();
  Inflater& in = *inflater_;
  if (!in.ready) {
    if (inflateInit2(&in.stream, kGzipOnly) != Z_OK) return Error("gzip: out of memory");
    in.ready = true;
  }
  z_stream& z = in.stream;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::array<Bytef, 16384> out;
  bool out_full = false;  // inflate may hold more output than it could give
  while (z.avail_in > 0 || out_full) {
    if (!in.in_member) {
      if (z.avail_in == 0) break;
      inflateReset(&z);  // what follows a member is the next member
      in.in_member = true;
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_NO_FLUSH);
    out_full = z.avail_out == 0;
    const std::size_t produced = out.size() - z.avail_out;
    if (produced > 0) {
      if (Error e = Keep({reinterpret_cast<const char*>(out.data()), produced})) return e;
    }
    if (rc == Z_STREAM_END) {
      in.in_member = false;
    } else if (rc == Z_BUF_ERROR) {
      break;  // nothing more to do until more input arrives
    } else if (rc == Z_MEM_ERROR) {
      return Error("gzip: out of memory");
    } else if (rc != Z_OK) {
      return Error(std::string("gzip: ") + (z.msg != nullptr ? z.msg : "invalid data"));
    }
  }
  return Error();
}

Error ReplyBody::Finish() const {
  if (inflater_ && inflater_->in_member) return Error("gzip: unexpected EOF");
  return Error();
}

Error ReplyBody::Keep(std::string_view decoded) {
  if (decoded.size() > max_size_ - text_.size()) {
    return Error("reply body larger than " + SizeText(max_size_));
  }
  const std::size_t needed = text_.size() + decoded.size();
  if (needed > text_.capacity()) {
    // Grow geometrically, but never past the bound, so the text never holds
    // more than `max_size_` bytes of memory.
    text_.reserve(std::min(max_size_, std::max(needed, 2 * text_.capacity())));
  }
  text_.append(decoded);
  return Error();
}

}  // namespace moravel::app
