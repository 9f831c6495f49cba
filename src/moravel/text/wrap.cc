#include "moravel/text/wrap.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory_resource>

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

// Follows the chosen breaks from the first word into `ends`: the index one
// past each line's last word, in order.
template <typename Next, typename Ends>
void LineEnds(const Next& next, Ends& ends) {
  for (std::size_t i = 0; i < next.size(); i = next[i]) ends.push_back(next[i]);
}

// WrapWidthsWithin where every word fits the limit on its own, so no line
// needs to overflow: least raggedness among lines that fit. For each start,
// the breaks are tried from the longest first line down, and the search
// stops once a shorter line's squared slack alone exceeds the best cost, so
// a start costs a few steps rather than one per word that fits. Ties go to
// the shorter first line, as in the full search.
void WrapFittingWidths(std::span<const int> widths, std::int64_t s, std::int64_t l,
                       std::pmr::vector<std::size_t>& next) {
  const std::size_t n = widths.size();
  std::pmr::vector<std::int64_t> ragged(n, 0, next.get_allocator());
  std::pmr::vector<std::int64_t> sum(n + 1, 0, next.get_allocator());  // widths before each word
  for (std::size_t k = 0; k < n; ++k) sum[k + 1] = sum[k] + widths[k];
  // The width of words i..j-1 on one line.
  const auto line = [&](std::size_t i, std::size_t j) {
    return sum[j] - sum[i] + s * static_cast<std::int64_t>(j - i - 1);
  };
  std::size_t fit_end = n;  // one past the longest line from i that fits
  for (std::size_t i = n; i-- > 0;) {
    if (line(i, n) <= l || i == n - 1) continue;  // the last line is free
    // Starting earlier never lets a line reach further.
    while (line(i, fit_end) > l) --fit_end;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    std::size_t best_j = i + 1;
    for (std::size_t j = fit_end; j > i; --j) {
      const std::int64_t slack = l - line(i, j);
      if (slack * slack > best) break;
      const std::int64_t candidate = SaturatingAdd(slack * slack, ragged[j]);
      if (candidate <= best) {
        best = candidate;
        best_j = j;
      }
    }
    ragged[i] = best;
    next[i] = best_j;
  }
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
  std::vector<std::size_t> ends;
  LineEnds(next, ends);
  return ends;
}

void WrapWidthsWithin(std::span<const int> widths, int space_width, int limit,
                      std::pmr::vector<std::size_t>& ends) {
  ends.clear();
  const std::size_t n = widths.size();
  if (n == 0) return;
  const std::int64_t s = space_width;
  const std::int64_t l = limit;
  std::int64_t whole = -s;
  for (int w : widths) whole += w + s;
  if (whole <= l || n == 1) {  // one line, the common case of a cell
    ends.push_back(n);
    return;
  }
  std::pmr::vector<std::size_t> next(n, n, ends.get_allocator());
  if (s >= 0 && std::all_of(widths.begin(), widths.end(), [l](int w) { return w <= l; })) {
    WrapFittingWidths(widths, s, l, next);
    LineEnds(next, ends);
    return;
  }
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
  std::pmr::vector<Cost> cost(n, ends.get_allocator());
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
  LineEnds(next, ends);
}

std::vector<std::size_t> WrapWidthsWithin(std::span<const int> widths, int space_width, int limit) {
  std::pmr::vector<std::size_t> ends;
  WrapWidthsWithin(widths, space_width, limit, ends);
  return {ends.begin(), ends.end()};
}

}  // namespace internal

namespace {

// Room on the stack for the words and the breaks of a cell line of up to a
// few hundred words; longer lines spill to the heap.
constexpr std::size_t kScratchBytes = 8192;

// The words of one line of text, found in one walk.
struct Words {
  explicit Words(std::pmr::memory_resource* mem) : views(mem), widths(mem) {}
  std::pmr::vector<std::string_view> views;  // into the text, or into the arena when cleaned
  std::pmr::vector<int> widths;
  std::size_t lead_end = 0;     // where the first word starts (the text's size: none)
  std::size_t trail_start = 0;  // where the last word ends
};

int ClampedWidth(std::size_t bytes) {
  return static_cast<int>(std::min<std::size_t>(bytes, static_cast<std::size_t>(INT_MAX)));
}

// Calls `word(begin, end, plain)` for each maximal run of non-white-space
// characters of `text`, in order; `plain` tells that the whole text is
// printable ASCII, where a word is as many columns wide as it has bytes.
template <typename OnWord>
void ForEachWord(std::string_view text, OnWord word) {
  const std::size_t n = text.size();
  // Printable ASCII, the common cell, has one white space character.
  if (IsPrintableAscii(text)) {
    const char* data = text.data();
    for (std::size_t i = 0; i < n;) {
      if (data[i] == ' ') {
        ++i;
        continue;
      }
      const void* space = std::memchr(data + i, ' ', n - i);
      const std::size_t end =
          space == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(space) - data);
      word(i, end, true);
      i = end;
    }
    return;
  }
  std::size_t start = std::string_view::npos;
  internal::EscapeMatcher matcher;
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t size = 1;
    const bool space = b < 0x80 && b != static_cast<unsigned char>(internal::kEsc)
                           ? internal::IsWhiteSpace(b)
                           : internal::IsSpaceAt(text, i, &size, matcher);
    if (space && start != std::string_view::npos) {
      word(start, i, false);
      start = std::string_view::npos;
    } else if (!space && start == std::string_view::npos) {
      start = i;
    }
    i += size;
  }
  if (start != std::string_view::npos) word(start, n, false);
}

