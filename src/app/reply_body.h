// ReplyBody: a reply body collected as it arrives, gzip decoded on the way,
// never larger than a bound.
//
// The bytes of a body are handed over piece by piece. When the reply is gzip
// encoded they are decoded at once, so only the decoded text is ever held; a
// stream of several gzip members decodes to their texts one after the other.
// The decoded body may hold at most `max_size` bytes: the piece that would
// pass the bound fails, so a small reply that expands enormously (a "gzip
// bomb") costs at most `max_size` bytes of memory and the time to decode
// them.
//
// Example:
//   ReplyBody body(/*gzip=*/true, ReplyBody::kMaxSize);
//   for (each piece received) if (Error e = body.Append(piece)) return e;
//   if (Error e = body.Finish()) return e;
//   std::string text = body.Take();
//
// Failure texts: "reply body larger than 64 MiB" (the bound), "gzip: <cause>"
// for data that is not gzip or whose checksum or length does not match
// (e.g. "gzip: incorrect data check"), and "gzip: unexpected EOF" when the
// body ends inside a member: before its trailer, or after a sync flush.
// Note: an empty gzip body decodes to the empty text, and anything after the
// last member must be another member.
#ifndef MORAVEL_APP_REPLY_BODY_H_
#define MORAVEL_APP_REPLY_BODY_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "app/error.h"

namespace moravel::app {

class ReplyBody {
 public:
  // 64 MiB: far above any real quote reply (a few KB).
  static constexpr std::size_t kMaxSize = std::size_t{64} << 20;

  ReplyBody(bool gzip, std::size_t max_size);
  ~ReplyBody();
  ReplyBody(ReplyBody&&) noexcept;
  ReplyBody& operator=(ReplyBody&&) noexcept;

  // Adds the next piece of the body as received. After a failure the body
  // is unusable.
  // Note: growing the text may throw std::bad_alloc.
  Error Append(std::string_view bytes);

  // Checks that the body ended where a gzip stream may end.
  Error Finish() const;

  // The decoded body; the object is empty afterwards.
  std::string Take() { return std::move(text_); }

 private:
  struct Inflater;
  Error Keep(std::string_view decoded);
  Error Inflate(std::string_view bytes);

  bool gzip_;
  std::size_t max_size_;
  std::string text_;
  std::unique_ptr<Inflater> inflater_;
};

}  // namespace moravel::app

#endif  // MORAVEL_APP_REPLY_BODY_H_
