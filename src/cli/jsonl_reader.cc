#include <algorithm>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "cli/reader.h"
#include "moravel/text/utf8.h"

namespace moravel::cli {
namespace {

namespace text = table::text;

constexpr std::size_t kChunk = 256 * 1024;

// `line` with each byte that is not valid UTF-8 written as U+FFFD; the JSON
// parser would refuse the line otherwise.
std::string ReplaceInvalidUtf8(std::string_view line) {
  std::string out;
  out.reserve(line.size() + 8);
  std::size_t pos = 0;
  while (pos < line.size()) {
    const text::Decoded d = text::DecodeUtf8(line, pos);
    if (d.valid) {
      out.append(line.substr(pos, d.size));
    } else {
      text::AppendUtf8(text::kReplacementChar, out);
    }
    pos += d.size;
  }
  return out;
}

// The byte column in `line` of byte column `column` of its repaired form
// (ReplaceInvalidUtf8), so that an error points into the input itself.
long OriginalColumn(std::string_view line, long column) {
  std::size_t pos = 0;
  long repaired = 1;
  while (pos < line.size() && repaired < column) {
    const text::Decoded d = text::DecodeUtf8(line, pos);
    repaired += d.valid ? static_cast<long>(d.size) : 3;
    pos += d.size;
  }
  return static_cast<long>(pos) + 1;
}

bool ValidUtf8(std::string_view line) {
  std::size_t pos = text::PrintablePrefix(line);
  while (pos < line.size()) {
    const text::Decoded d = text::DecodeUtf8(line, pos);
    if (!d.valid) return false;
    pos += d.size;
  }
  return true;
}

// The parser's message without its "[json.exception...] parse error at line
// L, column C: " prefix, which names a place inside the line only.
std::string ParseMessage(const char* what) {
  std::string_view message(what);
  const std::size_t place = message.find(", column ");
  if (place != std::string_view::npos) {
    const std::size_t colon = message.find(": ", place);
    if (colon != std::string_view::npos) message.remove_prefix(colon + 2);
  }
  return "invalid JSON: " + std::string(message);
}

// Builds one row from the parser's events: a top-level string is its
// text, null nothing, a number its text as written (so "1.50" and integers
// past 64 bits stay as they are), and a nested value compact JSON.
class RowBuilder {
 public:
  using Json = nlohmann::json;

  // `cell_for` returns the cell a top-level key's value goes to.
  explicit RowBuilder(std::function<std::string&(const std::string&)> cell_for)
      : cell_for_(std::move(cell_for)) {}

  bool null() { return Scalar("null", false); }
  bool boolean(bool value) { return Scalar(value ? "true" : "false", true); }
  bool number_integer(Json::number_integer_t value) { return Scalar(std::to_string(value), true); }
  bool number_unsigned(Json::number_unsigned_t value) {
    return Scalar(std::to_string(value), true);
  }
  bool number_float(Json::number_float_t, const std::string& text) { return Scalar(text, true); }
  bool string(std::string& value) {
    if (depth_ == 1) {
      *cell_ = std::move(value);
      return true;
    }
    Comma();
    Quote(value);
    return true;
  }
  bool binary(Json::binary_t&) { return true; }  // not produced from JSON text
  bool start_object(std::size_t) { return Open('{'); }
  bool end_object() { return Close('}'); }
  bool start_array(std::size_t) { return Open('['); }
  bool end_array() { return Close(']'); }
  bool key(std::string& name) {
    if (depth_ == 1) {
      cell_ = &cell_for_(name);
      return true;
    }
    Comma();
    Quote(name);
    *cell_ += ':';
    after_key_ = true;
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    error_position_ = position;
    error_message_ = e.what();
    return false;
  }

  std::size_t error_position() const { return error_position_; }
  const std::string& error_message() const { return error_message_; }

