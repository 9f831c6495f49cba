// Fuzz target for moravel-table's readers: CSV, TSV, other delimiters (one
// of several bytes among them), fields split at blanks and JSON Lines,
// gzip-compressed or not (the source decides by the magic), with or without
// comment lines and a small size limit. The first byte picks the form; the
// rest is the input. Checks: no crash or hang; no delimited field holds more
// bytes than the input or than the size limit; an error names a place
// inside the input (a line that exists, a column at most one past its end),
// or, for a failure of the whole input, no place; and the fields read are
// what an independent reading finds: written back (as CSV, fields at single
// blanks, or JSON objects of strings) and read again, they are the same.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/reader.h"
#include "cli/source.h"

namespace {

using moravel::cli::Delimiting;
using moravel::cli::NewDelimitedReader;
using moravel::cli::NewJsonLinesReader;
using moravel::cli::ReadRules;
using moravel::cli::RowReader;
using moravel::cli::Source;
using Rows = std::vector<std::vector<std::string>>;

void Check(bool ok) {
  if (!ok) std::abort();
}

enum class Form { kCsv, kTsv, kSemicolon, kWide, kBlanks, kJsonLines };
constexpr int kForms = 6;

struct Read {
  Rows rows;
  std::vector<std::string> keys;
  bool failed = false;
};

// Reads `input` in `form`; `check` runs on the reader after each row.
template <typename Check>
Read ReadForm(std::string_view input, Form form, const ReadRules& rules, Check check) {
  Read read;
  const int fd = memfd_create("input", MFD_CLOEXEC);
  if (fd < 0) return read;
  ::Check(write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size()));
  lseek(fd, 0, SEEK_SET);
  {
    Source source("-", fd);
    std::unique_ptr<RowReader> reader;
    switch (form) {
      case Form::kCsv: reader = NewDelimitedReader(source, {}, rules); break;
      case Form::kTsv:
        reader = NewDelimitedReader(source, {.delimiter = "\t", .quoting = false}, rules);
        break;
      case Form::kSemicolon: reader = NewDelimitedReader(source, {.delimiter = ";"}, rules); break;
      case Form::kWide: reader = NewDelimitedReader(source, {.delimiter = "；"}, rules); break;
      case Form::kBlanks:
        reader = NewDelimitedReader(source, {.quoting = false, .blanks = true}, rules);
        break;
      case Form::kJsonLines: reader = NewJsonLinesReader(source, rules); break;
    }
    while (reader->Next()) {
      check(*reader);
      read.rows.emplace_back(reader->row().begin(), reader->row().end());
    }
    check(*reader);
    read.failed = reader->error().has_value();
    if (const auto* keys = reader->keys()) read.keys = *keys;
  }
  close(fd);
  return read;
}

std::string_view DelimiterOf(Form form) {
  switch (form) {
    case Form::kSemicolon: return ";";
    case Form::kWide: return "；";
    case Form::kBlanks: return " ";
    default: return ",";
  }
}

// The rows written back in `form`: every field quoted (CSV forms), joined
// by one blank (blanks), or one object of strings a row (JSON Lines).
std::string WriteBack(const Read& read, Form form) {
  std::string out;
  for (const auto& row : read.rows) {
    if (form == Form::kJsonLines) {
      out += '{';
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) out += ',';
        for (const std::string* text : {&read.keys[i], &row[i]}) {
          out += '"';
          for (const char c : *text) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
              out += '\\';
              out += c;
            } else if (byte < 0x20) {
              static constexpr char kHex[] = "0123456789abcdef";
              out += "\\u00";
              out += kHex[byte >> 4];
              out += kHex[byte & 0xF];
            } else {
              out += c;
            }
          }
          out += '"';
          if (text == &read.keys[i]) out += ':';
        }
      }
      out += "}\n";
      continue;
    }
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) out += DelimiterOf(form);
      if (form == Form::kBlanks) {
        // A blank first, so that a field beginning with a byte order mark
        // is not taken for one.
        if (i == 0) out += ' ';
        out += row[i];
        continue;
      }
      out += '"';
      for (const char c : row[i]) {
        if (c == '"') out += '"';
        out += c;
      }
      out += '"';
    }
    out += '\n';
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Form form = static_cast<Form>(data[0] % kForms);
  ReadRules rules;
  if ((data[0] / kForms) % 2 == 1) rules.comment = "#";
  if ((data[0] / kForms / 2) % 2 == 1) rules.max_size = 64;
  const bool gzip = input.size() >= 2 && input[0] == '\x1f' && input[1] == '\x8b';
  const bool delimited = form != Form::kJsonLines;

  // The line lengths, for the places errors name.
  std::vector<std::size_t> lengths;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= input.size(); ++i) {
    if (i == input.size() || input[i] == '\n') {
      lengths.push_back(i - start);
      start = i + 1;
    }
  }
  const Read read = ReadForm(input, form, rules, [&](const RowReader& reader) {
    if (reader.error()) {
      const auto& error = *reader.error();
      if (gzip || error.line == 0) return;
      Check(error.line >= 1 && static_cast<std::size_t>(error.line) <= lengths.size());
      const std::size_t length = lengths[static_cast<std::size_t>(error.line) - 1];
      Check(error.column >= 1 && static_cast<std::size_t>(error.column) <= length + 1);
      return;
    }
    for (std::string_view field : reader.row()) {
      Check(gzip || !delimited || field.size() <= input.size());
      Check(!delimited || field.size() <= rules.max_size);
    }
  });

  // The round trip. TSV has no quoting, so a field cannot say that it
  // ends in a CR; it is left out.
  if (form == Form::kTsv) return 0;
  const Read again = ReadForm(WriteBack(read, form), form, ReadRules{}, [](const RowReader&) {});
  Check(!again.failed);
  Check(again.rows == read.rows);
  if (form == Form::kJsonLines) {
    // Rows name the keys in the order of their first appearance, so the
    // keys that rows reach come back in the same order.
    std::size_t reached = 0;
    for (const auto& row : read.rows) reached = std::max(reached, row.size());
    Check(again.keys.size() == reached);
    Check(std::equal(again.keys.begin(), again.keys.end(), read.keys.begin()));
  }
  return 0;
}
