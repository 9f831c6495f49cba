// Internals of display width, exposed for tests and benchmarks.
//
// Internal to moravel/text; do not include from other folders. The decisions
// take the environment as a lookup function so that every case can be checked
// without touching the process environment.
#ifndef MORAVEL_TABLE_TEXT_WIDTH_INTERNAL_H_
#define MORAVEL_TABLE_TEXT_WIDTH_INTERNAL_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "moravel/text/env_internal.h"
#include "moravel/text/lru.h"

namespace moravel::table::text::internal {

// RUNEWIDTH_EASTASIAN: true for 1/on/true/yes, false for 0/off/false/no (any
// case), no value when empty or anything else.
std::optional<bool> checkOverrides(const EnvLookup& env);
// Whether the terminal is one that draws ambiguous characters narrow.
bool isModernEnvironment(const EnvLookup& env);
// The first non-empty of LC_ALL, LC_CTYPE, LANG without codeset and modifier,
// lower-cased; "" for none, "C" or "POSIX".
std::string getNormalizedLocale(const EnvLookup& env);
bool isCJKLocale(std::string_view locale);
bool checkLocale(const EnvLookup& env);
bool detectEastAsian(const EnvLookup& env);
// The rule that decides, as named by EastAsianMode().
std::string eastAsianModeName(const EnvLookup& env);
// Lower-cases by the simple Unicode mapping; invalid bytes become U+FFFD.
std::string LowerCase(std::string_view text);

// MORAVEL_GRAPHEMES: true for 1/on/true/yes (any case), else false.
bool checkGraphemes(const EnvLookup& env);

// The width settings a process measures with.
struct Settings {
  bool eastAsian = false;         // Ambiguous characters count 2
  bool narrowBoxDrawing = false;  // U+2500..U+257F count 1 even so
  bool graphemes = false;         // an emoji sequence or a flag counts 2 (width.h)
};
// The settings `env` decides; `graphemes`, when given, in place of
// MORAVEL_GRAPHEMES.
Settings SettingsFor(const EnvLookup& env, std::optional<bool> graphemes = std::nullopt);
// The settings of this process, decided on first use.
const Settings& ProcessSettings();

bool isBoxDrawingChar(char32_t cp);
inline bool IsTab(char32_t cp) { return cp == '\t'; }
// The width of one code point under `settings`.
int calculateRunewidth(char32_t cp, const Settings& settings);
// Returns whether the grapheme cluster `cluster` (NextGraphemeEnd's unit) is
// an emoji sequence or a flag: a regional indicator pair; an
// Extended_Pictographic character with a ZWJ, VS16 or skin-tone modifier in
// its cluster; a keycap (0-9, "#" or "*" with U+20E3). Grapheme widths count
// such a cluster 2 columns.
bool IsEmojiCluster(std::string_view cluster);
// Returns whether `text` holds a ZWJ, VS16, keycap mark, regional indicator
// or skin-tone modifier, one of which every emoji cluster holds.
bool MayHoldEmojiCluster(std::string_view text);

// The escape-sequence pattern (CSI or OSC ended by ST or BEL) in ECMAScript
// syntax, with its literal pieces quoted.
std::string EscapePattern();
// Removes every match of EscapePattern(), scanning left to right like a
// leftmost-first regular-expression engine. A text without ESC comes back
// unchanged without any scanning.
// Note: Width does not measure the stripped text, which could join bad bytes
// from both sides of a sequence into a character; it measures the stretches
// between the same matches one by one.
std::string strip(std::string_view text);

// Width() under explicit settings, without the cache.
int MeasureWidth(std::string_view text, const Settings& settings);
// Truncate() under explicit settings.
std::string Truncate(std::string_view text, int max_width, std::string_view suffix,
                     const Settings& settings);

// The width cache: (East Asian setting, text) -> width.
inline constexpr int kWidthCacheCapacity = 8192;
// Texts up to this many bytes are measured directly: a pass over them costs
// less than hashing them and taking the cache's lock.
inline constexpr std::size_t kDirectMaxBytes = 64;
// Longer texts are measured directly too: keeping copies of them would cost
// more memory than measuring them again costs time.
inline constexpr std::size_t kMaxCachedBytes = 4096;

struct CacheKey {
  bool eastAsian = false;
  std::string str;
};
struct CacheKeyView {
  bool eastAsian = false;
  std::string_view str;
};

inline std::uint64_t HashBytes(std::string_view s, std::uint64_t seed) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = seed ^ (s.size() * kMul);
  const char* p = s.data();
  std::size_t n = s.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
  }
  if (n > 0) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * kMul;
  }
  h ^= h >> 32;
  h *= kMul;
  return h ^ (h >> 29);
}

struct CacheKeyHash {
  using is_transparent = void;
  std::size_t operator()(const CacheKeyView& k) const {
    return static_cast<std::size_t>(HashBytes(k.str, k.eastAsian ? 0x5bd1e995u : 0));
  }
  std::size_t operator()(const CacheKey& k) const {
    return (*this)(CacheKeyView{k.eastAsian, k.str});
  }
};
struct CacheKeyEq {
  using is_transparent = void;
  static CacheKeyView View(const CacheKey& k) { return {k.eastAsian, k.str}; }
  static CacheKeyView View(const CacheKeyView& k) { return k; }
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    const CacheKeyView x = View(a), y = View(b);
    return x.eastAsian == y.eastAsian && x.str == y.str;
  }
};
using WidthCache = LRU<CacheKey, int, CacheKeyHash, CacheKeyEq>;
// The process-wide cache, created on first use.
WidthCache& ProcessWidthCache();

}  // namespace moravel::table::text::internal

#endif  // MORAVEL_TABLE_TEXT_WIDTH_INTERNAL_H_
