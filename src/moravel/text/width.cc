#include "moravel/text/width.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "moravel/text/escape.h"
#include "moravel/text/escape_internal.h"
#include "moravel/text/grapheme.h"
#include "moravel/text/tab_width.h"
#include "moravel/text/unicode_tables.h"
#include "moravel/text/utf8.h"
#include "moravel/text/width_internal.h"

namespace moravel::table::text {
namespace internal {
namespace {

constexpr std::string_view kCJKLocalePrefixes[] = {
    "zh", "ja", "ko", "chi", "zho", "jpn", "kor", "chinese", "japanese", "korean",
};
constexpr std::string_view kCJKRegions[] = {"cn", "tw", "hk", "mo", "jp", "kr", "kp", "sg"};
constexpr std::string_view kModernTerminals[] = {
    "vscode",
    "visual studio code",
    "iterm.app",
    "iterm2",
    "windows terminal",
    "windowsterminal",
    "alacritty",
    "kitty",
    "hyper",
    "tabby",
    "terminus",
    "fluentterminal",
    "warp",
    "ghostty",
    "rio",
    "jetbrains-jediterm",
    "xterm-kitty",
    "xterm-ghostty",
    "wezterm",
};

template <std::size_t N>
bool OneOf(std::string_view value, const std::string_view (&set)[N]) {
  return std::find(std::begin(set), std::end(set), value) != std::end(set);
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

constexpr std::string_view kReset = "\x1b[0m";

}  // namespace

std::string LowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = DecodeUtf8(text, i);
    i += d.size;
    if (d.cp < 0x80) {
      out.push_back(static_cast<char>(d.cp >= 'A' && d.cp <= 'Z' ? d.cp + 32 : d.cp));
    } else {
      AppendUtf8(static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(d.cp))), out);
    }
  }
  return out;
}

std::optional<bool> checkOverrides(const EnvLookup& env) {
  const std::string value = LowerCase(env("RUNEWIDTH_EASTASIAN"));
  if (value.empty()) return std::nullopt;
  if (value == "0" || value == "off" || value == "false" || value == "no") return false;
  if (value == "1" || value == "on" || value == "true" || value == "yes") return true;
  return std::nullopt;
}

bool isModernEnvironment(const EnvLookup& env) {
  if (OneOf(LowerCase(env("TERM_PROGRAM")), kModernTerminals)) return true;
  for (const char* name : {"TERM_PROGRAM_WSL", "VTE_VERSION", "ALACRITTY_LOG"}) {
    if (!env(name).empty()) return true;
  }
  const std::string term = LowerCase(env("TERM"));
  if (term.empty()) return false;
  return OneOf(term, kModernTerminals) ||
         (Contains(term, "xterm") && !Contains(term, "xterm-mono")) || Contains(term, "screen") ||
         Contains(term, "tmux");
}

std::string getNormalizedLocale(const EnvLookup& env) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = env(name);
    if (!locale.empty()) break;
  }
  if (locale.empty() || locale == "C" || locale == "POSIX") return {};
  std::string_view view = locale;
  view = view.substr(0, view.find('.'));
  view = view.substr(0, view.find('@'));
  return LowerCase(view);
}

bool isCJKLocale(std::string_view locale) {
  for (std::string_view prefix : kCJKLocalePrefixes) {
    if (locale.starts_with(prefix)) return true;
  }
  std::size_t pos = locale.find('_');
  while (pos != std::string_view::npos) {
    const std::size_t next = locale.find('_', pos + 1);
    const std::string_view part =
        locale.substr(pos + 1, next == std::string_view::npos ? next : next - pos - 1);
    if (OneOf(part, kCJKRegions)) return true;
    pos = next;
  }
  return false;
}

bool checkLocale(const EnvLookup& env) {
  const std::string locale = getNormalizedLocale(env);
  return !locale.empty() && isCJKLocale(locale);
}

bool detectEastAsian(const EnvLookup& env) {
  if (const auto forced = checkOverrides(env)) return *forced;
  if (isModernEnvironment(env)) return false;
  return checkLocale(env);
}

std::string eastAsianModeName(const EnvLookup& env) {
  if (const auto forced = checkOverrides(env)) return *forced ? "override_on" : "override_off";
  if (isModernEnvironment(env)) return "modern_env";
  if (checkLocale(env)) return "locale_cjk";
  return "default_ascii";
}

