// The delimited reader: a byte-level state machine whose inner loops scan
// runs of ordinary bytes at once, copying each field into one buffer per
// record. Its state survives a buffer refill, so a record may span reads.
#include <array>
#include <cstring>

#include "cli/reader.h"

namespace moravel::cli {

std::string InputError::Text() const {
  if (line == 0) return file + ": " + message;
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

namespace {

constexpr std::size_t kChunk = 256 * 1024;

class DelimitedReader final : public RowReader {
 public:
  DelimitedReader(Source& source, char delimiter, bool quoting)
      : source_(source), delimiter_(delimiter), quoting_(quoting), buffer_(kChunk) {
    special_.fill(false);
    special_[static_cast<unsigned char>(delimiter)] = true;
    special_['\n'] = true;
    special_['\r'] = true;
    if (quoting) special_['"'] = true;
  }

  bool Next() override;

 private:
  enum class State { kFieldStart, kUnquoted, kQuoted, kQuoteSeen, kCarriageReturn };

  // Reads more bytes; false on a read error (error_ is set).
  bool Fill();
  long Column() const { return offset_ + static_cast<long>(pos_) - line_start_ + 1; }
  void StartField() { columns_.push_back(Column()); }
  void EndField() { ends_.push_back(data_.size()); }
  void NewLine() {
    ++next_line_;
    line_start_ = offset_ + static_cast<long>(pos_);
  }
  bool Emit();

  Source& source_;
  const char delimiter_;
  const bool quoting_;
  std::array<bool, 256> special_{};
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  long offset_ = 0;      // the input offset of buffer_[0]
  long line_start_ = 0;  // the input offset of the current line's first byte
  long next_line_ = 1;
  bool started_ = false;
  std::string data_;               // the fields of the record, end to end
  std::vector<std::size_t> ends_;  // where each field ends in data_
};

bool DelimitedReader::Fill() {
  offset_ += static_cast<long>(len_);
  pos_ = 0;
  len_ = 0;
  const long got = source_.Read(buffer_.data(), buffer_.size());
  if (got < 0) {
    error_ = InputError{source_.name(), 0, 0, source_.error()};
    return false;
  }
  len_ = static_cast<std::size_t>(got);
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

bool DelimitedReader::Emit() {
  row_.clear();
  std::size_t start = 0;
  for (std::size_t end : ends_) {
    row_.emplace_back(data_.data() + start, end - start);
    start = end;
  }
  return true;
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
        EndField();
        return Emit();
      }
    }
    const char* p = buffer_.data() + pos_;
    const char* const end = buffer_.data() + len_;
    if (!any) {
      line_ = next_line_;
      // An empty line holds no record.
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
      any = true;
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
        ++pos_;
        if (c == delimiter_) {
          EndField();
          state = State::kFieldStart;
        } else if (c == '\n') {
          end_column_ = Column() - 1;
          EndField();
          NewLine();
          return Emit();
        } else if (c == '\r') {
          state = State::kCarriageReturn;
        } else {
          data_ += c;  // a quote inside an unquoted field is text
        }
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

std::unique_ptr<RowReader> NewDelimitedReader(Source& source, char delimiter, bool quoting) {
  return std::make_unique<DelimitedReader>(source, delimiter, quoting);
}

}  // namespace moravel::cli
