// moravel-table's CSV reader against libcsv (Debian's libcsv-dev, when the
// build finds it) on the same generated quote rows: 7 columns, Chinese
// names, 100,000 rows (about 6.8 MB), read from an in-memory file in the
// same 256 KiB reads. Both hand every field of a row to the caller as a
// text; the counters report rows and bytes per second.
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cli/reader.h"
#include "cli/source.h"

#ifdef MORAVEL_HAVE_LIBCSV
#include <csv.h>
#endif

namespace {

constexpr std::array<std::string_view, 20> kNames = {
    "美元",       "港币",     "日元",       "欧元",     "英镑",           "瑞士法郎",  "加拿大元",
    "澳大利亚元", "新加坡元", "丹麦克朗",   "挪威克朗", "瑞典克朗",       "新西兰元",  "澳门元",
    "泰国铢",     "韩国元",   "俄罗斯卢布", "南非兰特", "哈萨克斯坦坚戈", "菲律宾比索"};
constexpr std::array<std::string_view, 20> kCodes = {
    "USD", "HKD", "JPY", "EUR", "GBP", "CHF", "CAD", "AUD", "SGD", "DKK",
    "NOK", "SEK", "NZD", "MOP", "THB", "KRW", "RUB", "ZAR", "KZT", "PHP"};

// The rows bench/cli_quotes.py writes.
std::string QuoteCsv(int rows) {
  std::string out = "币种,缩写,现汇买入价,现钞买入价,现汇卖出价,现钞卖出价,发布时间\n";
  char price[32];
  for (int i = 0; i < rows; ++i) {
    out += kNames[static_cast<std::size_t>(i % 20)];
    out += ',';
    out += kCodes[static_cast<std::size_t>(i % 20)];
    for (int k = 0; k < 4; ++k) {
      const int v = 100000 + (i * 37 + k * 1111) % 90000;
      std::snprintf(price, sizeof price, ",%d.%02d", v / 100, v % 100);
      out += price;
    }
    out += ",2025-11-04 09:30:00\n";
  }
  return out;
}

// The generated rows in an in-memory file, rewound for each read.
class Input {
 public:
  Input() : bytes_(QuoteCsv(100000)), fd_(memfd_create("quotes", MFD_CLOEXEC)) {
    if (write(fd_, bytes_.data(), bytes_.size()) != static_cast<ssize_t>(bytes_.size())) {
      std::abort();
    }
  }
  ~Input() { close(fd_); }
  int Rewound() const {
    lseek(fd_, 0, SEEK_SET);
    return fd_;
  }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
  int fd_;
};

const Input& Quotes() {
  static const Input input;
  return input;
}

void Count(benchmark::State& state, long rows) {
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(Quotes().size()));
}

void BM_OwnReader(benchmark::State& state) {
  long rows = 0;
  for (auto _ : state) {
    moravel::cli::Source source("-", Quotes().Rewound());
    auto reader = moravel::cli::NewDelimitedReader(source, {});
    std::size_t fields = 0;
    while (reader->Next()) {
      fields += reader->row().size();
      ++rows;
    }
    benchmark::DoNotOptimize(fields);
  }
  Count(state, rows);
}
BENCHMARK(BM_OwnReader)->Unit(benchmark::kMillisecond);

#ifdef MORAVEL_HAVE_LIBCSV
// The fields of the record being read, as the own reader hands them over.
struct Record {
  std::vector<std::string> fields;
  std::size_t used = 0;
  long rows = 0;
};

void OnField(void* text, std::size_t len, void* data) {
  auto* record = static_cast<Record*>(data);
  if (record->used == record->fields.size()) record->fields.emplace_back();
  record->fields[record->used++].assign(static_cast<const char*>(text), len);
}

void OnRecord(int, void* data) {
  auto* record = static_cast<Record*>(data);
  benchmark::DoNotOptimize(record->fields.data());
  record->used = 0;
  ++record->rows;
}

void BM_Libcsv(benchmark::State& state) {
  std::vector<char> buffer(256 * 1024);
  long rows = 0;
  for (auto _ : state) {
    csv_parser parser;
    csv_init(&parser, 0);
    Record record;
    const int fd = Quotes().Rewound();
    ssize_t got;
    while ((got = read(fd, buffer.data(), buffer.size())) > 0) {
      csv_parse(&parser, buffer.data(), static_cast<std::size_t>(got), OnField, OnRecord, &record);
    }
    csv_fini(&parser, OnField, OnRecord, &record);
    csv_free(&parser);
    rows += record.rows;
  }
  Count(state, rows);
}
BENCHMARK(BM_Libcsv)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