bool checkGraphemes(const EnvLookup& env) {
  const std::string value = LowerCase(env("MORAVEL_GRAPHEMES"));
  return value == "1" || value == "on" || value == "true" || value == "yes";
}

Settings SettingsFor(const EnvLookup& env, std::optional<bool> graphemes) {
  const bool east_asian = detectEastAsian(env);
  return Settings{.eastAsian = east_asian,
                  .narrowBoxDrawing = east_asian && isModernEnvironment(env),
                  .graphemes = graphemes.value_or(checkGraphemes(env))};
}

namespace {

// A program's choice of grapheme widths, taken until the settings are fixed.
struct GraphemeChoice {
  std::mutex mutex;
  std::optional<bool> chosen;
  std::optional<bool> fixed;  // the setting in force, once decided
};

GraphemeChoice& ProcessGraphemeChoice() {
  static GraphemeChoice choice;
  return choice;
}

}  // namespace

const Settings& ProcessSettings() {
  // Fixed once decided, so readers need no lock after the guarded first call.
  static const Settings settings = [] {
    GraphemeChoice& choice = ProcessGraphemeChoice();
    const std::lock_guard<std::mutex> lock(choice.mutex);
    const Settings decided = SettingsFor(ProcessEnv(), choice.chosen);
    choice.fixed = decided.graphemes;
    return decided;
  }();
  return settings;
}

WidthCache& ProcessWidthCache() {
  static WidthCache cache(kWidthCacheCapacity);
  return cache;
}

bool isBoxDrawingChar(char32_t cp) { return cp >= 0x2500 && cp <= 0x257F; }

int calculateRunewidth(char32_t cp, const Settings& settings) {
  if (settings.narrowBoxDrawing && isBoxDrawingChar(cp)) return 1;
  if (IsTab(cp)) return TabWidth();
  switch (ClassOf(cp)) {
    case kZeroWidth: return 0;
    case kNarrow: return 1;
    case kWide: return 2;
    case kAmbiguous: return settings.eastAsian ? 2 : 1;
  }
  return 1;
}

bool IsEmojiCluster(std::string_view cluster) {
  const Decoded first = DecodeUtf8(cluster, 0);
  if (first.size >= cluster.size()) return false;  // one code point
  const auto is_regional = [](char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; };
  const bool keycap_base =
      (first.cp >= '0' && first.cp <= '9') || first.cp == '#' || first.cp == '*';
  const bool pictographic =
      utf8proc_get_property(static_cast<utf8proc_int32_t>(first.cp))->boundclass ==
      UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
  for (std::size_t i = first.size; i < cluster.size();) {
    const Decoded d = DecodeUtf8(cluster, i);
    if (is_regional(first.cp)) return is_regional(d.cp);
    if (keycap_base && d.cp == 0x20E3) return true;
    if (pictographic &&
        (d.cp == 0x200D || d.cp == 0xFE0F || (d.cp >= 0x1F3FB && d.cp <= 0x1F3FF))) {
      return true;
    }
    i += d.size;
  }
  return false;
}

bool MayHoldEmojiCluster(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i + 2 < n; ++i) {
    if (p[i] < 0xE2) continue;
    const unsigned b1 = p[i + 1], b2 = p[i + 2];
    if (p[i] == 0xE2 && ((b1 == 0x80 && b2 == 0x8D) || (b1 == 0x83 && b2 == 0xA3))) return true;
    if (p[i] == 0xEF && b1 == 0xB8 && b2 == 0x8F) return true;  // VS16
    // Regional indicators U+1F1E6..U+1F1FF, skin tones U+1F3FB..U+1F3FF.
    if (p[i] == 0xF0 && b1 == 0x9F && i + 3 < n &&
        ((b2 == 0x87 && p[i + 3] >= 0xA6) || (b2 == 0x8F && p[i + 3] >= 0xBB))) {
      return true;
    }
  }
  return false;
}

std::string EscapePattern() {
  // Literal pieces are quoted for the pattern syntax; the classes are not.
  std::string pattern;
  const auto literal = [&pattern](std::string_view text) {
    for (char c : text) {
      if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) pattern.push_back('\\');
      pattern.push_back(c);
    }
  };
  pattern.append("(");
  literal("\x1b[");
  pattern.append("[0-?]*[ -/]*[@-~]|");
  literal("\x1b]");
  pattern.append(".*?(");
  literal("\x1b\\");
  pattern.append("|");
  literal("\x07");
  pattern.append("))");
  return pattern;
}