// Finds the words of `text` (SplitWords' rule) with their widths. A word
// with a stray ESC is stored in `arena` without it, or left out when nothing
// else is left: followed by the joining space and the next word, the ESC
// could begin a sequence that was not in the text.
void FindWords(std::string_view text, TextArena& arena, Words& out) {
  const std::size_t n = text.size();
  out.lead_end = n;
  out.trail_start = n;
  const auto add = [&](std::size_t begin, std::size_t end, bool plain) {
    if (out.lead_end == n) out.lead_end = begin;
    out.trail_start = end;
    std::string_view word = text.substr(begin, end - begin);
    if (plain) {
      out.views.push_back(word);
      out.widths.push_back(ClampedWidth(word.size()));
      return;
    }
    if (word.find(internal::kEsc) != std::string_view::npos && HasStrayEscape(word)) {
      const std::string cleaned = DropStrayEscapes(word);
      if (cleaned.empty()) return;
      word = arena.Store(cleaned);
    }
    out.views.push_back(word);
    out.widths.push_back(Width(word));
  };
  ForEachWord(text, add);
}

// Whether `part` lies inside `text`.
bool Inside(std::string_view text, std::string_view part) {
  const std::less_equal<const char*> le;
  return le(text.data(), part.data()) && le(part.data() + part.size(), text.data() + text.size());
}

// Appends the line `lead`, words [b, e) joined by single spaces, `trail`: a
// view into `text` where the text holds exactly these bytes, else a copy in
// `arena`.
void EmitLine(std::string_view text, std::span<const std::string_view> words, std::string_view lead,
              std::string_view trail, TextArena& arena, std::vector<std::string_view>& out) {
  // Words cleaned of a stray ESC live in the arena; each word is checked
  // before its neighbour's bytes are read.
  bool verbatim = Inside(text, words.front());
  for (std::size_t k = 0; verbatim && k + 1 < words.size(); ++k) {
    const char* gap = words[k].data() + words[k].size();
    verbatim = Inside(text, words[k + 1]) && gap + 1 == words[k + 1].data() && *gap == ' ';
  }
  const char* begin = words.front().data();
  const char* end = words.back().data() + words.back().size();
  if (verbatim && !lead.empty()) {
    verbatim = lead.data() + lead.size() == begin;
    begin = lead.data();
  }
  if (verbatim && !trail.empty()) {
    verbatim = trail.data() == end;
    end = trail.data() + trail.size();
  }
  if (verbatim) {
    out.emplace_back(begin, static_cast<std::size_t>(end - begin));
    return;
  }
  std::size_t size = lead.size() + trail.size() + words.size() - 1;
  for (std::string_view word : words) size += word.size();
  char* at = arena.Allocate(size);
  const auto put = [&at](std::string_view piece) {
    if (piece.empty()) return;
    std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  };
  const char* line = at;
  put(lead);
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k > 0) *at++ = ' ';
    put(words[k]);
  }
  put(trail);
  out.emplace_back(line, size);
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

std::vector<std::string> ToStrings(const std::vector<std::string_view>& lines) {
  return {lines.begin(), lines.end()};
}

}  // namespace

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  ForEachWord(text, [&](std::size_t begin, std::size_t end, bool) {
    words.push_back(text.substr(begin, end - begin));
  });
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

