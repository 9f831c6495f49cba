// The JSON Lines reader: a hand-written parser for one object a line. It
// follows JSON's grammar strictly, but builds no document: a top-level value
// goes straight to its cell (a string decoded, anything else as its compact
// text), and a number is copied as written, never converted.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/reader.h"
#include "moravel/text/utf8.h"

namespace moravel::cli {
namespace {

namespace text = table::text;

constexpr std::size_t kChunk = 256 * 1024;

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// The bytes a string holds as they are: ASCII but controls, quote and
// backslash.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 0x80; ++byte) plain[byte] = byte != '"' && byte != '\\';
  return plain;
}();

// A parse failure: the message and the byte of the line it is at.
struct ParseError {
  const char* at;
  const char* message;
};

// Parses one line; each function advances p_ past what it read and returns
// false with error_ set at the first byte that does not fit.
class LineParser {
 public:
  LineParser(const char* begin, const char* end) : p_(begin), end_(end) {}

  const char* position() const { return p_; }
  const ParseError& error() const { return error_; }

  void SkipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n')) ++p_;
  }
  bool Take(char c) {
    if (p_ < end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }
  bool AtEnd() const { return p_ == end_; }
  char Peek() const { return p_ < end_ ? *p_ : '\0'; }
  bool Fail(const char* message) {
    error_ = {p_, message};
    return false;
  }

  // A string (at its opening quote), decoded into `out`: escapes resolved,
  // bytes that are not UTF-8 and lone surrogates as U+FFFD.
  bool String(std::string& out) {
    ++p_;                  // the opening quote
    const char* run = p_;  // bytes taken as they are, not yet appended
    while (true) {
      while (p_ < end_ && kPlain[static_cast<unsigned char>(*p_)]) ++p_;
      if (p_ == end_) return Fail("unterminated string");
      const auto byte = static_cast<unsigned char>(*p_);
      if (byte >= 0x80) {
        const text::Decoded d = text::DecodeUtf8(reinterpret_cast<const unsigned char*>(p_),
                                                 reinterpret_cast<const unsigned char*>(end_));
        if (!d.valid) {
          out.append(run, p_);
          text::AppendUtf8(text::kReplacementChar, out);
          run = p_ + d.size;
        }
        p_ += d.size;
        continue;
      }
      out.append(run, p_);
      if (byte == '"') {
        ++p_;
        return true;
      }
      if (byte < 0x20) return Fail("control character in a string");
      if (!Escape(out)) return false;
      run = p_;
    }
  }

  // Takes the string at p_ when its bytes are `plain` (text with no byte
  // that a JSON string escapes) between quotes; false, taking nothing,
  // otherwise.
  bool TakePlainString(std::string_view plain) {
    if (static_cast<std::size_t>(end_ - p_) < plain.size() + 2 || p_[0] != '"' ||
        p_[plain.size() + 1] != '"' || std::memcmp(p_ + 1, plain.data(), plain.size()) != 0) {
      return false;
    }
    p_ += plain.size() + 2;
    return true;
  }

  // A number as written, appended to `out`.
  bool Number(std::string& out) {
    const char* start = p_;
    Take('-');
    if (Take('0')) {
    } else if (!Digits()) {
      return Fail("invalid number");
    }
    if (Take('.') && !Digits()) return Fail("invalid number");
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!Digits()) return Fail("invalid number");
    }
    out.append(start, p_);
    return true;
  }

  // true, false or null, appended to `out` (null too: compact JSON).
  bool Literal(std::string& out) {
    for (std::string_view word : {"true", "false", "null"}) {
      if (static_cast<std::size_t>(end_ - p_) >= word.size() &&
          std::memcmp(p_, word.data(), word.size()) == 0) {
        p_ += word.size();
        out.append(word);
        return true;
      }
    }
    // The place of the first byte that differs from the word begun.
    const char* q = p_;
    const std::string_view word = *p_ == 't' ? "true" : *p_ == 'f' ? "false" : "null";
    for (std::size_t i = 0; i < word.size() && q < end_ && *q == word[i]; ++i) ++q;
    p_ = q;
    return Fail("invalid literal");
  }

  // Any value, appended to `out` as compact JSON (strings re-quoted).
  // Nesting is followed with a stack, not recursion, so depth costs no
  // call stack.
  bool Compact(std::string& out) {
    stack_.clear();
    while (true) {
      // A value.
      SkipSpace();
      const char c = Peek();
      if (c == '{' || c == '[') {
        out += c;
        ++p_;
        SkipSpace();
        if (Take(c == '{' ? '}' : ']')) {
          out += c == '{' ? '}' : ']';
        } else {
          stack_.push_back(c);
          if (c == '{' && !Member(out)) return false;
          continue;
        }
      } else if (!Scalar(out)) {
        return false;
      }
      // After a value: the next element, or the end of containers.
      while (true) {
        if (stack_.empty()) return true;
        SkipSpace();
        const char open = stack_.back();
        const char close = open == '{' ? '}' : ']';
        if (Take(close)) {
          out += close;
          stack_.pop_back();
          continue;
        }
        if (!Take(',')) return Fail(open == '{' ? "expected ',' or '}'" : "expected ',' or ']'");
        out += ',';
        if (open == '{' && !Member(out)) return false;
        break;
      }
    }
  }

 private:
  bool Digits() {
    const char* start = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ != start;
  }

  // A nested object's key and colon, quoted again into `out`.
  bool Member(std::string& out) {
    SkipSpace();
    if (Peek() != '"') return Fail("expected a string key");
    scratch_.clear();
    if (!String(scratch_)) return false;
    Quote(scratch_, out);
    SkipSpace();
    if (!Take(':')) return Fail("expected ':'");
    out += ':';
    return true;
  }

  bool Scalar(std::string& out) {
    const char c = Peek();
    if (c == '"') {
      scratch_.clear();
      if (!String(scratch_)) return false;
      Quote(scratch_, out);
      return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
    if (c == 't' || c == 'f' || c == 'n') return Literal(out);
    return Fail("expected a value");
  }

  static void Quote(std::string_view value, std::string& out) {
    out += '"';
    for (const char c : value) {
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

  // Four hex digits after "\u"; -1 when they are not.
  long Hex4() {
    if (end_ - p_ < 4) return -1;
    long value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = p_[i];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return -1;
      value = value * 16 + digit;
    }
    p_ += 4;
    return value;
  }

  bool Escape(std::string& out) {
    ++p_;  // the backslash
    if (p_ == end_) return Fail("unterminated string");
    const char c = *p_++;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: --p_; return Fail("invalid escape");
    }
    long cp = Hex4();
    if (cp < 0) return Fail("invalid \\u escape");
    if (cp >= 0xD800 && cp <= 0xDBFF && end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
      const char* back = p_;
      p_ += 2;
      const long low = Hex4();
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      } else {
        p_ = back;  // not a pair: the next escape stands alone
      }
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = text::kReplacementChar;  // a lone surrogate
    text::AppendUtf8(static_cast<char32_t>(cp), out);
    return true;
  }

  const char* p_;
  const char* const end_;
  ParseError error_{nullptr, ""};
  std::string scratch_;
  std::vector<char> stack_;
};