std::string strip(std::string_view text) {
  std::size_t esc = text.find(kEsc);
  if (esc == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  EscapeMatcher matcher;
  while (esc != std::string_view::npos) {
    const std::size_t end = matcher.End(text, esc);
    if (end == std::string_view::npos) {
      esc = text.find(kEsc, esc + 1);
      continue;
    }
    out.append(text.substr(copied, esc - copied));
    copied = end;
    esc = text.find(kEsc, end);
  }
  out.append(text.substr(copied));
  return out;
}

namespace {

// Returns how many leading bytes of [p, p+n) are printable ASCII.
inline std::size_t PrintablePrefix(const unsigned char* p, std::size_t n) {
  return text::PrintablePrefix(std::string_view(reinterpret_cast<const char*>(p), n));
}

// Three bytes led by E1..EC or EE..EF are well-formed whatever their
// continuation bytes (no overlong form, no surrogate): the common case past
// ASCII, CJK above all.
inline bool IsEasyThreeByteLead(unsigned b) { return b - 0xE1 <= 0xEF - 0xE1 && b != 0xED; }

// Adds to `total` the widths of the run of such characters at `p`, decoded
// without the general checks; returns where the run ends (`p` when there is
// none).
inline const unsigned char* SumThreeByteRun(const unsigned char* p, const unsigned char* end,
                                            bool narrow_box, const std::array<int, 4>& class_width,
                                            std::int64_t& total) {
  std::int64_t sum = 0;
  while (end - p >= 3 && IsEasyThreeByteLead(p[0]) && (p[1] & 0xC0) == 0x80 &&
         (p[2] & 0xC0) == 0x80) {
    const auto cp =
        static_cast<char32_t>(((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu));
    sum += narrow_box && isBoxDrawingChar(cp) ? 1 : class_width[ClassOf(cp)];
    p += 3;
  }
  total += sum;
  return p;
}

std::int64_t SumClusters(std::string_view text, std::size_t start, const Settings& settings,
                         bool stop_at_esc, bool* plain);

// Sums code point widths over `text` from byte `start`, the bytes before it
// being printable ASCII. With `stop_at_esc`, returns -1 at the first ESC so
// that the caller can strip and measure again. `plain`, when given, is
// cleared at a control byte or a malformed sequence.
std::int64_t SumWidths(std::string_view text, std::size_t start, const Settings& settings,
                       bool stop_at_esc, bool* plain = nullptr) {
  if (settings.graphemes && MayHoldEmojiCluster(text.substr(start))) [[unlikely]] {
    return SumClusters(text, start, settings, stop_at_esc, plain);
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  const int ambiguous = settings.eastAsian ? 2 : 1;
  const std::array<int, 4> class_width = {0, 1, 2, ambiguous};
  std::int64_t total = static_cast<std::int64_t>(start);
  p += start;
  while (p < end) {
    const unsigned b = *p;
    if (b < 0x80) {
      if (b >= 0x20 && b <= 0x7E) {
        const std::size_t run = PrintablePrefix(p, static_cast<std::size_t>(end - p));
        total += static_cast<std::int64_t>(run);
        p += run;
        continue;
      }
      if (plain != nullptr) *plain = false;
      if (b == '\t') {
        total += TabWidth();
      } else if (b == static_cast<unsigned char>(kEsc) && stop_at_esc) {
        return -1;
      }
      ++p;  // other controls count 0
      continue;
    }
    if (IsEasyThreeByteLead(b)) {
      const unsigned char* run = p;
      p = SumThreeByteRun(p, end, settings.narrowBoxDrawing, class_width, total);
      if (p != run) continue;
    }
    const Decoded d = DecodeUtf8(p, end);
    if (!d.valid && plain != nullptr) *plain = false;
    p += d.size;
    if (settings.narrowBoxDrawing && isBoxDrawingChar(d.cp)) {
      total += 1;
    } else {
      total += class_width[ClassOf(d.cp)];
    }
  }
  return total;
}

// SumWidths under grapheme widths: cluster by cluster, an emoji cluster 2
// columns and any other the sum of its code points.
std::int64_t SumClusters(std::string_view text, std::size_t start, const Settings& settings,
                         bool stop_at_esc, bool* plain) {
  if (stop_at_esc && text.find(kEsc, start) != std::string_view::npos) return -1;
  Settings by_code_points = settings;
  by_code_points.graphemes = false;
  // The last character of the printable prefix may begin a keycap.
  std::size_t pos = start > 0 ? start - 1 : 0;
  std::int64_t total = static_cast<std::int64_t>(pos);
  while (pos < text.size()) {
    const std::size_t end = NextGraphemeEnd(text, pos);
    const std::string_view cluster = text.substr(pos, end - pos);
    total += IsEmojiCluster(cluster) ? 2 : SumWidths(cluster, 0, by_code_points, false, plain);
    pos = end;
  }
  return total;
}

int ClampWidth(std::int64_t width) { return width > INT_MAX ? INT_MAX : static_cast<int>(width); }

// Sums the widths of the text between escape sequences. Each stretch is
// decoded on its own: bytes on both sides of a sequence never join into one
// character, just as a terminal does not join them.
std::int64_t SumOutsideEscapes(std::string_view text, const Settings& settings) {
  std::int64_t total = 0;
  EscapeMatcher matcher;
  std::size_t from = 0;
  for (std::size_t esc = text.find(kEsc); esc != std::string_view::npos;) {
    const std::size_t end = matcher.End(text, esc);
    if (end == std::string_view::npos) {
      esc = text.find(kEsc, esc + 1);
      continue;
    }
    total += SumWidths(text.substr(from, esc - from), 0, settings, false);
    from = end;
    esc = text.find(kEsc, end);
  }
  return total + SumWidths(text.substr(from), 0, settings, false);
}

// Width without the one-byte rule and the cache.
int MeasureLong(std::string_view text, std::size_t printable_prefix, const Settings& settings) {
  const std::int64_t width = SumWidths(text, printable_prefix, settings, true);
  if (width >= 0) return ClampWidth(width);
  return ClampWidth(SumOutsideEscapes(text, settings));
}

}  // namespace

int MeasureWidth(std::string_view text, const Settings& settings) {
  if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
    return IsTab(static_cast<unsigned char>(text[0])) ? TabWidth() : 1;
  }
  return MeasureLong(text, 0, settings);
}

std::string Truncate(std::string_view text, int max_width, std::string_view suffix,
                     const Settings& settings) {
  if (max_width < 0) return {};
  const int text_width = MeasureWidth(text, settings);
  const int suffix_width = MeasureWidth(suffix, settings);
  // Whatever comes back keeps no stray ESC: it is 0 columns wide, but the
  // caller's next bytes would become part of it on a terminal.
  const auto whole = [text] {
    return HasStrayEscape(text) ? DropStrayEscapes(text) : std::string(text);
  };
  if (text_width == 0) {
    if (!suffix.empty() && max_width >= suffix_width) return std::string(suffix);
    if (max_width == 0 && !text.empty()) return {};
    return whole();
  }
  if (max_width == 0) return {};
  if (max_width >= text_width) {
    std::string out = whole();
    if (out.find(kEsc) != std::string::npos && !std::string_view(out).ends_with(kReset)) {
      out.append(kReset);
    }
    // Compared in 64 bits: two huge widths must not wrap around.
    if (!suffix.empty() && static_cast<std::int64_t>(max_width) >=
                               static_cast<std::int64_t>(text_width) + suffix_width) {
      out.append(suffix);
    }
    return out;
  }
  int budget = max_width;
  if (!suffix.empty()) {
    if (settings.eastAsian && max_width == suffix_width) return std::string(suffix);
    budget = max_width - suffix_width;
  }
  if (budget < 0) return {};

  // The scan sees the text as Width does: a recognised sequence is copied
  // whole and costs nothing, a stray ESC is dropped, and everything else is
  // text, kept while it fits.
  std::string out;
  bool seq_copied = false;
  std::int64_t kept = 0;  // 64 bits: a budget near INT_MAX plus one more width must not wrap
  EscapeMatcher matcher;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == kEsc) {
      const std::size_t end = matcher.End(text, i);
      if (end != std::string_view::npos) {
        out.append(text.substr(i, end - i));
        seq_copied = true;
        i = end;
      } else {
        ++i;
      }
      continue;
    }
    if (settings.graphemes) {
      // A cluster is kept whole or not at all, measured as Width does.
      const std::size_t end = NextGraphemeEnd(text, i);
      const std::string_view cluster = text.substr(i, end - i);
      const std::int64_t w = SumWidths(cluster, 0, settings, false);
      if (budget == 0 || kept + w > budget) break;
      for (std::size_t at = i; at < end;) {
        const Decoded d = DecodeUtf8(text, at);
        AppendUtf8(d.cp, out);
        at += d.size;
      }
      kept += w;
      i = end;
      continue;
    }
    const Decoded d = DecodeUtf8(text, i);
    const int w = calculateRunewidth(d.cp, settings);
    if (budget == 0 || kept + w > budget) break;
    AppendUtf8(d.cp, out);  // a malformed byte is written as U+FFFD
    kept += w;
    i += d.size;
  }
  if (seq_copied && !std::string_view(out).ends_with(kReset)) out.append(kReset);
  out.append(suffix);
  return out;
}

}  // namespace internal

