// Fuzz target for moravel-table's readers: CSV, TSV, another delimiter and
// JSON Lines, gzip-compressed or not (the source decides by the magic).
// The first byte picks the form; the rest is the input. Checks: no crash or
// hang, no delimited field holds more bytes than the input, and an error names a
// place inside the input (a line that exists, a column at most one past its
// end), or, for a failure of the whole input, no place.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cli/reader.h"
#include "cli/source.h"

namespace {

using moravel::cli::NewDelimitedReader;
using moravel::cli::NewJsonLinesReader;
using moravel::cli::RowReader;
using moravel::cli::Source;

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int fd = memfd_create("input", MFD_CLOEXEC);
  if (fd < 0) return 0;
  Check(write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size()));
  lseek(fd, 0, SEEK_SET);
  {
    Source source("-", fd);
    std::unique_ptr<RowReader> reader;
    switch (data[0] % 4) {
      case 0: reader = NewDelimitedReader(source, {}); break;
      case 1: reader = NewDelimitedReader(source, {.delimiter = "\t", .quoting = false}); break;
      case 2: reader = NewDelimitedReader(source, {.delimiter = ";"}); break;
      default: reader = NewJsonLinesReader(source); break;
    }
    const bool gzip = input.size() >= 2 && input[0] == '\x1f' && input[1] == '\x8b';
    const bool delimited = data[0] % 4 != 3;
    while (reader->Next()) {
      for (std::string_view field : reader->row()) {
        Check(gzip || !delimited || field.size() <= input.size());
      }
    }
    if (reader->error() && !gzip) {
      const auto& error = *reader->error();
      Check(error.line >= 1);
      // The line it names, and its length.
      std::vector<std::size_t> lengths;
      std::size_t start = 0;
      for (std::size_t i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == '\n') {
          lengths.push_back(i - start);
          start = i + 1;
        }
      }
      Check(static_cast<std::size_t>(error.line) <= lengths.size());
      const std::size_t length = lengths[static_cast<std::size_t>(error.line) - 1];
      Check(error.column >= 1 && static_cast<std::size_t>(error.column) <= length + 1);
    }
  }
  close(fd);
  return 0;
}
