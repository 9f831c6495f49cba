#include "moravel/text/wrap.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "moravel/text/escape.h"
#include "moravel/text/escape_internal.h"
#include "moravel/text/grapheme.h"
#include "moravel/text/unicode_tables.h"
#include "moravel/text/utf8.h"
#include "moravel/text/width.h"
#include "moravel/text/wrap_internal.h"

namespace moravel::table::text {
namespace internal {
namespace {

constexpr int kSpaceWidth = 1;

inline std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return std::numeric_limits<std::int64_t>::max();
  return sum;
}

// Follows the chosen breaks from the first word: the index one past each
// line's last word, in order.
std::vector<std::size_t> LineEnds(const std::vector<std::size_t>& next) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < next.size(); i = next[i]) ends.push_back(next[i]);
  return ends;
}

}  // namespace

bool IsSpaceAt(std::string_view text, std::size_t pos, std::size_t* size, EscapeMatcher& matcher) {
  if (text[pos] == kEsc) {
    if (const std::size_t end = matcher.End(text, pos); end != std::string_view::npos) {
      *size = end - pos;
      return false;
    }
  }
  const auto b = static_cast<unsigned char>(text[pos]);
  if (b < 0x80) {
    *size = 1;
    return IsWhiteSpace(b);
  }
  const Decoded d = DecodeUtf8(text, pos);
  *size = d.size;
  return d.valid && IsWhiteSpace(d.cp);
}

std::vector<std::size_t> WrapWidths(std::span<const int> widths, int space_width, int limit,
                                    int penalty) {
  const std::size_t n = widths.size();
  if (n == 0) return {};
  constexpr std::int64_t kUnknown = std::numeric_limits<std::int64_t>::max();
  std::vector<std::int64_t> cost(n, kUnknown);
  std::vector<std::size_t> next(n, n);
  const std::int64_t s = space_width;
  const std::int64_t l = limit;
  const std::int64_t p = penalty;
  // Candidates only grow once a first line overflows, which lets the search
  // stop early without changing which break wins.
  const bool can_prune = space_width >= 0 && penalty >= 0;
  std::int64_t tail = -s;  // width of words i..n-1 on one line
  for (std::size_t i = n; i-- > 0;) {
    tail += widths[i] + s;
    if (tail <= l || i == n - 1) {
      cost[i] = 0;  // the last line is free
      next[i] = n;
      continue;
    }
    std::int64_t best = kUnknown;
    std::size_t best_j = i + 1;
    std::int64_t w = widths[i];
    for (std::size_t j = i + 1; j < n; ++j) {
      const std::int64_t slack = l - w;
      std::int64_t candidate = SaturatingAdd(slack * slack, cost[j]);
      if (w > l) candidate = SaturatingAdd(candidate, p);
      if (candidate < best) {
        best = candidate;
        best_j = j;
      }
      if (can_prune && w > l && SaturatingAdd(slack * slack, p) > best) break;
      w += s + widths[j];
    }
    cost[i] = best;
    next[i] = best_j;
  }
  return LineEnds(next);
}

std::vector<std::size_t> WrapWidthsWithin(std::span<const int> widths, int space_width, int limit) {
  const std::size_t n = widths.size();
  if (n == 0) return {};
  // Ranked by overflow first, raggedness second: no amount of raggedness
  // buys a line wider than the limit.
  struct Cost {
    std::int64_t over = 0;    // columns beyond the limit, over all lines
    std::int64_t ragged = 0;  // sum of squared slack of all lines but the last
    bool operator<(const Cost& o) const {
      return over != o.over ? over < o.over : ragged < o.ragged;
    }
  };
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::vector<Cost> cost(n);
  std::vector<std::size_t> next(n, n);
  const std::int64_t s = space_width;
  const std::int64_t l = limit;
  std::int64_t tail = -s;  // width of words i..n-1 on one line
  for (std::size_t i = n; i-- > 0;) {
    tail += widths[i] + s;
    if (tail <= l || i == n - 1) {
      cost[i] = {.over = std::max<std::int64_t>(0, tail - l), .ragged = 0};
      continue;
    }
    Cost best{.over = kMax, .ragged = kMax};
    std::size_t best_j = i + 1;
    std::int64_t w = widths[i];
    for (std::size_t j = i + 1; j < n; ++j) {
      const std::int64_t over = w > l ? w - l : 0;
      // A longer first line overflows at least as much.
      if (s >= 0 && over > best.over) break;
      const Cost candidate{.over = SaturatingAdd(over, cost[j].over),
                           .ragged = SaturatingAdd((l - w) * (l - w), cost[j].ragged)};
      if (candidate < best) {
        best = candidate;
        best_j = j;
      }
      w += s + widths[j];
    }
    cost[i] = best;
    next[i] = best_j;
  }
  return LineEnds(next);
}

}  // namespace internal

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = std::string_view::npos;
  internal::EscapeMatcher matcher;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t size = 1;
    const bool space = internal::IsSpaceAt(text, i, &size, matcher);
    if (space && start != std::string_view::npos) {
      words.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
    } else if (!space && start == std::string_view::npos) {
      start = i;
    }
    i += size;
  }
  if (start != std::string_view::npos) words.push_back(text.substr(start));
  return words;
}