int Width(std::string_view text) {
  const std::size_t n = text.size();
  if (n == 0) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  if (n == 1 && p[0] < 0x80) return p[0] == '\t' ? TabWidth() : 1;
  const std::size_t printable = internal::PrintablePrefix(p, n);
  if (printable == n) return internal::ClampWidth(static_cast<std::int64_t>(n));
  const internal::Settings& settings = internal::ProcessSettings();
  if (n > internal::kMaxCachedBytes) return internal::MeasureLong(text, printable, settings);
  if (n <= internal::kDirectMaxBytes) {
    const std::int64_t width = internal::SumWidths(text, printable, settings, true);
    if (width >= 0) return static_cast<int>(width);
  }
  internal::WidthCache& cache = internal::ProcessWidthCache();
  if (auto [width, found] = cache.Find(internal::CacheKeyView{settings.eastAsian, text}); found) {
    return width;
  }
  const int width = internal::MeasureLong(text, printable, settings);
  cache.Add(internal::CacheKey{settings.eastAsian, std::string(text)}, width);
  return width;
}

Scanned Scan(std::string_view text) {
  // Printable ASCII, the common text, needs no settings.
  const std::size_t printable = PrintablePrefix(text);
  if (printable == text.size()) {
    return {internal::ClampWidth(static_cast<std::int64_t>(printable)), true};
  }
  bool plain = true;
  const std::int64_t width =
      internal::SumWidths(text, printable, internal::ProcessSettings(), true, &plain);
  // Anything else goes by Width's rules: escape sequences measured around,
  // a lone control byte as one column.
  if (width < 0 || !plain) return {Width(text), false};
  return {internal::ClampWidth(width), true};
}