class JsonLinesReader final : public RowReader {
 public:
  JsonLinesReader(Source& source, const ReadRules& rules)
      : source_(source), rules_(rules), buffer_(kChunk) {}

  bool Next() override;
  const std::vector<std::string>* keys() const override { return &keys_; }

 private:
  // Sets line_text_ to the next line; false at the end or on an error.
  bool ReadLine();
  bool Parse(std::string_view line);
  void Fail(long column, std::string message) {
    error_ = InputError{source_.name(), line_, column, std::move(message)};
  }
  bool TooLong() {
    Fail(1, "line longer than " + SizeText(rules_.max_size) + " (see --max-field-size)");
    return false;
  }
  // The cell of top-level key `key`, which is added to the keys when new.
  std::string& CellFor(std::string_view key, std::size_t position);
  // The cell of the key read at p_ as the `position`th of its row.
  // Rows mostly repeat the keys of the row before, in the same order: such
  // a key is compared in place, not decoded.
  bool KeyCell(LineParser& parser, std::size_t position, std::string*& cell);

  Source& source_;
  const ReadRules rules_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool end_ = false;
  bool started_ = false;
  long next_line_ = 1;
  std::string_view line_text_;
  std::string partial_;  // a line that spans reads
  std::string key_;
  std::vector<std::string> keys_;
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
  std::vector<std::size_t> order_;  // the keys of the last row, in its order
  std::vector<bool> plain_;         // per key: no byte of it is escaped in JSON
  std::vector<std::string> cells_;
  std::size_t count_ = 0;  // cells that the row being read reaches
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
      if (!started_ && len_ > 0) {
        started_ = true;
        if (len_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
      }
      continue;
    }
    const char* p = buffer_.data() + pos_;
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', len_ - pos_));
    if (nl == nullptr) {
      if (partial_.size() + (len_ - pos_) > rules_.max_size) {
        line_ = next_line_;
        return TooLong();
      }
      partial_.append(p, len_ - pos_);
      pos_ = len_;
      continue;
    }
    pos_ += static_cast<std::size_t>(nl - p) + 1;
    line_ = next_line_++;
    if (partial_.size() + static_cast<std::size_t>(nl - p) > rules_.max_size) return TooLong();
    if (partial_.empty()) {
      line_text_ = std::string_view(p, static_cast<std::size_t>(nl - p));
    } else {
      partial_.append(p, nl);
      line_text_ = partial_;
    }
    return true;
  }
}