 private:
  bool Scalar(std::string_view text, bool shown_at_top) {
    if (depth_ == 1) {
      if (shown_at_top) {
        cell_->assign(text);
      } else {
        cell_->clear();
      }
      return true;
    }
    Comma();
    cell_->append(text);
    return true;
  }
  bool Open(char bracket) {
    if (depth_ >= 1) {
      if (depth_ > 1) {
        Comma();
      } else {
        cell_->clear();
      }
      *cell_ += bracket;
      first_.push_back(true);
    }
    ++depth_;
    return true;
  }
  bool Close(char bracket) {
    --depth_;
    if (depth_ >= 1) {
      *cell_ += bracket;
      first_.pop_back();
    }
    return true;
  }
  // The separator before an element of the nested value being built.
  void Comma() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    if (first_.empty()) return;
    if (!first_.back()) *cell_ += ',';
    first_.back() = false;
  }
  void Quote(std::string_view text) {
    std::string& out = *cell_;
    out += '"';
    for (const char c : text) {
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
  }

  std::function<std::string&(const std::string&)> cell_for_;
  std::string* cell_ = nullptr;
  int depth_ = 0;
  std::vector<bool> first_;  // per open nested value: no element yet
  bool after_key_ = false;
  std::size_t error_position_ = 0;
  std::string error_message_;
};

class JsonLinesReader final : public RowReader {
 public:
  explicit JsonLinesReader(Source& source) : source_(source), buffer_(kChunk) {}

  bool Next() override;
  const std::vector<std::string>* keys() const override { return &keys_; }

 private:
  // Sets line_text_ to the next line; false at the end or on an error.
  bool ReadLine();
  // Parses `line` into the cells; false with error_ set when it is not JSON.
  bool Parse(std::string_view line,
             const std::function<std::string&(const std::string&)>& cell_for) {
    RowBuilder builder(cell_for);
    if (nlohmann::json::sax_parse(line.begin(), line.end(), &builder)) return true;
    Fail(static_cast<long>(std::max<std::size_t>(builder.error_position(), 1)),
         ParseMessage(builder.error_message().c_str()));
    return false;
  }
  void Fail(long column, std::string message) {
    error_ = InputError{source_.name(), line_, column, std::move(message)};
  }

  Source& source_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool end_ = false;
  long next_line_ = 1;
  std::string_view line_text_;
  std::string partial_;  // a line that spans reads
  std::vector<std::string> keys_;
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<std::string> cells_;
};

bool JsonLinesReader::ReadLine() {
  partial_.clear();
  while (true) {
    if (pos_ == len_) {
      if (end_) {
        if (partial_.empty()) return false;
        line_ = next_line_++;
        line_text_ = partial_;
        return true;
      }
      const long got = source_.Read(buffer_.data(), buffer_.size());
      if (got < 0) {
        error_ = InputError{source_.name(), 0, 0, source_.error()};
        return false;
      }
      pos_ = 0;
      len_ = static_cast<std::size_t>(got);
      if (got == 0) end_ = true;
      continue;
    }
    const char* p = buffer_.data() + pos_;
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', len_ - pos_));
    if (nl == nullptr) {
      partial_.append(p, len_ - pos_);
      pos_ = len_;
      continue;
    }
    pos_ += static_cast<std::size_t>(nl - p) + 1;
    line_ = next_line_++;
    if (partial_.empty()) {
      line_text_ = std::string_view(p, static_cast<std::size_t>(nl - p));
    } else {
      partial_.append(p, nl);
      line_text_ = partial_;
    }
    return true;
  }
}

bool JsonLinesReader::Next() {
  if (error_) return false;
  while (ReadLine()) {
    std::string_view line = line_text_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    if (line[first] != '{') {
      Fail(static_cast<long>(first) + 1, "expected a JSON object");
      return false;
    }
    for (std::string& cell : cells_) cell.clear();
    std::size_t count = 0;
    auto cell_for = [&](const std::string& key) -> std::string& {
      auto [it, added] = index_.try_emplace(key, keys_.size());
      if (added) {
        keys_.push_back(key);
        cells_.emplace_back();
      }
      count = std::max(count, it->second + 1);
      return cells_[it->second];
    };
    if (!Parse(line, cell_for)) {
      // Bytes that are not UTF-8 are read as U+FFFD, which the parser
      // takes; anything else is an error, placed in the line as read.
      if (ValidUtf8(line)) return false;
      const std::string fixed = ReplaceInvalidUtf8(line);
      for (std::string& cell : cells_) cell.clear();
      count = 0;
      error_.reset();
      if (!Parse(fixed, cell_for)) {
        error_->column = OriginalColumn(line, error_->column);
        return false;
      }
    }
    row_.assign(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(count));
    return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<RowReader> NewJsonLinesReader(Source& source) {
  return std::make_unique<JsonLinesReader>(source);
}

}  // namespace moravel::cli
