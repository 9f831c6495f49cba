// Feed: the rows of one input as they are shown: after the header, cut to
// --head, checked under --strict, numbered and with the chosen columns.
#ifndef MORAVEL_CLI_FEED_H_
#define MORAVEL_CLI_FEED_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/columns.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/reader.h"

namespace moravel::cli {

// Why an input could not be drawn: status 1 for bad input, 2 for a usage
// error found only once the header was read (a column that does not exist).
struct Problem {
  int status = 1;
  std::string message;  // without the program name
};

class Feed {
 public:
  // `name` is the input's name in messages.
  Feed(RowReader& reader, const Options& options, std::string name);

  // Takes the header row of delimited input. False when the input ended
  // (problem() tells whether by an error).
  bool Open();
  // Reads the next shown row. False at the end, after --head rows, on a
  // problem, or once a write to the watched output failed.
  bool Next();
  // Ends the rows as soon as a write to `out` fails, so that a stream stops
  // reading when its reader goes away (or its disk is full) whatever the
  // producer still sends; the output reports the failure.
  void Watch(const Output& out) { watched_ = &out; }
  // The shown cells of the row read last; valid until the next call.
  std::span<const std::string_view> cells() const { return shown_; }
  // The reader: the raw row read last and the line it began on.
  const RowReader& reader() const { return reader_; }
  // The rows shown so far: the number of the last one, from 1.
  long count() const { return count_; }
  const std::string& name() const { return name_; }

  // The header as read so far (JSON Lines: the keys met so far), and the
  // shown titles; empty titles when the input has no header.
  std::span<const std::string> header() const;
  std::vector<std::string> Titles() const { return columns_.Titles(header()); }
  bool has_header() const { return options_.header; }
  const ColumnMap& columns() const { return columns_; }

  // Resolves the column options against the header now; sets and returns
  // a usage problem when one names no column.
  const std::optional<Problem>& CheckColumns();
  const std::optional<Problem>& problem() const { return problem_; }

 private:
  RowReader& reader_;
  std::string name_;
  const Options& options_;
  ColumnMap columns_;
  std::vector<std::string> header_;
  std::size_t resolved_keys_ = 0;
  std::size_t widest_ = 0;                      // the most fields of a row read so far
  std::optional<std::size_t> expected_fields_;  // under --strict
  std::vector<std::string_view> cells_;
  // The shown cells: the reader's own row when every column is shown as it
  // comes (no copy, which a row of a million fields would feel), else cells_.
  std::span<const std::string_view> shown_;
  std::string number_;
  long count_ = 0;
  std::optional<Problem> problem_;
  const Output* watched_ = nullptr;
};

}  // namespace moravel::cli

#endif  // MORAVEL_CLI_FEED_H_