bool JsonLinesReader::KeyCell(LineParser& parser, std::size_t position, std::string*& cell) {
  if (position < order_.size()) {
    const std::size_t index = order_[position];
    if (plain_[index] && parser.TakePlainString(keys_[index])) {
      count_ = std::max(count_, index + 1);
      cell = &cells_[index];
      return true;
    }
  }
  key_.clear();
  if (!parser.String(key_)) return false;
  cell = &CellFor(key_, position);
  return true;
}

std::string& JsonLinesReader::CellFor(std::string_view key, std::size_t position) {
  std::size_t index;
  if (position < order_.size() && keys_[order_[position]] == key) {
    index = order_[position];
  } else {
    auto it = index_.find(key);
    if (it == index_.end()) {
      it = index_.emplace(std::string(key), keys_.size()).first;
      keys_.emplace_back(key);
      cells_.emplace_back();
      plain_.push_back(std::all_of(key.begin(), key.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || kPlain[static_cast<unsigned char>(c)];
      }));
    }
    index = it->second;
    if (position < order_.size()) {
      order_[position] = index;
    } else {
      order_.push_back(index);
    }
  }
  count_ = std::max(count_, index + 1);
  return cells_[index];
}

bool JsonLinesReader::Parse(std::string_view line) {
  LineParser parser(line.data(), line.data() + line.size());
  auto fail = [&] {
    Fail(static_cast<long>(parser.error().at - line.data()) + 1,
         std::string("invalid JSON: ") + parser.error().message);
    return false;
  };
  auto fail_with = [&](const char* message) {
    parser.Fail(message);
    return fail();
  };
  parser.SkipSpace();
  if (!parser.Take('{')) {
    Fail(static_cast<long>(parser.position() - line.data()) + 1, "expected a JSON object");
    return false;
  }
  parser.SkipSpace();
  if (!parser.Take('}')) {
    for (std::size_t position = 0;; ++position) {
      parser.SkipSpace();
      if (parser.Peek() != '"') return fail_with("expected a string key");
      std::string* cell_ptr = nullptr;
      if (!KeyCell(parser, position, cell_ptr)) return fail();
      std::string& cell = *cell_ptr;
      parser.SkipSpace();
      if (!parser.Take(':')) return fail_with("expected ':'");
      parser.SkipSpace();
      cell.clear();
      const char c = parser.Peek();
      if (c == '"') {
        if (!parser.String(cell)) return fail();
      } else if (c == 'n') {
        if (!parser.Literal(cell)) return fail();
        cell.clear();  // null is an empty cell
      } else if (!parser.Compact(cell)) {
        return fail();
      }
      parser.SkipSpace();
      if (parser.Take('}')) break;
      if (!parser.Take(',')) return fail_with("expected ',' or '}'");
    }
  }
  parser.SkipSpace();
  if (!parser.AtEnd()) return fail_with("unexpected text after the object");
  return true;
}

bool JsonLinesReader::Next() {
  if (error_) return false;
  while (ReadLine()) {
    std::string_view line = line_text_;
    if (!rules_.comment.empty() && line.substr(0, rules_.comment.size()) == rules_.comment) {
      continue;
    }
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    for (std::size_t i = 0; i < count_; ++i) cells_[i].clear();
    count_ = 0;
    if (!Parse(line)) return false;
    row_.assign(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(count_));
    return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<RowReader> NewJsonLinesReader(Source& source, const ReadRules& rules) {
  return std::make_unique<JsonLinesReader>(source, rules);
}

}  // namespace moravel::cli
