/*
 * Finds complete CSI and OSC escape sequences in a text and tells them from stray ESCs.
 * EscapeMatcher::End makes that decision for the other functions, which walk the text from left to
 * right with one matcher per text. On top of it the code lists the sequences, tests a text for
 * stray ESCs or bad UTF-8, and rewrites it without them.
 */
#include "moravel/text/escape.h"

#include "moravel/text/escape_internal.h"
#include "moravel/text/utf8.h"

namespace moravel::table::text {
namespace internal {

// Returns the index just past the sequence starting at `pos`, or npos if none is complete there.
// Calls on one matcher must use the same text with rising positions, since osc_fail_before_
// carries over between them.
std::size_t EscapeMatcher::End(std::string_view text, std::size_t pos) {
  const std::size_t n = text.size();
  if (pos + 1 >= n || text[pos] != kEsc) return std::string_view::npos;
  const auto at = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (text[pos + 1] == '[') {
    // Parameter bytes come first, then intermediates, then one final byte: "\x1b[31mred" stops at
    // j = 4 and gives 5, while "\x1b[31" runs out and gives npos.
    std::size_t j = pos + 2;
    while (j < n && at(j) >= 0x30 && at(j) <= 0x3F) ++j;
    while (j < n && at(j) >= 0x20 && at(j) <= 0x2F) ++j;
    if (j < n && at(j) >= 0x40 && at(j) <= 0x7E) return j + 1;
    return std::string_view::npos;
  }
  if (text[pos + 1] == ']') {
    // An earlier OSC already met a line feed or the end without a terminator
    // in the range this one would search.
    if (pos < osc_fail_before_) return std::string_view::npos;
    for (std::size_t j = pos + 2; j < n; ++j) {
      const unsigned char c = at(j);
      if (c == 0x07) return j + 1;
      if (c == kEsc && j + 1 < n && text[j + 1] == '\\') return j + 2;
      if (c == '\n') {
        osc_fail_before_ = j;
        return std::string_view::npos;
      }
    }
    // Remembering how far the failed search went keeps a text full of unterminated OSC openings
    // from being scanned to its end once for each.
    osc_fail_before_ = n;
  }
  return std::string_view::npos;
}

}  // namespace internal

// The returned views point into `text`, which must outlive them.
std::vector<std::string_view> EscapeSequences(std::string_view text) {
  std::vector<std::string_view> found;
  internal::EscapeMatcher matcher;
  for (std::size_t esc = text.find(internal::kEsc); esc != std::string_view::npos;) {
    const std::size_t end = matcher.End(text, esc);
    if (end == std::string_view::npos) {
      // Only the ESC itself is skipped, as a complete sequence may begin at the very next byte.
      esc = text.find(internal::kEsc, esc + 1);
      continue;
    }
    found.push_back(text.substr(esc, end - esc));
    esc = text.find(internal::kEsc, end);
  }
  return found;
}

bool HasStrayEscape(std::string_view text) {
  internal::EscapeMatcher matcher;
  for (std::size_t esc = text.find(internal::kEsc); esc != std::string_view::npos;) {
    const std::size_t end = matcher.End(text, esc);
    if (end == std::string_view::npos) return true;
    esc = text.find(internal::kEsc, end);
  }
  return false;
}

namespace {

// Copies `text` without its stray ESCs, writing bad bytes as U+FFFD.
std::string Rewrite(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  internal::EscapeMatcher matcher;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == internal::kEsc) {
      const std::size_t end = matcher.End(text, i);
      if (end != std::string_view::npos) out.append(text.substr(i, end - i));
      // A stray ESC is dropped alone and the bytes after it are read as ordinary text, so
      // "\x1b[31" becomes "[31".
      i = end != std::string_view::npos ? end : i + 1;
      continue;
    }
    // Bad bytes are written as U+FFFD: two of them that the dropped ESC kept
    // apart must not join into a character.
    const Decoded d = DecodeUtf8(text, i);
    if (d.valid) {
      out.append(text.substr(i, d.size));
    } else {
      AppendUtf8(kReplacementChar, out);
    }
    i += d.size;
  }
  return out;
}

}  // namespace

std::string DropStrayEscapes(std::string_view text) {
  // Bad bytes are replaced only when a stray ESC forces a rewrite; otherwise they are returned as
  // they came.
  return HasStrayEscape(text) ? Rewrite(text) : std::string(text);
}

bool IsSealed(std::string_view text) {
  internal::EscapeMatcher matcher;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == static_cast<unsigned char>(internal::kEsc)) {
      const std::size_t end = matcher.End(text, i);
      if (end == std::string_view::npos) return false;
      // Bytes within a matched sequence are passed over without UTF-8 decoding, just as Rewrite
      // copies them unchanged.
      i = end;
    } else if (b < 0x80) {
      ++i;
    } else {
      const Decoded d = DecodeUtf8(text, i);
      if (!d.valid) return false;
      i += d.size;
    }
  }
  return true;
}

std::string SealText(std::string_view text) {
  return IsSealed(text) ? std::string(text) : Rewrite(text);
}

}  // namespace moravel::table::text
