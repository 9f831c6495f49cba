#include "app/reply.h"

#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/utf8_internal.h"

namespace moravel::app {
namespace {

using internal::DecodeRune;

using Json = nlohmann::json;

// Returns `s` with every byte that is not part of valid UTF-8 replaced by
// U+FFFD, or `s` itself (no copy) when it is valid.
std::string_view CleanUtf8(std::string_view s, std::string& storage) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto [cp, len] = DecodeRune(s.substr(i));
    if (cp < 0) break;
    i += len;
  }
  if (i == s.size()) return s;
  storage.assign(s.substr(0, i));
  while (i < s.size()) {
    auto [cp, len] = DecodeRune(s.substr(i));
    if (cp < 0) {
      storage += "\xef\xbf\xbd";
    } else {
      storage.append(s.substr(i, len));
    }
    i += len;
  }
  return storage;
}

// Returns the parser's message with DEL and C1 controls written as
// "<U+XXXX>", the form the parser itself gives C0 controls, and any byte that
// is not valid UTF-8 as U+FFFD, so the text cannot drive a terminal.
std::string EscapeParserText(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    auto [cp, len] = DecodeRune(s.substr(i));
    if (cp < 0) {
      out += "\xef\xbf\xbd";
    } else if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) {
      out += "<U+00";
      out += kHex[cp >> 4];
      out += kHex[cp & 0xf];
      out += '>';
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  return out;
}