std::string Truncate(std::string_view text, int max_width, std::string_view suffix) {
  return internal::Truncate(text, max_width, suffix, internal::ProcessSettings());
}

bool IsEastAsian() { return internal::ProcessSettings().eastAsian; }

bool GraphemeWidths() { return internal::ProcessSettings().graphemes; }

bool SetGraphemeWidths(bool on) {
  internal::GraphemeChoice& choice = internal::ProcessGraphemeChoice();
  const std::lock_guard<std::mutex> lock(choice.mutex);
  if (choice.fixed) return *choice.fixed == on;
  choice.chosen = on;
  return true;
}

std::string EastAsianMode() { return internal::eastAsianModeName(internal::ProcessEnv()); }

WidthDebugInfo Debugging() {
  const internal::EnvLookup env = internal::ProcessEnv();
  WidthDebugInfo info;
  info.east_asian = IsEastAsian();
  info.mode = internal::eastAsianModeName(env);
#if defined(__linux__)
  info.os = "linux";
#elif defined(__NetBSD__)
  info.os = "netbsd";
#elif defined(__FreeBSD__)
  info.os = "freebsd";
#elif defined(__OpenBSD__)
  info.os = "openbsd";
#elif defined(__APPLE__)
  info.os = "darwin";
#else
  info.os = "unknown";
#endif
  info.lc_all = env("LC_ALL");
  info.lc_ctype = env("LC_CTYPE");
  info.lang = env("LANG");
  info.runewidth_east_asian = env("RUNEWIDTH_EASTASIAN");
  info.term = env("TERM");
  info.term_program = env("TERM_PROGRAM");
  info.normalized_locale = internal::getNormalizedLocale(env);
  info.cjk_locale =
      !info.normalized_locale.empty() && internal::isCJKLocale(info.normalized_locale);
  info.modern_environment = internal::isModernEnvironment(env);
  return info;
}

}  // namespace moravel::table::text
