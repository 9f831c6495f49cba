#include "moravel/title.h"

#include <utf8proc.h>

#include "moravel/text/utf8.h"
#include "moravel/text/white_space.h"

namespace moravel::table {
namespace {

using text::IsWhiteSpace;

bool IsAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

enum class CharClass { kLower, kUpper, kDigit, kOther };

CharClass Classify(char32_t c) {
  if (c < 0x80) {
    if (c >= 'a' && c <= 'z') return CharClass::kLower;
    if (c >= 'A' && c <= 'Z') return CharClass::kUpper;
    if (c >= '0' && c <= '9') return CharClass::kDigit;
    return CharClass::kOther;
  }
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LL: return CharClass::kLower;
    case UTF8PROC_CATEGORY_LU: return CharClass::kUpper;
    case UTF8PROC_CATEGORY_ND: return CharClass::kDigit;
    default: return CharClass::kOther;
  }
}

}  // namespace

std::string Title(std::string_view text) {
  std::vector<char32_t> cps;
  cps.reserve(text.size());
  for (std::string_view rest = text; !rest.empty();) {
    const text::Decoded d = text::DecodeUtf8(rest, 0);
    cps.push_back(d.cp);
    rest.remove_prefix(static_cast<std::size_t>(d.size));
  }
  const std::size_t n = cps.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (cps[i] == '_') {
      cps[i] = ' ';
    } else if (cps[i] == '.') {
      const bool left_ok = i == 0 || IsAsciiDigit(cps[i - 1]) || cps[i - 1] == ' ';
      const bool right_ok = i + 1 == n || IsAsciiDigit(cps[i + 1]) || cps[i + 1] == ' ';
      if (!(left_ok && right_ok)) cps[i] = ' ';
    }
  }
  std::size_t begin = 0;
  std::size_t end = n;
  while (begin < end && IsWhiteSpace(cps[begin])) ++begin;
  while (end > begin && IsWhiteSpace(cps[end - 1])) --end;
  if (begin == end) return text.empty() ? std::string() : std::string(" ");
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = begin; i < end; ++i) {
    char32_t c = cps[i];
    if (c < 0x80) {
      out += static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    } else if (c == 0xDF) {
      // utf8proc maps ß to ẞ, which the simple case mapping does not.
      text::AppendUtf8(c, out);
    } else {
      text::AppendUtf8(static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c))),
                       out);
    }
  }
  return out;
}

std::vector<std::string> SplitCamelCase(std::string_view text) {
  struct Run {
    std::string text;
    CharClass cls;
  };
  std::vector<Run> runs;
  for (std::string_view rest = text; !rest.empty();) {
    const text::Decoded d = text::DecodeUtf8(rest, 0);
    if (!d.valid) return {std::string(text)};
    const CharClass cls = Classify(d.cp);
    if (runs.empty() || runs.back().cls != cls) runs.push_back({std::string(), cls});
    runs.back().text.append(rest.substr(0, static_cast<std::size_t>(d.size)));
    rest.remove_prefix(static_cast<std::size_t>(d.size));
  }
  // "HTMLParser": the capital that starts "Parser" leaves the upper-case run.
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
    if (runs[i].cls == CharClass::kUpper && runs[i + 1].cls == CharClass::kLower) {
      // Upper-case letters may be several bytes long: move the last code point.
      std::string& upper = runs[i].text;
      std::size_t start = upper.size() - 1;
      while (start > 0 && (static_cast<unsigned char>(upper[start]) & 0xC0) == 0x80) --start;
      runs[i + 1].text.insert(0, upper, start);
      upper.erase(start);
    }
  }
  std::vector<std::string> words;
  for (Run& run : runs) {
    if (run.text.empty() || run.text == "_") continue;
    bool all_space = true;
    for (std::string_view rest = run.text; !rest.empty() && all_space;) {
      const text::Decoded d = text::DecodeUtf8(rest, 0);
      all_space = IsWhiteSpace(d.cp);
      rest.remove_prefix(static_cast<std::size_t>(d.size));
    }
    if (!all_space) words.push_back(std::move(run.text));
  }
  return words;
}

}  // namespace moravel::table
