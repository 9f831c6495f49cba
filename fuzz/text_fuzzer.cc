// Fuzzes the text layer's promises: Width never fails and Scan agrees with
// it; a cut is never wider than its maximum and keeps no stray ESC; wrapping
// keeps every word, in order, and no line is wider than the limit it reports;
// wrapping within the limit keeps every character and overflows only by a
// lone cluster, as do the pieces of BreakGraphemes; Inert leaves no control
// acting, lets no escape sequence but colour (SGR) and OSC 8 links through
// and loses no character; ConfineColours adds no width and leaves no colour
// open.
//
// Input: one byte for Truncate's maximum (signed), one for the wrap limit,
// one choosing the suffix, then the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "harmless_escapes.h"
#include "moravel/text/colour.h"
#include "moravel/text/escape.h"
#include "moravel/text/inert.h"
#include "moravel/text/text_arena.h"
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

// Whether `s` holds at most one grapheme cluster, escape sequences aside.
bool OneCluster(std::string_view s) { return text::BreakGraphemes(s, 0).size() <= 1; }

std::string Concatenated(const std::vector<std::string>& words) {
  std::string all;
  for (const std::string& w : words) all += w;
  return all;
}

void CheckWrapWithin(std::string_view s, int limit) {
  const std::string letters = Concatenated(KeptWords(s));
  for (const bool keep_edges : {false, true}) {
    text::TextArena arena;
    std::vector<std::string_view> lines;
    const int used =
        text::WrapInto(s, limit, {.keep_edges = keep_edges, .break_words = true}, arena, lines);
    Check(!lines.empty() && used >= limit);
    std::string again;
    for (std::string_view line : lines) {
      const int width = text::Width(line);
      Check(width <= used);
      const std::vector<std::string_view> words = text::SplitWords(line);
      if (width > limit) Check(OneCluster(line) || (words.size() == 1 && OneCluster(words[0])));
      for (std::string_view word : words) again += word;
    }
    if (!letters.empty()) Check(again == letters);
  }
}

void CheckWidestWord(std::string_view s) {
  int widest = 0;
  for (std::string_view word : text::SplitWords(s)) widest = std::max(widest, text::Width(word));
  Check(text::WidestWord(s) == widest);
}

void CheckBreak(std::string_view s, int width) {
  std::string again;
  for (std::string_view piece : text::BreakGraphemes(s, width)) {
    Check(!piece.empty());
    if (text::Width(piece) > width) Check(OneCluster(piece));
    again += piece;
  }
  Check(again == s);
}

std::size_t CodePoints(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); i += text::DecodeUtf8(s, i).size) ++count;
  return count;
}

std::size_t LineEndings(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t at = s.find("\r\n"); at != s.npos; at = s.find("\r\n", at + 2)) ++count;
  return count;
}

void CheckInert(std::string_view s) {
  const std::string inert = text::Inert(s);
  Check(text::IsInert(inert) && text::IsSealed(inert) && !text::HasStrayEscape(inert));
  Check(moravel::fuzz::OnlyHarmlessEscapes(inert));
  Check(text::Inert(inert) == inert);
  Check(text::IsInert(s) == (inert == s));
  // One character for each, but a CR LF that becomes one LF.
  Check(CodePoints(inert) == CodePoints(s) - LineEndings(s));
}

void CheckColours(std::string_view s, int limit) {
  const text::Wrapped wrapped = text::WrapString(s, limit);
  std::vector<std::string_view> lines(wrapped.lines.begin(), wrapped.lines.end());
  text::TextArena arena;
  text::ConfineColours(lines, arena);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    Check(lines[k].find(wrapped.lines[k]) != std::string_view::npos);
    // A one-byte line measures by Width's one-byte rule, which no longer
    // applies once sequences surround it.
    if (wrapped.lines[k].size() != 1) Check(text::Width(lines[k]) == text::Width(wrapped.lines[k]));
  }
  // Every line closes what it opened: a second pass finds nothing to do.
  Check(!text::ConfineColours(lines, arena));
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
  CheckWrapWithin(s, limit);
  CheckBreak(s, limit);
  CheckWidestWord(s);
  CheckInert(s);
  CheckColours(s, limit);
  return 0;
}