std::vector<std::vector<std::string_view>> WrapWords(std::span<const std::string_view> words,
                                                     int space_width, int limit, int penalty) {
  std::vector<int> widths;
  widths.reserve(words.size());
  for (std::string_view word : words) widths.push_back(Width(word));
  std::vector<std::vector<std::string_view>> lines;
  std::size_t begin = 0;
  for (std::size_t end : internal::WrapWidths(widths, space_width, limit, penalty)) {
    lines.emplace_back(words.begin() + static_cast<std::ptrdiff_t>(begin),
                       words.begin() + static_cast<std::ptrdiff_t>(end));
    begin = end;
  }
  return lines;
}

namespace {

// The words of a text ready to wrap, with the storage of those that had to
// change.
struct CleanWords {
  std::vector<std::string> cleaned;
  std::vector<std::string_view> words;
};

// Drops the stray ESCs of `found`, and the words left empty: followed by the
// joining space and the next word, a stray ESC could begin a sequence that
// was not in the text.
void Clean(std::span<const std::string_view> found, CleanWords& out) {
  out.cleaned.reserve(found.size());  // the views below must not move
  out.words.reserve(found.size());
  for (std::string_view word : found) {
    if (HasStrayEscape(word)) {
      out.cleaned.push_back(DropStrayEscapes(word));
      if (out.cleaned.back().empty()) continue;
      word = out.cleaned.back();
    }
    out.words.push_back(word);
  }
}

// Wraps `words` of the given widths at `limit`; each line is `indent`, the
// words joined by single spaces. Empty when there is no word.
std::vector<std::string> JoinLines(std::span<const std::string_view> words,
                                   std::span<const int> widths, std::string_view indent,
                                   int limit) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end : internal::WrapWidthsWithin(widths, internal::kSpaceWidth, limit)) {
    std::size_t size = indent.size();
    for (std::size_t k = begin; k < end; ++k) size += words[k].size() + 1;
    std::string line;
    line.reserve(size);
    line.append(indent);
    for (std::size_t k = begin; k < end; ++k) {
      if (k > begin) line.push_back(' ');
      line.append(words[k]);
    }
    lines.push_back(std::move(line));
    begin = end;
  }
  return lines;
}

// Wraps `words` after raising `limit` to the widest word; each line is
// `indent`, the words joined by single spaces. Empty when no word is left.
std::vector<std::string> WrapAndJoin(std::span<const std::string_view> found,
                                     std::string_view indent, int& limit) {
  CleanWords clean;
  Clean(found, clean);
  std::vector<int> widths;
  widths.reserve(clean.words.size());
  for (std::string_view word : clean.words) {
    widths.push_back(Width(word));
    limit = std::max(limit, widths.back());
  }
  return JoinLines(clean.words, widths, indent, limit);
}

// The width of one grapheme cluster as it counts inside a longer text: a
// lone control byte is 0 columns here, not the 1 of Width's one-byte rule,
// so that the widths of a text's clusters add up to the text's width.
int ClusterWidth(std::string_view cluster) {
  if (cluster.size() == 1) {
    const auto b = static_cast<unsigned char>(cluster[0]);
    if (b >= 0x20 && b < 0x7F) return 1;
    if (b < 0x80) return b == '\t' ? Width(cluster) : 0;
  }
  return Width(cluster);
}

}  // namespace

Wrapped WrapString(std::string_view text, int limit) {
  if (text == " ") return {{" "}, limit};
  const std::vector<std::string_view> words = SplitWords(text);
  if (words.empty()) return {{""}, limit};
  std::vector<std::string> lines = WrapAndJoin(words, {}, limit);
  if (lines.empty()) lines.emplace_back();
  return {std::move(lines), limit};
}

