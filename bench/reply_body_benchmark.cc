// Decoding a reply body as it arrives: a real-sized gzip reply, and a gzip
// bomb decoded until the 64 MiB bound stops it. Bodies are handed over in the
// 16 KiB pieces libcurl uses.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>

#include "app/reply_body.h"

namespace {

using moravel::app::Error;
using moravel::app::ReplyBody;

constexpr std::size_t kPiece = 16384;

// One gzip member of `size` bytes of `fill`, compressed a MiB at a time.
std::string Gzip(std::size_t size, char fill) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string in(std::size_t{1} << 20, fill);
  std::string out;
  char buffer[1 << 16];
  std::size_t left = size;
  int flush = Z_NO_FLUSH;
  while (flush != Z_FINISH) {
    std::size_t n = left < in.size() ? left : in.size();
    left -= n;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = reinterpret_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(n);
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

Error Feed(ReplyBody& body, const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); i += kPiece) {
    if (Error e = body.Append(std::string_view(bytes).substr(i, kPiece))) return e;
  }
  return body.Finish();
}

// About what the bank sends: some 30 quotes, 10 KB of JSON.
void BM_GzipReply(benchmark::State& state) {
  static const std::string reply = Gzip(10000, 'x');
  for (auto _ : state) {
    ReplyBody body(/*gzip=*/true, ReplyBody::kMaxSize);
    Error e = Feed(body, reply);
    benchmark::DoNotOptimize(e);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_GzipReply)->Unit(benchmark::kMicrosecond);

// 80 MiB of spaces in 80 KB: decoding fails at the bound.
void BM_GzipBombToTheBound(benchmark::State& state) {
  static const std::string bomb = Gzip(std::size_t{80} << 20, ' ');
  for (auto _ : state) {
    ReplyBody body(/*gzip=*/true, ReplyBody::kMaxSize);
    Error e = Feed(body, bomb);
    if (!e) state.SkipWithError("the bound did not stop the bomb");
    benchmark::DoNotOptimize(e);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ReplyBody::kMaxSize));
}
BENCHMARK(BM_GzipBombToTheBound)->Unit(benchmark::kMillisecond);

}  // namespace
