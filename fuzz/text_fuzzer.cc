// Fuzzes the text layer's promises: Width never fails and Scan agrees with
// it; a cut is never wider than its maximum and keeps no stray ESC; wrapping
// keeps every word, in order, and no line is wider than the limit it reports.
//
// Input: one byte for Truncate's maximum (signed), one for the wrap limit,
// one choosing the suffix, then the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/text/escape.h"
#include "moravel/text/utf8.h"
#include "moravel/text/width.h"
#include "moravel/text/wrap.h"

namespace {

namespace text = moravel::table::text;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool PlainUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const text::Decoded d = text::DecodeUtf8(s, i);
    if (!d.valid || d.cp == 0x1B) return false;
    i += d.size;
  }
  return true;
}

// The words wrapping must keep: each without its stray ESCs, empty ones gone.
std::vector<std::string> KeptWords(std::string_view s) {
  std::vector<std::string> words;
  for (std::string_view w : text::SplitWords(s)) {
    std::string kept = text::DropStrayEscapes(w);
    if (!kept.empty()) words.push_back(std::move(kept));
  }
  return words;
}

void CheckTruncate(std::string_view s, int max_width, std::string_view suffix) {
  const std::string cut = text::Truncate(s, max_width, suffix);
  Check(!text::HasStrayEscape(cut));
  if (max_width < 0) {
    Check(cut.empty());
    return;
  }
  Check(text::Width(cut) <= max_width);
  // Without escapes and a suffix, a cut is a prefix of the text.
  if (suffix.empty() && PlainUtf8(s)) Check(s.starts_with(cut));
}

void CheckWrap(std::string_view s, int limit) {
  const std::vector<std::string> words = KeptWords(s);
  {
    const text::Wrapped w = text::WrapString(s, limit);
    Check(!w.lines.empty());
    Check(w.limit >= limit);
    if (!words.empty()) {
      std::vector<std::string> again;
      for (const std::string& line : w.lines) {
        Check(!text::HasStrayEscape(line));
        Check(text::Width(line) <= w.limit);
        for (std::string_view word : text::SplitWords(line)) again.emplace_back(word);
      }
      Check(again == words);
    }
  }
  {
    const text::Wrapped w = text::WrapStringWithSpaces(s, limit);
    Check(!w.lines.empty());
    if (words.empty()) return;
    Check(w.limit >= limit);
    // Leading white space opens every line and trailing white space ends the
    // last; neither counts against the limit.
    const std::vector<std::string_view> raw = text::SplitWords(s);
    const std::size_t lead = static_cast<std::size_t>(raw.front().data() - s.data());
    const std::size_t trail =
        static_cast<std::size_t>(raw.back().data() + raw.back().size() - s.data());
    const std::string_view leading = s.substr(0, lead);
    const std::string_view trailing = s.substr(trail);
    std::vector<std::string> again;
    for (std::size_t k = 0; k < w.lines.size(); ++k) {
      std::string_view line = w.lines[k];
      Check(line.starts_with(leading));
      line.remove_prefix(leading.size());
      if (k + 1 == w.lines.size()) {
        Check(line.ends_with(trailing));
        line.remove_suffix(trailing.size());
      }
      Check(!text::HasStrayEscape(line));
      Check(text::Width(line) <= w.limit);
      for (std::string_view word : text::SplitWords(line)) again.emplace_back(word);
    }
    Check(again == words);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static constexpr std::string_view kSuffixes[] = {"", "…", "...", "中"};
  const int max_width = static_cast<std::int8_t>(data[0]);
  const int limit = data[1] % 64;
  const std::string_view suffix = kSuffixes[data[2] % 4];
  const std::string_view s(reinterpret_cast<const char*>(data + 3), size - 3);

  Check(text::Width(s) >= 0);
  // Scan measures as Width does, and only a plain text is drawn unsealed.
  const text::Scanned scanned = text::Scan(s);
  Check(scanned.width == text::Width(s));
  if (scanned.plain) Check(text::IsSealed(s) && s.find_first_of("\t\n\x1b") == s.npos);
  const auto [prefix, prefix_width] = text::stringToDisplayWidth(s, limit);
  Check(s.starts_with(prefix) && prefix_width <= std::max(limit, 0));
  CheckTruncate(s, max_width, suffix);
  CheckWrap(s, limit);
  return 0;
}
