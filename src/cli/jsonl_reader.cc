#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "cli/reader.h"
#include "moravel/text/utf8.h"

namespace moravel::cli {
namespace {

namespace text = table::text;
using Json = nlohmann::ordered_json;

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

class JsonLinesReader final : public RowReader {
 public:
  explicit JsonLinesReader(Source& source) : source_(source), buffer_(kChunk) {}

  bool Next() override;
  const std::vector<std::string>* keys() const override { return &keys_; }

 private:
  // Sets line_text_ to the next line; false at the end or on an error.
  bool ReadLine();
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
    const std::string_view original = line;
    std::string fixed;
    if (!ValidUtf8(line)) {
      fixed = ReplaceInvalidUtf8(line);
      line = fixed;
    }
    Json value;
    try {
      value = Json::parse(line);
    } catch (const Json::parse_error& e) {
      const long column = static_cast<long>(std::max<std::size_t>(e.byte, 1));
      Fail(fixed.empty() ? column : OriginalColumn(original, column), ParseMessage(e.what()));
      return false;
    }
    for (std::string& cell : cells_) cell.clear();
    std::size_t count = 0;
    for (const auto& [key, item] : value.items()) {
      auto [it, added] = index_.try_emplace(key, keys_.size());
      if (added) {
        keys_.push_back(key);
        cells_.emplace_back();
      }
      std::string& cell = cells_[it->second];
      if (item.is_string()) {
        cell = item.get_ref<const std::string&>();
      } else if (!item.is_null()) {
        cell = item.dump();
      }
      count = std::max(count, it->second + 1);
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