Wrapped WrapStringWithSpaces(std::string_view text, int limit) {
  if (text.empty()) return {{""}, limit};
  // Leading white space ends at the first other character; trailing white
  // space starts after the last one.
  std::size_t lead_end = std::string_view::npos;
  std::size_t trail_start = 0;
  internal::EscapeMatcher matcher;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t size = 1;
    if (!internal::IsSpaceAt(text, i, &size, matcher)) {
      if (lead_end == std::string_view::npos) lead_end = i;
      trail_start = i + size;
    }
    i += size;
  }
  if (lead_end == std::string_view::npos) {
    const int width = Width(text);
    if (width <= limit) return {{std::string(text)}, width};
    if (limit < 1) return {{""}, limit};
    return {{std::string(stringToDisplayWidth(text, limit).first)}, limit};
  }
  const std::string_view leading = text.substr(0, lead_end);
  const std::string_view trailing = text.substr(trail_start);
  const std::vector<std::string_view> words =
      SplitWords(text.substr(lead_end, trail_start - lead_end));
  std::vector<std::string> lines = WrapAndJoin(words, leading, limit);
  if (lines.empty()) lines.emplace_back(leading);
  lines.back().append(trailing);
  return {std::move(lines), limit};
}

Wrapped WrapWithin(std::string_view text, int limit) {
  if (text == " ") return {{" "}, limit};
  const std::vector<std::string_view> found = SplitWords(text);
  CleanWords clean;
  Clean(found, clean);
  if (clean.words.empty()) return {{""}, limit};
  // A word wider than the limit gives way to its pieces. Each piece but the
  // last ends where the next cluster would not fit, so no two pieces of one
  // word (nor the word before and the first piece) fit on one line: the
  // joining space never lands inside a word.
  std::vector<std::string_view> pieces;
  std::vector<int> widths;
  pieces.reserve(clean.words.size());
  widths.reserve(clean.words.size());
  int widest = limit;
  for (std::string_view word : clean.words) {
    const int width = Width(word);
    if (width <= limit) {
      pieces.push_back(word);
      widths.push_back(width);
      continue;
    }
    for (std::string_view piece : BreakGraphemes(word, limit)) {
      pieces.push_back(piece);
      widths.push_back(Width(piece));
      widest = std::max(widest, widths.back());
    }
  }
  return {JoinLines(pieces, widths, {}, limit), widest};
}

std::vector<std::string_view> BreakGraphemes(std::string_view text, int width) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;                      // of the piece being filled
  std::size_t held = std::string_view::npos;  // first sequence after its last cluster
  bool has_cluster = false;
  std::int64_t filled = 0;
  internal::EscapeMatcher matcher;
  for (std::size_t pos = 0; pos < text.size();) {
    if (text[pos] == internal::kEsc) {
      if (const std::size_t end = matcher.End(text, pos); end != std::string_view::npos) {
        if (held == std::string_view::npos) held = pos;
        pos = end;
        continue;
      }
    }
    const std::size_t end = internal::NextGraphemeEnd(text, pos);
    const int cluster_width = ClusterWidth(text.substr(pos, end - pos));
    if (has_cluster && filled + cluster_width > width) {
      const std::size_t cut = held != std::string_view::npos ? held : pos;
      pieces.push_back(text.substr(start, cut - start));
      start = cut;
      filled = 0;
    }
    held = std::string_view::npos;
    has_cluster = true;
    filled += cluster_width;
    pos = end;
  }
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

std::pair<std::string_view, int> stringToDisplayWidth(std::string_view text, int width) {
  if (width < 1) return {{}, 0};
  std::size_t pos = 0;
  int total = 0;
  internal::EscapeMatcher matcher;
  while (pos < text.size()) {
    if (text[pos] == internal::kEsc) {
      if (const std::size_t end = matcher.End(text, pos); end != std::string_view::npos) {
        pos = end;  // 0 columns, and never cut
        continue;
      }
    }
    const std::size_t end = internal::NextGraphemeEnd(text, pos);
    const int cluster_width = Width(text.substr(pos, end - pos));
    if (static_cast<std::int64_t>(total) + cluster_width > width) break;
    total += cluster_width;
    pos = end;
  }
  return {text.substr(0, pos), total};
}

}  // namespace moravel::table::text
