// Readers: the rows of one input, as texts, with the line each began on.
//
// CSV follows RFC 4180: fields separated by the delimiter, records by LF or
// CRLF, a field in double quotes may hold delimiters, line feeds and doubled
// quotes (""). Leniencies, so that no byte is dropped: a quote inside an
// unquoted field is kept as a character, text after a closing quote is kept
// after the quoted text, and a lone CR is kept. An empty line is no record.
// A UTF-8 byte order mark at the start is skipped. Without quoting (TSV) the
// quote is an ordinary character. The delimiter is any one character, in
// UTF-8 (";", "\t", "；"). Split at blanks (like `column -t`), a field is a
// run of bytes other than space, tab and CR; blanks at either end of a line
// are no field, and quotes are text.
//
// JSON Lines: one JSON object per line; blank lines are skipped. Columns
// are the keys in order of first appearance; a string is its text, null is
// an empty cell, numbers and booleans are their JSON text, and arrays and
// objects are compact JSON. A number is its text exactly as written ("-0",
// "1e400", "1.50"), never converted. Bytes that are not valid UTF-8 are read
// as U+FFFD, here as in CSV (where the table engine replaces them on
// drawing). A UTF-8 byte order mark at the start is skipped.
//
// Both forms: a line beginning with the comment text, if one is set, is no
// row (only where a record begins: not inside a quoted field). A field, a
// row and a line are at most the size limit in bytes, so that no input can
// take memory without bound; past it the reading fails.
//
// Errors name the place: line and column count from 1, the column in bytes.
// An unterminated quote is reported at the opening quote; invalid JSON where
// the parser stopped.
#ifndef MORAVEL_CLI_READER_H_
#define MORAVEL_CLI_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/source.h"

namespace moravel::cli {

// An error in the input, at a place in it; line 0 for a failure of the
// input as a whole (a read error, broken compression).
struct InputError {
  std::string file;
  long line = 0;
  long column = 0;
  std::string message;

  // "FILE:LINE:COLUMN: message", or "FILE: message" without a place.
  std::string Text() const;
};

class RowReader {
 public:
  virtual ~RowReader() = default;

  // Reads the next row. Returns false at the end of the input or on an
  // error, which error() then holds.
  virtual bool Next() = 0;

  // The fields of the row read last; valid until the next call to Next.
  std::span<const std::string_view> row() const { return row_; }
  // The line the row read last begins on, and its fields' byte columns.
  long line() const { return line_; }
  long FieldColumn(std::size_t field) const {
    return field < columns_.size() ? static_cast<long>(columns_[field]) : end_column_;
  }
  const std::optional<InputError>& error() const { return error_; }
  // JSON Lines: every key met so far, in order of first appearance (the
  // header). Null for the delimited forms, whose header is their first row.
  virtual const std::vector<std::string>* keys() const { return nullptr; }

 protected:
  std::vector<std::string_view> row_;
  // The byte column each field starts at; a row is at most the size limit,
  // which is below 4 GiB, so 32 bits hold it.
  std::vector<std::uint32_t> columns_;
  long end_column_ = 1;  // the column just past the row's last field
  long line_ = 0;
  std::optional<InputError> error_;
};

// How delimited input is split into fields.
struct Delimiting {
  std::string delimiter = ",";  // one character, in UTF-8
  bool quoting = true;          // CSV quoting; false: quotes are text (TSV)
  bool blanks = false;          // split at runs of blanks instead (no quoting)
};

// What both forms share.
struct ReadRules {
  static constexpr std::size_t kDefaultMaxSize = std::size_t{64} << 20;
  static constexpr std::size_t kLargestMaxSize = std::size_t{2} << 30;
  std::size_t max_size = kDefaultMaxSize;  // bytes of a field, a row or a line; at most 2 GiB
  std::string comment{};                   // skips lines beginning with it; "": none
};

// "64 MiB", "1 KiB" or "1000 bytes": a size limit as messages show it.
std::string SizeText(std::size_t bytes);

std::unique_ptr<RowReader> NewDelimitedReader(Source& source, const Delimiting& delimiting,
                                              const ReadRules& rules = {});
std::unique_ptr<RowReader> NewJsonLinesReader(Source& source, const ReadRules& rules = {});

}  // namespace moravel::cli

#endif  // MORAVEL_CLI_READER_H_
