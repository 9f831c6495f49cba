#include "moravel/text/wrap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>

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
// needs to overflow: least raggedness among lines that fit. `sum[k]` is the
// width of the n words before word k; `next` (n entries, set to n) gets one
// past the last word of the line each start begins, and `ragged` (n entries)
// is scratch. For each start the breaks are tried from the longest first
// line down, and the search stops once a shorter line's squared slack alone
// exceeds the best cost, so a start costs a few steps rather than one per
// word that fits. Ties go to the shorter first line, as in the full search.
void FittingBreaks(const std::int64_t* sum, std::size_t n, std::int64_t s, std::int64_t l,
                   std::size_t* next, std::int64_t* ragged) {
  // The width of words i..j-1 on one line.
  const auto line = [sum, s](std::size_t i, std::size_t j) {
    return sum[j] - sum[i] + s * static_cast<std::int64_t>(j - i - 1);
  };
  // The words at the end that fit on one line make the last line, which is
  // free; every start before them needs a break.
  std::size_t i = n - 1;
  ragged[i] = 0;
  while (i > 0 && line(i - 1, n) <= l) ragged[--i] = 0;
  std::size_t fit_end = n;  // one past the longest line from i that fits
  while (i-- > 0) {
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

std::vector<std::size_t> WrapWidthsWithin(std::span<const int> widths, int space_width, int limit) {
  const std::size_t n = widths.size();
  if (n == 0) return {};
  const std::int64_t s = space_width;
  const std::int64_t l = limit;
  std::vector<std::size_t> next(n, n);
  std::vector<std::size_t> ends;
  if (s >= 0 && std::all_of(widths.begin(), widths.end(), [l](int w) { return w <= l; })) {
    std::vector<std::int64_t> sum(n + 1, 0);
    for (std::size_t k = 0; k < n; ++k) sum[k + 1] = sum[k] + widths[k];
    std::vector<std::int64_t> ragged(n);
    FittingBreaks(sum.data(), n, s, l, next.data(), ragged.data());
    LineEnds(next, ends);
    return ends;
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
  std::vector<Cost> cost(n);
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
  return ends;
}

}  // namespace internal

namespace {

// An array of `size` elements, on the stack while that is at most N, as it
// is for the words of a cell line. It holds bytes, not objects: an element
// comes to life when first written (it is trivially copyable), and nothing
// is spent initialising room that a short line never uses.
template <typename T, std::size_t N>
class Scratch {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  explicit Scratch(std::size_t size) {
    if (size > N) {
      heap_ = std::make_unique_for_overwrite<std::byte[]>(size * sizeof(T));
      data_ = reinterpret_cast<T*>(heap_.get());
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  T& operator[](std::size_t k) { return data_[k]; }
  const T& operator[](std::size_t k) const { return data_[k]; }
  T* data() { return data_; }

 private:
  alignas(T) std::byte local_[N * sizeof(T)];
  std::unique_ptr<std::byte[]> heap_;
  T* data_ = reinterpret_cast<T*>(local_);
};

constexpr std::size_t kLocalWords = 128;

// The words of one line of text (or the pieces they were broken into), with
// their widths as running sums.
class Words {
 public:
  explicit Words(std::size_t capacity) : views_(capacity), sum_(capacity + 1) { sum_[0] = 0; }

  void Add(std::string_view word, int width, bool inside) {
    views_[count_] = word;
    sum_[count_ + 1] = sum_[count_] + width;
    widest_ = std::max(widest_, width);
    all_inside_ &= inside;
    ++count_;
  }
  std::size_t count() const { return count_; }
  std::string_view view(std::size_t k) const { return views_[k]; }
  int width(std::size_t k) const { return static_cast<int>(sum_[k + 1] - sum_[k]); }
  // The width of words [b, e) joined by single spaces.
  std::int64_t LineWidth(std::size_t b, std::size_t e) const {
    return sum_[e] - sum_[b] + static_cast<std::int64_t>(e - b) - 1;
  }
  int widest() const { return widest_; }
  // Whether every word is a view into the text (none was cleaned).
  bool all_inside() const { return all_inside_; }
  std::span<const std::string_view> views(std::size_t b, std::size_t e) const {
    return {&views_[b], e - b};
  }
  const std::int64_t* sums() const { return &sum_[0]; }

  std::size_t lead_end = 0;     // where the first word starts (the text's size: none)
  std::size_t trail_start = 0;  // where the last word ends

 private:
  Scratch<std::string_view, kLocalWords> views_;
  Scratch<std::int64_t, kLocalWords + 1> sum_;
  std::size_t count_ = 0;
  int widest_ = 0;
  bool all_inside_ = true;
};

int ClampedWidth(std::size_t bytes) {
  return static_cast<int>(std::min<std::size_t>(bytes, static_cast<std::size_t>(INT_MAX)));
}

// Bit 7 of each byte of the result is set where `w` holds a space, and only
// there.
inline std::uint64_t SpaceBytes(std::uint64_t w) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t t = w ^ 0x2020202020202020ull;
  return ~(((t & kLow7) + kLow7) | t) & ~kLow7;
}

// Calls `word(begin, end, plain)` for each maximal run of non-white-space
// characters of `text`, in order; `plain` tells that the whole text is
// printable ASCII, where a word is as many columns wide as it has bytes.
template <typename OnWord>
void ForEachWord(std::string_view text, OnWord word) {
  const std::size_t n = text.size();
  // Printable ASCII, the common cell, has one white space character, found
  // eight bytes at a time.
  if (std::endian::native == std::endian::little && IsPrintableAscii(text)) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t start = 0;
    for (std::size_t base = 0; base < n; base += 8) {
      std::uint64_t w = 0;
      if (n - base >= 8) {
        w = internal::LoadWord(p + base);
      } else {
        std::memcpy(&w, p + base, n - base);  // the bytes past the end are no spaces
      }
      for (std::uint64_t spaces = SpaceBytes(w); spaces != 0; spaces &= spaces - 1) {
        const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(spaces) >> 3);
        if (at > start) word(start, at, true);
        start = at + 1;
      }
    }
    if (start < n) word(start, n, true);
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
  ForEachWord(text, [&](std::size_t begin, std::size_t end, bool plain) {
    if (out.lead_end == n) out.lead_end = begin;
    out.trail_start = end;
    std::string_view word = text.substr(begin, end - begin);
    if (plain) {
      out.Add(word, ClampedWidth(word.size()), true);
      return;
    }
    if (word.find(internal::kEsc) != std::string_view::npos && HasStrayEscape(word)) {
      const std::string cleaned = DropStrayEscapes(word);
      if (cleaned.empty()) return;
      out.Add(arena.Store(cleaned), Width(cleaned), false);
      return;
    }
    out.Add(word, Width(word), true);
  });
}

// Appends the line `lead`, `words` joined by single spaces, `trail`: a view
// into the text where it holds exactly these bytes, else a copy in `arena`.
// `inside` tells that every word is a view into the text, whose edges
// `lead` and `trail` are.
void EmitLine(std::span<const std::string_view> words, bool inside, std::string_view lead,
              std::string_view trail, TextArena& arena, std::vector<std::string_view>& out) {
  const char* begin = words.front().data();
  const char* end = words.back().data() + words.back().size();
  bool verbatim = inside;
  for (std::size_t k = 0; verbatim && k + 1 < words.size(); ++k) {
    const char* gap = words[k].data() + words[k].size();
    verbatim = gap + 1 == words[k + 1].data() && *gap == ' ';
  }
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

// The pieces a word wider than `room` is broken into: each the longest head
// that ends just after one of the characters of `after` and fits `room`,
// else the clusters that fit (BreakGraphemes). A piece and the next never fit
// `room` together, so pieces of one word share no line. A word that holds an
// escape sequence breaks between clusters only: a break point inside a
// sequence (a hyperlink's address) would cut it.
std::vector<std::string_view> BreakWord(std::string_view word, int room, std::string_view after) {
  if (after.empty() || word.find(internal::kEsc) != std::string_view::npos) {
    return BreakGraphemes(word, room);
  }
  std::vector<std::string_view> pieces;
  std::string_view rest = word;
  while (Width(rest) > room) {
    std::size_t best = 0;
    for (std::size_t at = 0; at < rest.size();) {
      const Decoded d = DecodeUtf8(rest, at);
      const std::size_t end = at + static_cast<std::size_t>(d.size);
      if (end < rest.size() && after.find(rest.substr(at, end - at)) != std::string_view::npos) {
        if (Width(rest.substr(0, end)) > room) break;
        best = end;
      }
      at = end;
    }
    if (best == 0) best = BreakGraphemes(rest, room).front().size();
    pieces.push_back(rest.substr(0, best));
    rest.remove_prefix(best);
  }
  if (!rest.empty()) pieces.push_back(rest);
  return pieces;
}

std::vector<std::string> ToStrings(const std::vector<std::string_view>& lines) {
  return {lines.begin(), lines.end()};
}

}  // namespace

std::vector<std::string_view> SplitAfter(std::string_view word, std::string_view after) {
  std::vector<std::string_view> pieces;
  if (after.empty() || word.find(internal::kEsc) != std::string_view::npos) {
    if (!word.empty()) pieces.push_back(word);
    return pieces;
  }
  std::size_t start = 0;
  for (std::size_t at = 0; at < word.size();) {
    const Decoded d = DecodeUtf8(word, at);
    const std::size_t end = at + static_cast<std::size_t>(d.size);
    if (end < word.size() && after.find(word.substr(at, end - at)) != std::string_view::npos) {
      pieces.push_back(word.substr(start, end - start));
      start = end;
    }
    at = end;
  }
  if (start < word.size()) pieces.push_back(word.substr(start));
  return pieces;
}

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  ForEachWord(text, [&](std::size_t begin, std::size_t end, bool) {
    words.push_back(text.substr(begin, end - begin));
  });
  return words;
}

int WidestWord(std::string_view text) {
  int widest = 0;
  ForEachWord(text, [&](std::size_t begin, std::size_t end, bool plain) {
    const std::string_view word = text.substr(begin, end - begin);
    widest = std::max(widest, plain ? ClampedWidth(word.size()) : Width(word));
  });
  return widest;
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
  // Every word holds at least one byte and is followed by white space.
  Words words(text.size() / 2 + 1);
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
  if (words.count() == 0) {  // words of stray ESCs only
    const std::string_view edges =
        trail.empty() ? lead : arena.Store(std::string(lead).append(trail));
    if (rule.break_words && rule.keep_edges) return blank(edges);
    out.push_back(edges);
    return limit;
  }
  int room = limit;
  if (rule.break_words && !lead.empty()) {
    // The edges count against the limit here; the leading white space gives
    // way to leave a column for the words.
    lead_width = Width(lead);
    if (lead_width > limit - 1) {
      lead = stringToDisplayWidth(lead, limit - 1).first;
      lead_width = Width(lead);
    }
    room = limit - lead_width;
  }
  if (!rule.break_words) room = std::max(limit, words.widest());
  // A word wider than the room gives way to its pieces. Each piece but the
  // last ends where the next cluster would not fit, so no two pieces of one
  // word (nor a word and the piece after it) fit on one line: the joining
  // space never lands inside a word.
  std::unique_ptr<Words> broken;
  if (words.widest() > room) {
    broken = std::make_unique<Words>(text.size() + words.count());
    for (std::size_t k = 0; k < words.count(); ++k) {
      if (words.width(k) <= room) {
        broken->Add(words.view(k), words.width(k), false);
        continue;
      }
      for (std::string_view piece : BreakWord(words.view(k), room, rule.break_after)) {
        broken->Add(piece, Width(piece), false);
      }
    }
  }
  const Words& line_words = broken ? *broken : words;
  const std::size_t n = line_words.count();
  Scratch<std::size_t, kLocalWords> next(n);
  for (std::size_t k = 0; k < n; ++k) next[k] = n;
  if (line_words.widest() <= room) {
    Scratch<std::int64_t, kLocalWords> ragged(n);
    internal::FittingBreaks(line_words.sums(), n, internal::kSpaceWidth, room, next.data(),
                            ragged.data());
  } else {  // a lone cluster wider than the room
    std::vector<int> widths(n);
    for (std::size_t k = 0; k < n; ++k) widths[k] = line_words.width(k);
    std::size_t begin = 0;
    for (std::size_t end : internal::WrapWidthsWithin(widths, internal::kSpaceWidth, room)) {
      next[begin] = end;
      begin = end;
    }
  }
  for (std::size_t begin = 0; begin < n;) {
    const std::size_t end = next[begin];
    std::string_view line_trail;
    if (end == n && !trail.empty()) {
      line_trail = trail;
      if (rule.break_words) {
        const std::int64_t left = limit - lead_width - line_words.LineWidth(begin, end);
        line_trail = left < 1 ? std::string_view()
                              : stringToDisplayWidth(trail, static_cast<int>(left)).first;
      }
    }
    EmitLine(line_words.views(begin, end), !broken && words.all_inside(), lead, line_trail, arena,
             out);
    begin = end;
  }
  return rule.break_words ? std::max(limit, lead_width + line_words.widest()) : room;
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
