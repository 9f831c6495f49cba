// The delimited reader: a byte-level state machine whose inner loops scan
// runs of ordinary bytes at once, copying each field into one buffer per
// record. Its state survives a buffer refill, so a record may span reads; a
// refill keeps the bytes not yet taken, so that a delimiter or comment mark
// of several bytes is always seen whole.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "cli/reader.h"

namespace moravel::cli {

std::string InputError::Text() const {
  if (line == 0) return file + ": " + message;
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

std::string SizeText(std::size_t bytes) {
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  if (bytes == 0 || bytes % 1024 != 0) return std::to_string(bytes) + " bytes";
  int unit = -1;
  while (bytes % 1024 == 0 && unit < 3) {
    bytes /= 1024;
    ++unit;
  }
  return std::to_string(bytes) + " " + kUnits[unit];
}

namespace {

constexpr std::size_t kChunk = 256 * 1024;

class DelimitedReader final : public RowReader {
 public:
  DelimitedReader(Source& source, const Delimiting& delimiting, const ReadRules& rules)
      : source_(source),
        delimiter_(delimiting.delimiter.empty() ? "," : delimiting.delimiter),
        quoting_(delimiting.quoting && !delimiting.blanks),
        blanks_(delimiting.blanks),
        rules_{.max_size = std::min(rules.max_size, ReadRules::kLargestMaxSize),
               .comment = rules.comment},
        buffer_(kChunk) {
    special_.fill(false);
    special_['\n'] = true;
    special_['\r'] = true;
    if (blanks_) {
      special_[' '] = true;
      special_['\t'] = true;
    } else {
      special_[static_cast<unsigned char>(delimiter_[0])] = true;
    }
    if (quoting_) special_['"'] = true;
  }

  bool Next() override;

 private:
  enum class State { kFieldStart, kUnquoted, kQuoted, kQuoteSeen, kCarriageReturn, kBlanks };

  // Reads more bytes behind those not yet taken ([pos_, len_) moves to the
  // front); false on a read error (error_ is set).
  bool Fill();
  // True when `text` starts at pos_, reading more when the buffer holds
  // only part of it; false at the end or on a read error.
  bool At(std::string_view text);
  long Column() const { return offset_ + static_cast<long>(pos_) - line_start_ + 1; }
  void StartField() {
    columns_.push_back(static_cast<std::uint32_t>(Column()));
    field_line_ = next_line_;
  }
  void EndField() { ends_.push_back(static_cast<std::uint32_t>(data_.size())); }
  void NewLine() {
    ++next_line_;
    line_start_ = offset_ + static_cast<long>(pos_);
  }
  // Sets the row from the fields; false with error_ set when a field or
  // the row is past the size limit.
  bool Emit();
  // Sets error_ when the field being read or the whole row has outgrown
  // the size limit: checked as they grow, so that memory stays bounded.
  bool TooLong(State state);
  void FieldTooLong(std::size_t field, long line);
  bool RowTooLong();

  Source& source_;
  const std::string delimiter_;
  const bool quoting_;
  const bool blanks_;
  const ReadRules rules_;
  std::array<bool, 256> special_{};
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool end_ = false;     // the source has no more bytes
  long offset_ = 0;      // the input offset of buffer_[0]
  long line_start_ = 0;  // the input offset of the current line's first byte
  long next_line_ = 1;
  long field_line_ = 1;    // the line the current field began on
  long record_start_ = 0;  // the input offset of the record's first byte
  bool started_ = false;
  std::string data_;                 // the fields of the record, end to end
  std::vector<std::uint32_t> ends_;  // where each field ends in data_ (below 4 GiB, as a row)
};

bool DelimitedReader::Fill() {
  const std::size_t keep = len_ - pos_;
  if (keep > 0 && pos_ > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, keep);
  offset_ += static_cast<long>(pos_);
  pos_ = 0;
  len_ = keep;
  const long got = source_.Read(buffer_.data() + keep, buffer_.size() - keep);
  if (got < 0) {
    error_ = InputError{source_.name(), 0, 0, source_.error()};
    return false;
  }
  len_ += static_cast<std::size_t>(got);
  if (got == 0) end_ = true;
  if (!started_) {
    started_ = true;
    // A byte order mark is no part of the first field. (A read of fewer
    // than three bytes cannot hold one worth skipping in practice.)
    if (len_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) {
      pos_ = 3;
      line_start_ = 3;
    }
  }
  return true;
}

bool DelimitedReader::At(std::string_view text) {
  while (len_ - pos_ < text.size() && !end_) {
    if (!Fill()) return false;
  }
  return len_ - pos_ >= text.size() &&
         std::memcmp(buffer_.data() + pos_, text.data(), text.size()) == 0;
}

bool DelimitedReader::TooLong(State state) {
  const std::size_t field_start = ends_.empty() ? 0 : ends_.back();
  const bool in_field = state != State::kFieldStart && state != State::kBlanks;
  if (in_field && data_.size() - field_start > rules_.max_size) {
    FieldTooLong(columns_.size() - 1, field_line_);
    return true;
  }
  // A CR just read may end the line; Emit judges the whole row.
  return state != State::kCarriageReturn && RowTooLong();
}

void DelimitedReader::FieldTooLong(std::size_t field, long line) {
  error_ =
      InputError{source_.name(), line, columns_.empty() ? 1 : static_cast<long>(columns_[field]),
                 "field longer than " + SizeText(rules_.max_size) + " (see --max-field-size)"};
}

bool DelimitedReader::RowTooLong() {
  std::size_t size = static_cast<std::size_t>(offset_ + static_cast<long>(pos_) - record_start_);
  // The line ending read last is no part of the row.
  if (pos_ >= 1 && buffer_[pos_ - 1] == '\n') {
    --size;
    if (pos_ >= 2 && buffer_[pos_ - 2] == '\r') --size;
  }
  if (size <= rules_.max_size) return false;
  error_ = InputError{source_.name(), line_, 1,
                      "row longer than " + SizeText(rules_.max_size) + " (see --max-field-size)"};
  return true;
}

bool DelimitedReader::Emit() {
  row_.clear();
  std::size_t start = 0;
  for (const std::size_t end : ends_) {
    if (end - start > rules_.max_size) {
      // Only the last field may have begun on a later line than the row.
      const std::size_t field = row_.size();
      FieldTooLong(field, field + 1 == ends_.size() ? field_line_ : line_);
      return false;
    }
    row_.emplace_back(data_.data() + start, end - start);
    start = end;
  }
  return !RowTooLong();
}

bool DelimitedReader::Next() {
  if (error_) return false;
  data_.clear();
  ends_.clear();
  columns_.clear();
  State state = State::kFieldStart;
  bool any = false;     // bytes of this record seen
  bool quoted = false;  // a quote opened in this record
  long quote_line = 0;
  long quote_column = 0;
  // A record of nothing is an empty line, which holds no record; only a
  // line ending split across two reads gets this far with one.
  auto blank = [&] { return !quoted && ends_.empty() && data_.empty(); };
  while (true) {
    if (pos_ == len_) {
      if (!Fill()) return false;
      if (pos_ == len_) {
        if (state == State::kQuoted) {
          error_ =
              InputError{source_.name(), quote_line, quote_column, "unterminated quoted field"};
          return false;
        }
        if (!any) return false;
        end_column_ = Column();
        if (state != State::kBlanks) EndField();
        return Emit();
      }
    }
    if (any && TooLong(state)) return false;
    const char* p = buffer_.data() + pos_;
    const char* end = buffer_.data() + len_;
    if (!any) {
      line_ = next_line_;
      // An empty line holds no record, nor does a comment line, nor (split
      // at blanks) a line of blanks.
      if (blanks_ && (*p == ' ' || *p == '\t' || *p == '\r')) {
        ++pos_;
        continue;
      }
      if (*p == '\n') {
        ++pos_;
        NewLine();
        continue;
      }
      if (*p == '\r' && p + 1 < end && p[1] == '\n') {
        pos_ += 2;
        NewLine();
        continue;
      }
      if (!rules_.comment.empty() && line_start_ == offset_ + static_cast<long>(pos_) &&
          At(rules_.comment)) {
        // The rest of the line, however long, is read past, not kept.
        while (true) {
          const char* from = buffer_.data() + pos_;
          const void* nl = std::memchr(from, '\n', len_ - pos_);
          if (nl != nullptr) {
            pos_ += static_cast<std::size_t>(static_cast<const char*>(nl) - from) + 1;
            NewLine();
            break;
          }
          pos_ = len_;
          if (!Fill()) return false;
          if (pos_ == len_) return false;
        }
        continue;
      }
      if (error_) return false;
      if (pos_ == len_) continue;
      p = buffer_.data() + pos_;  // a refill looking for a comment moves the bytes
      end = buffer_.data() + len_;
      any = true;
      record_start_ = offset_ + static_cast<long>(pos_);
    }
    switch (state) {
      case State::kFieldStart:
        StartField();
        if (quoting_ && *p == '"') {
          quoted = true;
          quote_line = next_line_;
          quote_column = Column();
          ++pos_;
          state = State::kQuoted;
          continue;
        }
        state = State::kUnquoted;
        [[fallthrough]];
      case State::kUnquoted: {
        const char* q = p;
        while (q < end && !special_[static_cast<unsigned char>(*q)]) ++q;
        data_.append(p, q);
        pos_ += static_cast<std::size_t>(q - p);
        if (q == end) continue;
        const char c = *q;
        if (c == '\n') {
          ++pos_;
          end_column_ = Column() - 1;
          EndField();
          NewLine();
          return Emit();
        }
        if (blanks_ && c != '\n') {
          EndField();
          state = State::kBlanks;
          continue;
        }
        if (c == '\r') {
          ++pos_;
          state = State::kCarriageReturn;
        } else if (c == '"' && quoting_) {
          ++pos_;
          data_ += c;  // a quote inside an unquoted field is text
        } else if (delimiter_.size() == 1 || At(delimiter_)) {
          pos_ += delimiter_.size();
          EndField();
          state = State::kFieldStart;
        } else {
          if (error_) return false;
          ++pos_;
          data_ += c;  // the first byte of the delimiter, but not the rest
        }
        continue;
      }
      case State::kBlanks: {
        const char* q = p;
        while (q < end && (*q == ' ' || *q == '\t' || *q == '\r')) ++q;
        pos_ += static_cast<std::size_t>(q - p);
        if (q == end) continue;
        if (*q == '\n') {
          end_column_ = Column();
          ++pos_;
          NewLine();
          return Emit();
        }
        state = State::kFieldStart;
        continue;
      }
      case State::kQuoted: {
        const char* q =
            static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
        const char* stop = q != nullptr ? q : end;
        for (const char* nl = p;
             (nl = static_cast<const char*>(
                  std::memchr(nl, '\n', static_cast<std::size_t>(stop - nl)))) != nullptr;) {
          ++nl;
          ++next_line_;
          line_start_ = offset_ + static_cast<long>(nl - buffer_.data());
        }
        data_.append(p, stop);
        pos_ += static_cast<std::size_t>(stop - p);
        if (q != nullptr) {
          ++pos_;
          state = State::kQuoteSeen;
        }
        continue;
      }
      case State::kQuoteSeen:
        if (*p == '"') {
          data_ += '"';
          ++pos_;
          state = State::kQuoted;
        } else {
          state = State::kUnquoted;  // the rest of the field, kept as text
        }
        continue;
      case State::kCarriageReturn:
        if (*p == '\n') {
          end_column_ = Column() - 1;
          ++pos_;
          NewLine();
          if (blank()) {
            any = false;
            columns_.clear();
            state = State::kFieldStart;
            continue;
          }
          EndField();
          return Emit();
        }
        data_ += '\r';
        state = State::kUnquoted;
        continue;
    }
  }
}

}  // namespace

std::unique_ptr<RowReader> NewDelimitedReader(Source& source, const Delimiting& delimiting,
                                              const ReadRules& rules) {
  return std::make_unique<DelimitedReader>(source, delimiting, rules);
}

}  // namespace moravel::cli
