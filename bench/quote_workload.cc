// quote_workload: draws N generated quote rows with the table engine, set up
// exactly as the quote tool sets it up (ascii glyphs, titles centred, rows
// left-aligned), into a file. Used to measure the whole process: generation,
// storage, preparation, widths and drawing.
//
// Usage: quote_workload [--merge MODE] N OUTPUT [--stream]
//
// With --stream the same table is drawn row by row as the rows are made
// (Start, Append, Close), with the column widths declared up front as the
// batch render would compute them, so both modes write the same bytes; the
// rows are never stored.
//
// With --merge the first two columns repeat in runs of five (row i has name
// and code number (i / 5) mod 20) and the rows are drawn under merge mode
// MODE; --merge 0 draws the same rows without merging, the baseline to
// compare with.
//
// Row i has the currency name and code number i mod 20, four prices
// v = 100000 + (i*37 + k*1111) mod 90000 for k = 0..3, written as v/100 "."
// v%100 in two digits, and the fixed time 2025-11-04 09:30:00. Every line of
// the output is 99 columns wide.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "moravel/base/writer.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"
#include "moravel/text/width.h"

namespace {

using moravel::table::Config;
using moravel::table::NewWriter;
using moravel::table::StreamConfig;
using moravel::table::WithConfig;
using moravel::table::WithRenderer;
using moravel::table::WithStreaming;
namespace renderer = moravel::table::renderer;

constexpr std::array<std::string_view, 20> kNames = {
    "美元",       "港币",     "日元",       "欧元",     "英镑",           "瑞士法郎",  "加拿大元",
    "澳大利亚元", "新加坡元", "丹麦克朗",   "挪威克朗", "瑞典克朗",       "新西兰元",  "澳门元",
    "泰国铢",     "韩国元",   "俄罗斯卢布", "南非兰特", "哈萨克斯坦坚戈", "菲律宾比索"};
constexpr std::array<std::string_view, 20> kCodes = {
    "USD", "HKD", "JPY", "EUR", "GBP", "CHF", "CAD", "AUD", "SGD", "DKK",
    "NOK", "SEK", "NZD", "MOP", "THB", "KRW", "RUB", "ZAR", "KZT", "PHP"};
constexpr std::string_view kPublished = "2025-11-04 09:30:00";

// Writes v/100 "." v%100 (two digits) into `out`; returns the text.
std::string_view Price(std::int64_t v, std::array<char, 24>& out) {
  char* end = std::to_chars(out.data(), out.data() + out.size() - 3, v / 100).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + (v % 100) / 10);
  *end++ = static_cast<char>('0' + v % 10);
  return {out.data(), static_cast<std::size_t>(end - out.data())};
}

int Usage() {
  std::fprintf(stderr, "usage: quote_workload [--merge MODE] N OUTPUT [--stream]\n");
  return 2;
}

constexpr std::array<std::string_view, 7> kTitles = {
    "币种", "缩写", "现汇买入价", "现钞买入价", "现汇卖出价", "现钞卖出价", "发布时间"};

// The widths a batch render gives the first `n` rows: each column's widest
// title or cell plus the padding. Every price has seven characters.
moravel::table::renderer::Widths DeclaredWidths(std::int64_t n) {
  std::array<int, 7> widest{};
  for (std::size_t c = 0; c < kTitles.size(); ++c)
    widest[c] = moravel::table::text::Width(kTitles[c]);
  for (std::int64_t i = 0; i < n && i < 20; ++i) {
    const auto c = static_cast<std::size_t>(i);
    widest[0] = std::max(widest[0], moravel::table::text::Width(kNames[c]));
    widest[1] = std::max(widest[1], moravel::table::text::Width(kCodes[c]));
  }
  if (n > 0) {
    for (std::size_t k = 2; k < 6; ++k) widest[k] = std::max(widest[k], 7);
    widest[6] = std::max(widest[6], moravel::table::text::Width(kPublished));
  }
  moravel::table::renderer::Widths widths;
  for (std::size_t c = 0; c < widest.size(); ++c) {
    widths.Slot(static_cast<int>(c)) = widest[c] + 2;
  }
  return widths;
}

// Reads a whole non-negative decimal number.
bool ReadCount(std::string_view text, std::int64_t& n) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() && n >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t merge_mode = -1;  // -1: the plain workload
  if (argc >= 3 && std::string_view(argv[1]) == "--merge") {
    if (!ReadCount(argv[2], merge_mode)) return Usage();
    argv += 2;
    argc -= 2;
  }
  if (argc != 3 && argc != 4) return Usage();
  const bool stream = argc == 4;
  if (stream && std::string_view(argv[3]) != "--stream") return Usage();
  std::int64_t n = 0;
  if (!ReadCount(argv[1], n)) return Usage();
  const std::int64_t run = merge_mode >= 0 ? 5 : 1;

  const int fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "quote_workload: %s: %s\n", argv[2], std::strerror(errno));
    return 1;
  }
  {
    moravel::table::base::FdWriter out(fd);
    auto table = NewWriter(out);
    table->Header(kTitles);
    table->Options(
        WithRenderer(
            renderer::NewBlueprint(renderer::Rendition{.Symbols = renderer::NewSymbols(1)})),
        WithConfig(Config{
            .Row = {.Alignment = {.Global = "left"},
                    .Merging = {.Mode = static_cast<int>(merge_mode > 0 ? merge_mode : 0)}}}));
    if (stream) {
      table->Options(
          WithStreaming(StreamConfig{.Enable = true, .Widths = {.PerColumn = DeclaredWidths(n)}}));
      if (const auto err = table->Start()) {
        std::fprintf(stderr, "quote_workload: %s\n", err.Text().c_str());
        ::close(fd);
        return 1;
      }
    }
    std::array<std::array<char, 24>, 4> prices{};
    for (std::int64_t i = 0; i < n; ++i) {
      const auto c = static_cast<std::size_t>((i / run) % 20);
      std::array<std::string_view, 7> row{kNames[c], kCodes[c], {}, {}, {}, {}, kPublished};
      for (std::size_t k = 0; k < 4; ++k) {
        const std::int64_t v = 100000 + (i * 37 + static_cast<std::int64_t>(k) * 1111) % 90000;
        row[2 + k] = Price(v, prices[k]);
      }
      table->Append(row);
    }
    if (const auto err = stream ? table->Close() : table->Render()) {
      std::fprintf(stderr, "quote_workload: %s\n", err.Text().c_str());
      ::close(fd);
      return 1;
    }
  }
  if (::close(fd) != 0) {
    std::fprintf(stderr, "quote_workload: %s: %s\n", argv[2], std::strerror(errno));
    return 1;
  }
  return 0;
}
