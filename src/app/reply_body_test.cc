/*
 * Checks that ReplyBody gives the expected text or error whether a body arrives whole or one byte
 * at a time. Gzip builds members with zlib's deflate, Spoil damages a trailer byte, and Read takes
 * a body through Append, Finish and Take, stopping at the first error. One test runs a table of
 * intact and broken streams; the other probes the size bound at its edge and with input that
 * expands enormously.
 */
#include "app/reply_body.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace moravel::app {
namespace {

// One gzip member holding `text`; with `sync_flush` the stream stops after a
// sync flush, without its final block and trailer.
std::string Gzip(std::string_view text, bool sync_flush = false) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // A single deflate call has to hold all the output, so the buffer gets spare room beyond
  // deflateBound; the resize to total_out cuts the unused tail.
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // Z_FINISH reports Z_STREAM_END once the trailer is written, while a sync flush leaves the
  // stream open and reports Z_OK.
  EXPECT_EQ(deflate(&z, sync_flush ? Z_SYNC_FLUSH : Z_FINISH), sync_flush ? Z_OK : Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// `member` with one byte of its trailer (CRC-32, then length) changed.
std::string Spoil(std::string member, std::size_t from_end) {
  // Each trailer part is four bytes, so 8 hits the first CRC byte and 1 the last length byte.
  // `from_end` must lie between 1 and the member's size.
  member[member.size() - from_end] ^= 0x01;
  return member;
}

struct Outcome {
  std::string text;
  std::string error;
};

// Feeds `body` whole, or byte by byte, and finishes.
Outcome Read(bool gzip, std::string_view body, std::size_t max_size, bool byte_by_byte) {
  ReplyBody reply(gzip, max_size);
  // An empty body makes the step 0, but the loop then never runs, so only Finish and Take are
  // exercised.
  const std::size_t step = byte_by_byte ? 1 : body.size();
  for (std::size_t i = 0; i < body.size(); i += step) {
    if (Error e = reply.Append(body.substr(i, step))) return {"", e.Text()};
  }
  if (Error e = reply.Finish()) return {"", e.Text()};
  return {reply.Take(), ""};
}

TEST(ReplyBodyTest, DecodesWholeStreamsAndRejectsBrokenOnes) {
  const std::string json = R"({"code":0,"data":[]})";
  const std::string member = Gzip(json);
  const std::string big(100000, 'x');  // decodes in several output blocks
  // Cutting 8 bytes drops the whole trailer and cutting 3 leaves five bytes of it; either way
  // inflate never reaches the stream end, `in_member` stays set and Finish reports the EOF.
  const struct {
    const char* name;
    bool gzip;
    std::string body;
    std::string text;
    std::string error;
    // clang-format off
  } cases[] = {
      {"plain bytes pass", false, "\x1f\x8b not decoded", "\x1f\x8b not decoded", ""},
      {"one member", true, member, json, ""},
      {"large member", true, Gzip(big), big, ""},
      {"two members read whole", true, Gzip("{\"code\":") + Gzip("0}"), "{\"code\":0}", ""},
      {"empty member", true, Gzip(""), "", ""},
      {"empty body", true, "", "", ""},
      {"trailer missing", true, member.substr(0, member.size() - 8), "", "gzip: unexpected EOF"},
      {"trailer cut", true, member.substr(0, member.size() - 3), "", "gzip: unexpected EOF"},
      {"header cut", true, member.substr(0, 4), "", "gzip: unexpected EOF"},
      {"cut after a sync flush", true, Gzip(json, /*sync_flush=*/true), "", "gzip: unexpected EOF"},
      {"bad CRC", true, Spoil(member, 8), "", "gzip: incorrect data check"},
      {"bad length", true, Spoil(member, 1), "", "gzip: incorrect length check"},
      {"not gzip", true, "{\"code\":0}", "", "gzip: incorrect header check"},
      {"garbage after a member", true, member + "junk", "", "gzip: incorrect header check"},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Single bytes split header, data and trailer across Append calls, so the inflater's state
    // must carry over between them.
    for (bool byte_by_byte : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (byte_by_byte ? ", byte by byte" : ""));
      Outcome got = Read(c.gzip, c.body, ReplyBody::kMaxSize, byte_by_byte);
      EXPECT_EQ(got.error, c.error);
      EXPECT_EQ(got.text, c.text);
    }
  }
}

TEST(ReplyBodyTest, BoundsTheDecodedSize) {
  const std::string exact(1000, ' ');
  const std::string over(1001, ' ');
  for (bool gzip : {false, true}) {
    for (bool byte_by_byte : {false, true}) {
      SCOPED_TRACE(std::string(gzip ? "gzip" : "plain") + (byte_by_byte ? ", byte by byte" : ""));
      EXPECT_EQ(Read(gzip, gzip ? Gzip(exact) : exact, 1000, byte_by_byte).text, exact);
      EXPECT_EQ(Read(gzip, gzip ? Gzip(over) : over, 1000, byte_by_byte).error,
                "reply body larger than 1000 bytes");
    }
  }
  // A bomb: 1 GiB of spaces in about a megabyte stops at the bound, 64 MiB.
  ReplyBody bomb(/*gzip=*/true, ReplyBody::kMaxSize);
  const std::string block = Gzip(std::string(1 << 20, ' '));
  Error e;
  // Each block decodes to 1 MiB, so 64 of them fill the bound exactly and the 65th fails on its
  // first output, ending the loop.
  for (int i = 0; i < 1024 && !e; ++i) e = bomb.Append(block);
  EXPECT_EQ(e.Text(), "reply body larger than 64 MiB");
}

}  // namespace
}  // namespace moravel::app
