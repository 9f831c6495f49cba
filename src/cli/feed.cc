/*
 * Turns the rows a reader yields into the rows to draw, and stops for good at the first problem.
 * Open comes first, so that a header row is not taken for data; Next then hands out one row a
 * call. CheckColumns can run before the rows and again after them, since JSON keys and the widest
 * row are known only by reading.
 */
#include "cli/feed.h"

#include <algorithm>

namespace moravel::cli {

Feed::Feed(RowReader& reader, const Options& options, std::string name)
    : reader_(reader),
      name_(std::move(name)),
      options_(options),
      columns_(options.columns, options.number) {}

std::span<const std::string> Feed::header() const {
  if (const auto* keys = reader_.keys()) return *keys;
  return header_;
}

bool Feed::Open() {
  // True without reading anything: the first row stays in the reader for Next.
  if (reader_.keys() != nullptr || !options_.header) return true;
  if (!reader_.Next()) {
    if (reader_.error()) problem_ = Problem{1, reader_.error()->Text()};
    // An empty input also ends here, with problem_ left unset.
    return false;
  }
  header_.assign(reader_.row().begin(), reader_.row().end());
  if (options_.strict) expected_fields_ = header_.size();
  columns_.Resolve(header_);
  return true;
}

const std::optional<Problem>& Feed::CheckColumns() {
  if (problem_) return problem_;
  columns_.Resolve(header());
  std::optional<std::string> missing = columns_.Unresolved();
  for (const AlignRule& rule : options_.aligns) {
    if (!missing && !FindColumn(rule.column, header())) missing = rule.column.text;
  }
  for (const ColumnRef& ref : options_.merge_columns) {
    if (!missing && !FindColumn(ref, header())) missing = ref.text;
  }
  if (missing) {
    problem_ = Problem{2, "no column '" + *missing + "' in " + name_};
    return problem_;
  }
  // A number past the last column names none either, once the columns are
  // known: the header's, or without one the widest row so far.
  const std::size_t count = std::max(options_.header ? header().size() : 0, widest_);
  if (count == 0) return problem_;
  auto beyond = [&](const ColumnRef& ref) {
    const auto input = FindColumn(ref, header());
    return input && *input >= count;
  };
  std::optional<std::string> past;
  for (const ColumnRef& ref : options_.columns) {
    if (!past && beyond(ref)) past = ref.text;
  }
  for (const AlignRule& rule : options_.aligns) {
    if (!past && beyond(rule.column)) past = rule.column.text;
  }
  for (const ColumnRef& ref : options_.merge_columns) {
    if (!past && beyond(ref)) past = ref.text;
  }
  if (past) {
    problem_ = Problem{2, "no column '" + *past + "' in " + name_ + " (it has " +
                              std::to_string(count) + (count == 1 ? " column)" : " columns)")};
  }
  return problem_;
}

bool Feed::Next() {
  // Tested before the read, so no row past --head is waited for in a stream.
  if (problem_ || (options_.head && count_ >= *options_.head)) return false;
  if (watched_ != nullptr && watched_->failure() != 0) return false;
  if (!reader_.Next()) {
    if (reader_.error()) problem_ = Problem{1, reader_.error()->Text()};
    return false;
  }
  const std::span<const std::string_view> raw = reader_.row();
  widest_ = std::max(widest_, raw.size());
  if (options_.strict && reader_.keys() == nullptr) {
    // Without a header the first row sets the count.
    if (!expected_fields_) expected_fields_ = raw.size();
    if (raw.size() != *expected_fields_) {
      // The index of the first field too many, or one past the last of a short row: with 3
      // expected, a row of 5 gives 3 and a row of 2 gives 2.
      const std::size_t at = std::min(raw.size(), *expected_fields_);
      problem_ = Problem{1, InputError{name_, reader_.line(), reader_.FieldColumn(at),
                                       "row has " + std::to_string(raw.size()) +
                                           " fields, expected " + std::to_string(*expected_fields_)}
                                .Text()};
      return false;
    }
  }
  // Keys are only ever added, so an unchanged size means the columns are still resolved.
  if (const auto* keys = reader_.keys(); keys != nullptr && keys->size() != resolved_keys_) {
    resolved_keys_ = keys->size();
    columns_.Resolve(*keys);
  }
  ++count_;
  if (columns_.numbered()) number_ = std::to_string(count_);
  if (columns_.all() && !columns_.numbered()) {
    shown_ = raw;
  } else {
    columns_.Map(raw, number_, cells_);
    shown_ = cells_;
  }
  return true;
}

}  // namespace moravel::cli