int WrapInto(std::string_view text, int limit, WrapRule rule, TextArena& arena,
             std::vector<std::string_view>& out) {
  if (!rule.keep_edges && text == " ") {
    out.push_back(text);
    return rule.break_words ? std::max(limit, 1) : limit;
  }
  if (text.empty()) {
    out.emplace_back();
    return limit;
  }
  std::array<std::byte, kScratchBytes> scratch;
  std::pmr::monotonic_buffer_resource mem(scratch.data(), scratch.size());
  Words words(&mem);
  FindWords(text, arena, words);
  // White space alone comes back whole where it fits, else cut to the limit.
  const auto blank = [&](std::string_view white) {
    const int width = Width(white);
    if (width <= limit) {
      out.push_back(white);
      return rule.break_words ? limit : width;
    }
    out.push_back(limit < 1 ? std::string_view() : stringToDisplayWidth(white, limit).first);
    return limit;
  };
  if (words.lead_end == text.size()) {
    if (rule.keep_edges) return blank(text);
    out.emplace_back();
    return limit;
  }
  std::string_view lead;
  std::string_view trail;
  int lead_width = 0;
  if (rule.keep_edges) {
    lead = text.substr(0, words.lead_end);
    trail = text.substr(words.trail_start);
  }
  if (words.views.empty()) {  // words of stray ESCs only
    const std::string_view edges =
        trail.empty() ? lead : arena.Store(std::string(lead).append(trail));
    if (rule.break_words && rule.keep_edges) return blank(edges);
    out.push_back(edges);
    return limit;
  }
  int room = limit;
  if (rule.break_words) {
    // The edges count against the limit here; the leading white space gives
    // way to leave a column for the words.
    if (!lead.empty()) {
      lead_width = Width(lead);
      if (lead_width > limit - 1) {
        lead = stringToDisplayWidth(lead, limit - 1).first;
        lead_width = Width(lead);
      }
    }
    room = limit - lead_width;
  }
  std::pmr::vector<std::string_view> pieces(&mem);
  std::pmr::vector<int> widths(&mem);
  std::span<const std::string_view> line_words = words.views;
  std::span<const int> line_widths = words.widths;
  int widest = room;
  if (!rule.break_words) {
    for (int w : words.widths) widest = std::max(widest, w);
    room = widest;
  } else if (std::any_of(words.widths.begin(), words.widths.end(),
                         [room](int w) { return w > room; })) {
    pieces.reserve(words.views.size() + 8);
    widths.reserve(words.views.size() + 8);
    for (std::size_t k = 0; k < words.views.size(); ++k) {
      if (words.widths[k] <= room) {
        pieces.push_back(words.views[k]);
        widths.push_back(words.widths[k]);
        continue;
      }
      // Each piece but the last ends where the next cluster would not fit,
      // so no two pieces of one word (nor a word and the piece after it)
      // fit on one line: the joining space never lands inside a word.
      for (std::string_view piece : BreakGraphemes(words.views[k], room)) {
        pieces.push_back(piece);
        widths.push_back(Width(piece));
        widest = std::max(widest, widths.back());
      }
    }
    line_words = pieces;
    line_widths = widths;
  }
  std::pmr::vector<std::size_t> ends(&mem);
  internal::WrapWidthsWithin(line_widths, internal::kSpaceWidth, room, ends);
  std::size_t begin = 0;
  for (std::size_t end : ends) {
    std::string_view line_trail;
    if (end == line_words.size() && !trail.empty()) {
      line_trail = trail;
      if (rule.break_words) {
        std::int64_t width = lead_width - internal::kSpaceWidth;
        for (std::size_t k = begin; k < end; ++k) width += line_widths[k] + internal::kSpaceWidth;
        const std::int64_t left = limit - width;
        line_trail = left < 1 ? std::string_view()
                              : stringToDisplayWidth(trail, static_cast<int>(left)).first;
      }
    }
    EmitLine(text, line_words.subspan(begin, end - begin), lead, line_trail, arena, out);
    begin = end;
  }
  return rule.break_words ? std::max(limit, lead_width + widest) : widest;
}

Wrapped WrapString(std::string_view text, int limit) {
  TextArena arena;
  std::vector<std::string_view> lines;
  const int used = WrapInto(text, limit, {}, arena, lines);
  return {ToStrings(lines), used};
}

Wrapped WrapStringWithSpaces(std::string_view text, int limit) {
  TextArena arena;
  std::vector<std::string_view> lines;
  const int used = WrapInto(text, limit, {.keep_edges = true}, arena, lines);
  return {ToStrings(lines), used};
}

Wrapped WrapWithin(std::string_view text, int limit) {
  TextArena arena;
  std::vector<std::string_view> lines;
  const int used = WrapInto(text, limit, {.break_words = true}, arena, lines);
  return {ToStrings(lines), used};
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