// Reads four hex digits at `s[i]`; returns -1 when they are not there.
int Hex4(std::string_view s, std::size_t i) {
  if (s.size() < i + 4) return -1;
  int value = 0;
  for (std::size_t k = i; k < i + 4; ++k) {
    char c = s[k];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// Returns `s` with every \u escape of a UTF-16 surrogate that is not part of
// a high-low pair replaced by \ufffd, or `s` itself when there is none. The
// parser rejects such escapes, yet they are valid JSON and read as U+FFFD.
std::string_view ReplaceLoneSurrogates(std::string_view s, std::string& storage) {
  if (s.find("\\u") == std::string_view::npos) return s;
  std::string out;
  out.reserve(s.size());
  bool in_string = false;
  bool changed = false;
  for (std::size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c != '\\' || !in_string) {
      if (c == '"') in_string = !in_string;
      out += c;
      ++i;
      continue;
    }
    // A backslash inside a string: copy the escape, mending lone surrogates.
    int unit = i + 1 < s.size() && s[i + 1] == 'u' ? Hex4(s, i + 2) : -1;
    if (unit < 0xd800 || unit > 0xdfff) {
      out.append(s.substr(i, 2));
      i += 2;
      continue;
    }
    if (unit <= 0xdbff && s.substr(i + 6, 2) == "\\u") {
      int low = Hex4(s, i + 8);
      if (low >= 0xdc00 && low <= 0xdfff) {
        out.append(s.substr(i, 12));
        i += 12;
        continue;
      }
    }
    out += "\\ufffd";
    changed = true;
    i += 6;
  }
  if (!changed) return s;
  storage = std::move(out);
  return storage;
}

// True when `key` equals the ASCII `field` ignoring case under Unicode simple
// folding: besides ASCII letters, U+017F folds to 's' and U+212A to 'k'.
bool FoldEquals(std::string_view key, std::string_view field) {
  std::size_t k = 0;
  for (char f : field) {
    if (k >= key.size()) return false;
    auto [cp, len] = DecodeRune(key.substr(k));
    k += len;
    char lower = static_cast<char>(f >= 'A' && f <= 'Z' ? f - 'A' + 'a' : f);
    if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
    if (cp == lower) continue;
    if (cp == 0x17f && lower == 's') continue;
    if (cp == 0x212a && lower == 'k') continue;
    return false;
  }
  return k == key.size();
}

// Returns the index of the field that `key` names, or -1.
template <std::size_t N>
int MatchField(std::string_view key, const std::array<std::string_view, N>& fields) {
  for (std::size_t i = 0; i < N; ++i) {
    if (key == fields[i]) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (FoldEquals(key, fields[i])) return static_cast<int>(i);
  }
  return -1;
}

constexpr std::array<std::string_view, 3> kBodyKeys = {"code", "message", "data"};
constexpr std::array<std::string_view, 10> kQuoteKeys = {
    "currencyType", "currencyCHName", "currencyENName", "reference",   "foreignBuy",
    "foreignSell",  "cashBuy",        "cashSell",       "publishDate", "publishTime"};

constexpr std::array<std::string GetLatestData::*, kQuoteKeys.size()> kQuoteFields = {
    &GetLatestData::CurrencyType, &GetLatestData::CurrencyCHName, &GetLatestData::CurrencyENName,
    &GetLatestData::Reference,    &GetLatestData::ForeignBuy,     &GetLatestData::ForeignSell,
    &GetLatestData::CashBuy,      &GetLatestData::CashSell,       &GetLatestData::PublishDate,
    &GetLatestData::PublishTime};

// Walks the parser's events in document order and fills the envelope, so
// that repeated keys and nulls behave as they read.
class BodyDecoder final : public nlohmann::json_sax<Json> {
 public:
  explicit BodyDecoder(GetLatestBody& body) : body_(body) {}

  // The first type error met; a syntax error found later still wins.
  const std::string& type_error() const { return type_error_; }
  // Set when the parser stopped: at a syntax error or at too many quotes.
  const std::string& syntax_error() const { return syntax_error_; }

  bool null() override {
    if (skip_depth_ > 0) return true;
    Slot slot = TakeSlot();
    if (slot == Slot::kData) body_.Data.clear();
    if (slot == Slot::kQuote) return AddQuote();
    return true;
  }
  bool boolean(bool) override { return Scalar("bool"); }
  bool number_integer(number_integer_t value) override {
    if (skip_depth_ > 0) return true;
    if (Peek() == Slot::kCode) {
      TakeSlot();
      body_.Code = value;
      return true;
    }
    return Scalar("number");
  }
  bool number_unsigned(number_unsigned_t value) override {
    if (skip_depth_ > 0) return true;
    if (Peek() == Slot::kCode) {
      TakeSlot();
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        TypeError("number " + std::to_string(value), Slot::kCode);
      } else {
        body_.Code = static_cast<std::int64_t>(value);
      }
      return true;
    }
    return Scalar("number");
  }
  bool number_float(number_float_t, const string_t& text) override {
    if (skip_depth_ > 0) return true;
    if (Peek() == Slot::kCode) {
      TakeSlot();
      TypeError("number " + text, Slot::kCode);
      return true;
    }
    return Scalar("number");
  }
  bool string(string_t& value) override {
    if (skip_depth_ > 0) return true;
    Slot slot = Peek();
    if (slot == Slot::kMessage) {
      TakeSlot();
      body_.Message = std::move(value);
      return true;
    }
    if (slot == Slot::kQuoteField) {
      TakeSlot();
      body_.Data.back().*kQuoteFields[static_cast<std::size_t>(quote_field_)] = std::move(value);
      return true;
    }
    return Scalar("string");
  }
  bool binary(binary_t&) override { return Scalar("binary"); }

  bool start_object(std::size_t) override {
    if (skip_depth_ > 0) {
      ++skip_depth_;
      return true;
    }
    Slot slot = TakeSlot();
    if (slot == Slot::kBody) {
      frames_.push_back(Frame::kBody);
    } else if (slot == Slot::kQuote) {
      if (!AddQuote()) return false;
      frames_.push_back(Frame::kQuote);
    } else {
      if (slot != Slot::kIgnore) TypeError("object", slot);
      skip_depth_ = 1;
    }
    return true;
  }
  bool key(string_t& key) override {
    if (skip_depth_ > 0) return true;
    if (frames_.back() == Frame::kBody) {
      int field = MatchField(key, kBodyKeys);
      next_ = field == 0   ? Slot::kCode
              : field == 1 ? Slot::kMessage
              : field == 2 ? Slot::kData
                           : Slot::kIgnore;
    } else {
      int field = MatchField(key, kQuoteKeys);
      quote_field_ = field;
      next_ = field >= 0 ? Slot::kQuoteField : Slot::kIgnore;
    }
    return true;
  }
  bool end_object() override { return EndContainer(); }
  bool start_array(std::size_t) override {
    if (skip_depth_ > 0) {
      ++skip_depth_;
      return true;
    }
    Slot slot = TakeSlot();
    if (slot == Slot::kData) {
      body_.Data.clear();
      frames_.push_back(Frame::kData);
    } else {
      if (slot != Slot::kIgnore) TypeError("array", slot);
      skip_depth_ = 1;
    }
    return true;
  }
  bool end_array() override { return EndContainer(); }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    std::string_view what = ex.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (!what.empty() && what.front() == '[') {
      std::size_t close = what.find("] ");
      if (close != std::string_view::npos) what.remove_prefix(close + 2);
    }
    syntax_error_ = "json: " + EscapeParserText(what);
    return false;
  }

 private:
  // Starts the next quote, or stops the parser when the list is full.
  bool AddQuote() {
    if (body_.Data.size() >= kMaxQuotes) {
      syntax_error_ =
          "json: more than " + std::to_string(kMaxQuotes) + " quotes in GetLatestBody.data";
      return false;
    }
    body_.Data.emplace_back();
    return true;
  }

  // Objects and arrays end alike: leave a skipped value or close a frame.
  bool EndContainer() {
    if (skip_depth_ > 0) {
      --skip_depth_;
    } else {
      frames_.pop_back();
    }
    return true;
  }
  enum class Frame { kBody, kData, kQuote };
  // What the next value fills.
  enum class Slot { kBody, kCode, kMessage, kData, kQuote, kQuoteField, kIgnore };

  Slot Peek() const {
    if (frames_.empty()) return Slot::kBody;
    if (frames_.back() == Frame::kData) return Slot::kQuote;
    return next_;
  }
  Slot TakeSlot() {
    Slot slot = Peek();
    next_ = Slot::kIgnore;
    return slot;
  }

  bool Scalar(const char* json_type) {
    if (skip_depth_ > 0) return true;
    Slot slot = TakeSlot();
    if (slot != Slot::kIgnore) TypeError(json_type, slot);
    return true;
  }

  void TypeError(const std::string& what, Slot slot) {
    if (!type_error_.empty()) return;
    std::string target;
    switch (slot) {
      case Slot::kBody: target = "value of type GetLatestBody"; break;
      case Slot::kCode: target = "GetLatestBody.code of type int64"; break;
      case Slot::kMessage: target = "GetLatestBody.message of type string"; break;
      case Slot::kData: target = "GetLatestBody.data of type []GetLatestData"; break;
      case Slot::kQuote: target = "GetLatestBody.data of type GetLatestData"; break;
      case Slot::kQuoteField:
        target = "GetLatestBody.data." +
                 std::string(kQuoteKeys[static_cast<std::size_t>(quote_field_)]) +
                 " of type string";
        break;
      case Slot::kIgnore: return;
    }
    type_error_ = "json: cannot unmarshal " + what + " into " + target;
  }

  GetLatestBody& body_;
  std::vector<Frame> frames_;
  Slot next_ = Slot::kIgnore;
  int quote_field_ = -1;
  int skip_depth_ = 0;  // depth inside a value that is being skipped
  std::string type_error_;
  std::string syntax_error_;
};

}  // namespace

DecodeResult DecodeGetLatestBody(std::string_view json) {
  DecodeResult result;
  // The parser would skip a byte order mark; JSON text has none.
  if (json.starts_with("\xef\xbb\xbf")) {
    result.error = Error(
        "json: parse error at line 1, column 1: syntax error while parsing value - byte order "
        "mark <U+FEFF> before the value");
    return result;
  }
  std::string storage;
  std::string escapes_storage;
  std::string_view text = ReplaceLoneSurrogates(CleanUtf8(json, storage), escapes_storage);
  BodyDecoder decoder(result.body);
  bool ok = Json::sax_parse(text.begin(), text.end(), &decoder, Json::input_format_t::json,
                            /*strict=*/true, /*ignore_comments=*/false);
  if (!ok) {
    result.error =
        Error(decoder.syntax_error().empty() ? "json: malformed reply" : decoder.syntax_error());
  } else if (!decoder.type_error().empty()) {
    result.error = Error(decoder.type_error());
  }
  return result;
}

}  // namespace moravel::app
