// Seeded random tables drawn through the public API, checked for two
// invariants:
//   (a) every line of a drawn table has the same display width;
//   (b) every grapheme of every cell shows up in the drawing, in order, unless
//       its section truncates (nothing is lost to wrapping or to a width
//       budget).
// Cells mix ASCII words, other narrow letters, CJK, emoji (ZWJ sequences,
// flags, skin tones, keycaps), several lines and empty cells; the tables take
// random width budgets, fixed column widths, content limits, wrap modes,
// paddings, alignments, border settings and row merge modes, in all the
// glyph styles; rows now and then repeat the cell above so that merges form.
// A cell that continues a vertical or hierarchical merge is drawn blank, so
// (b) expects its graphemes only once, in the run's first row.
//
// How (b) is checked without knowing where the columns lie: every (section,
// column) draws its graphemes from an alphabet of its own, disjoint from the
// other alphabets and from every border glyph and marker. Reading the drawing
// line by line and keeping the graphemes of one alphabet must then give that
// column's cell texts, in order, with only white space removed. Under the
// break mode a line may be cut between two code points of one grapheme, so
// there the comparison is made code point by code point.
//
// Some tables are drawn as streams with open widths instead; there (b) is
// checked where the drawing shows no "…" (a stream cuts WrapNone text, and
// a character wider than its whole column, with it). Cells now and then hold
// controls (CR, BS, DEL, CR LF, C0) and SGR colours, opened and closed or left
// open, which belong to no alphabet; two more invariants hold for them:
//   (c) no control byte reaches the output but the line feeds and the ESC of
//       recognised sequences;
//   (d) no SGR colour is open at a column separator or at a line's end.
//
// A failure prints the seeds that fail and the smallest table a greedy
// shrinker finds from the first of them, with its drawing.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/config.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/glyphs.h"
#include "moravel/table.h"
#include "moravel/text/width.h"
#include "testing/unpainted_test_support.h"

namespace moravel::table {
namespace {

constexpr int kSeeds = 400;
constexpr int kMaxCols = 5;
constexpr int kSections = 3;  // header, rows, footer
constexpr int kAlphabets = kSections * kMaxCols;
constexpr const char* kSectionNames[kSections] = {"header", "row", "footer"};

// ---------------------------------------------------------------------------
// Text helpers, built on utf8proc so that they stay independent of the
// engine's own text layer.

std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
  utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(s.size());
  while (left > 0) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    if (n < 1) {
      n = 1;
      cp = 0xFFFD;
    }
    out.push_back(static_cast<char32_t>(cp));
    p += n;
    left -= n;
  }
  return out;
}

std::string Encode(char32_t cp) {
  utf8proc_uint8_t buf[4];
  const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(cp), buf);
  return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

// Extended grapheme clusters (UAX #29).
std::vector<std::string> Graphemes(std::string_view s) {
  std::vector<std::string> out;
  utf8proc_int32_t state = 0;
  char32_t prev = 0;
  for (char32_t cp : CodePoints(s)) {
    if (out.empty() ||
        utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prev),
                                         static_cast<utf8proc_int32_t>(cp), &state)) {
      out.emplace_back();
    }
    out.back() += Encode(cp);
    prev = cp;
  }
  return out;
}

std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      out.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::string Join(const std::vector<std::string>& parts, char sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool IsSpace(char32_t cp) {
  return cp == ' ' || cp == '\n' || cp == '\t' || cp == '\r' ||
         utf8proc_category(static_cast<utf8proc_int32_t>(cp)) == UTF8PROC_CATEGORY_ZS;
}

// Code points that join or modify a neighbour; several alphabets share them,
// so they identify none.
bool IsJoiner(char32_t cp) {
  return cp == 0x200D || cp == 0xFE0F || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

// ---------------------------------------------------------------------------
// The alphabets.

enum Category { kAscii, kNarrow, kCjk, kEmoji, kCategories };
constexpr int kCategoryWeight[kCategories] = {55, 10, 20, 15};

std::vector<std::string> Pool(Category c) {
  switch (c) {
    case kAscii:
      return Graphemes("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?,;()&%$@");
    case kNarrow: return Graphemes("éßñøΩλжЖçüåæðþłŝĥǿ");
    case kCjk:
      return Graphemes(
          "中文字表格宽度测试汉语日本語漢東京北上海龍鳳山川花鳥風月雪"
          "한국어서울ひらがなカタナＡＢＣ");
    case kEmoji:
      return {"😀",
              "😂",
              "🎉",
              "🚀",
              "🍣",
              "🐍",
              "🌍",
              "🔥",
              "✅",
              "⭐",
              "🎈",
              "🍕",
              "🐼",
              "🦊",
              "🎸",
              "🍩",
              "🐙",
              "🚲",
              "🧩",
              "👨‍💻",
              "👩‍🔬",
              "🧑‍🚀",
              "🐻‍❄️",
              "👨‍👩‍👧",
              "🏳️‍🌈",
              "🧑‍🍳",
              "🐕‍🦺",
              "👁️‍🗨️",
              "🇨🇳",
              "🇺🇸",
              "🇯🇵",
              "🇩🇪",
              "🇫🇷",
              "🇬🇧",
              "🇮🇹",
              "🇰🇷",
              "👍🏽",
              "👋🏿",
              "🙌🏻",
              "5️⃣",
              "✈️",
              "☎️"};
    default: return {};
  }
}

struct Alphabets {
  // items[k][c]: the graphemes of category c in alphabet k.
  std::array<std::array<std::vector<std::string>, kCategories>, kAlphabets> items;
  std::map<char32_t, int> owner;  // every identifying code point to its alphabet

  // The alphabet a token (grapheme or code point) belongs to, if any.
  std::optional<int> Owner(std::string_view token) const {
    for (char32_t cp : CodePoints(token)) {
      if (IsJoiner(cp) || IsSpace(cp)) continue;
      auto it = owner.find(cp);
      return it == owner.end() ? std::nullopt : std::optional<int>(it->second);
    }
    return std::nullopt;
  }
};

// Deals each pool round-robin over the alphabets. A grapheme that shares an
// identifying code point with one already dealt goes to the same alphabet;
// one that touches two alphabets, a border glyph or a marker is left out.
const Alphabets& TheAlphabets() {
  static const Alphabets kAlphabetsValue = [] {
    std::set<char32_t> taken{0x2026, 0x21A9};  // the truncation and break markers
    for (int style = 1; style <= renderer::kStyleCount; ++style) {
      const auto s = renderer::NewSymbols(style);
      for (std::string_view glyph :
           {s->BottomLeft(), s->BottomMid(), s->BottomRight(), s->Center(), s->Column(),
            s->HeaderLeft(), s->HeaderMid(), s->HeaderRight(), s->MidLeft(), s->MidRight(),
            s->Row(), s->TopLeft(), s->TopMid(), s->TopRight()}) {
        for (char32_t cp : CodePoints(glyph)) taken.insert(cp);
      }
    }
    Alphabets a;
    for (int c = 0; c < kCategories; ++c) {
      int next = 0;
      for (const std::string& g : Pool(static_cast<Category>(c))) {
        std::set<int> owners;
        bool blocked = false;
        std::vector<char32_t> ids;
        for (char32_t cp : CodePoints(g)) {
          if (IsJoiner(cp)) continue;
          if (taken.count(cp) || IsSpace(cp)) blocked = true;
          if (auto it = a.owner.find(cp); it != a.owner.end()) owners.insert(it->second);
          ids.push_back(cp);
        }
        if (blocked || owners.size() > 1 || ids.empty()) continue;
        const int k = owners.empty() ? next++ % kAlphabets : *owners.begin();
        for (char32_t cp : ids) a.owner[cp] = k;
        a.items[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)].push_back(g);
      }
    }
    return a;
  }();
  return kAlphabetsValue;
}

// ---------------------------------------------------------------------------
// A random table: its cells and every setting it is drawn with.

struct Case {
  std::uint32_t seed = 0;
  int style = 1;
  std::array<bool, 4> borders{true, true, true, true};  // left, right, top, bottom
  bool between_rows = false;
  bool between_columns = true;
  bool trim = true;                             // TrimSpace and TrimTab on
  std::array<int, kSections> wrap{};            // per section
  std::array<std::string, kSections> align{};   // per section
  std::string pad_left = " ", pad_right = " ";  // every section
  int budget = 0;                               // Widths.Global
  std::map<int, int> fixed;                     // Widths.PerColumn
  std::array<int, kSections> col_max{};         // ColMaxWidths.Global
  std::map<int, int> row_col_max;               // Row.ColMaxWidths.PerColumn
  int max_width = 0;                            // Config.MaxWidth
  std::vector<std::string> header;              // empty: no header
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> footer;             // empty: no footer
  int row_merge = 0;                           // Row.Merging.Mode
  bool stream = false;                         // drawn as a stream with open widths
  std::map<int, int> row_wrap;                 // Row.Wrapping.PerColumn modes
  std::map<int, std::string> row_break_after;  // Row.Wrapping.PerColumn break points
  std::map<int, std::string> row_align;        // Row.Alignment.PerColumn ("decimal" too)
  int sample = 0;                              // Stream.Sample
};

std::string Describe(const Case& c) {
  static constexpr const char* kWrapNames[] = {"WrapNone", "WrapNormal", "WrapTruncate",
                                               "WrapBreak"};
  std::ostringstream os;
  os << "seed " << c.seed << ", style " << c.style << " (" << renderer::NewSymbols(c.style)->Name()
     << ")\n";
  os << "  borders L/R/T/B " << c.borders[0] << c.borders[1] << c.borders[2] << c.borders[3]
     << ", between rows " << c.between_rows << ", between columns " << c.between_columns
     << ", trim " << c.trim << ", padding " << Quote(c.pad_left) << "/" << Quote(c.pad_right)
     << "\n";
  for (int s = 0; s < kSections; ++s) {
    os << "  " << kSectionNames[s] << ": " << kWrapNames[c.wrap[static_cast<std::size_t>(s)]]
       << ", align " << c.align[static_cast<std::size_t>(s)] << ", ColMaxWidths.Global "
       << c.col_max[static_cast<std::size_t>(s)] << "\n";
  }
  os << "  Widths.Global " << c.budget << ", Widths.PerColumn {";
  for (const auto& [col, w] : c.fixed) os << " " << col << ":" << w;
  os << " }, Row.ColMaxWidths.PerColumn {";
  for (const auto& [col, w] : c.row_col_max) os << " " << col << ":" << w;
  os << " }, MaxWidth " << c.max_width << ", row merge mode " << c.row_merge << "\n";
  os << "  Row.Wrapping.PerColumn {";
  for (const auto& [col, mode] : c.row_wrap) os << " " << col << ":" << kWrapNames[mode];
  for (const auto& [col, after] : c.row_break_after) os << " " << col << ":after " << Quote(after);
  os << " }, Row.Alignment.PerColumn {";
  for (const auto& [col, align] : c.row_align) os << " " << col << ":" << align;
  os << " }, Stream.Sample " << c.sample << "\n";
  auto cells = [&](const std::vector<std::string>& v) {
    std::string out = "{";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Quote(v[i]);
    return out + "}";
  };
  if (!c.header.empty()) os << "  Header " << cells(c.header) << "\n";
  for (const auto& row : c.rows) os << "  Append " << cells(row) << "\n";
  if (!c.footer.empty()) os << "  Footer " << cells(c.footer) << "\n";
  if (c.stream) os << "  streamed\n";
  return os.str();
}

class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  Case Make(std::uint32_t seed) {
    Case c;
    c.seed = seed;
    c.style = 1 + static_cast<int>(seed % renderer::kStyleCount);
    for (bool& b : c.borders) b = Chance(85);
    c.between_rows = Chance(30);
    c.between_columns = Chance(85);
    c.trim = Chance(50);
    static constexpr int kModes[] = {WrapNone, WrapNormal, WrapTruncate, WrapBreak};
    static constexpr const char* kAligns[] = {"left", "right", "center"};
    for (int s = 0; s < kSections; ++s) {
      c.wrap[static_cast<std::size_t>(s)] = kModes[Below(4)];
      c.align[static_cast<std::size_t>(s)] = kAligns[Below(3)];
      if (Chance(30)) c.col_max[static_cast<std::size_t>(s)] = 1 + Below(20);
    }
    switch (Below(4)) {
      case 0: c.pad_left = c.pad_right = ""; break;
      case 1: c.pad_left = "  "; break;
      default: break;
    }
    const int cols = 1 + Below(kMaxCols);
    if (Chance(40)) c.budget = 1 + Below(80);
    if (Chance(25)) {
      for (int col = 0; col < cols; ++col) {
        if (Chance(50)) c.fixed[col] = 4 + Below(17);
      }
    }
    if (Chance(20)) c.row_col_max[Below(cols)] = 1 + Below(20);
    for (int col = 0; col < cols; ++col) {
      if (Chance(15)) c.row_wrap[col] = kModes[Below(4)];
      if (Chance(10)) c.row_break_after[col] = Token(kMaxCols + col);
      if (Chance(10)) c.row_align[col] = Chance(50) ? "decimal" : kAligns[Below(3)];
    }
    if (Chance(15)) c.max_width = 1 + Below(100);

    if (Chance(80)) c.header = Cells(0, cols);
    const int rows = Below(7);
    for (int r = 0; r < rows; ++r) {
      c.rows.push_back(Cells(1, Chance(90) ? cols : Below(cols)));
      if (r == 0) continue;
      // Now and then a cell repeats the one above it, so merges form.
      const auto& above = c.rows[static_cast<std::size_t>(r) - 1];
      auto& row = c.rows.back();
      for (std::size_t col = 0; col < row.size() && col < above.size(); ++col) {
        if (Chance(35)) row[col] = above[col];
      }
    }
    static constexpr int kMerges[] = {kMergeVertical, kMergeVertical | kMergeHorizontal,
                                      kMergeHierarchical, kMergeVertical | kMergeHierarchical};
    if (Chance(40)) c.row_merge = kMerges[Below(4)];
    if (Chance(30)) c.footer = Cells(2, cols);
    c.stream = Chance(25);
    return c;
  }

 private:
  int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

  std::string Token(int alphabet) {
    const auto& items = TheAlphabets().items[static_cast<std::size_t>(alphabet)];
    int roll = Below(100);
    std::size_t c = 0;
    while (roll >= kCategoryWeight[c]) roll -= kCategoryWeight[c++];
    if (items[c].empty()) c = kAscii;
    return items[c][static_cast<std::size_t>(Below(static_cast<int>(items[c].size())))];
  }

  std::string Line(int alphabet) {
    std::vector<std::string> words(static_cast<std::size_t>(1 + Below(5)));
    for (auto& w : words) {
      for (int n = 1 + Below(6); n > 0; --n) w += Token(alphabet);
    }
    return Join(words, ' ');
  }

  std::string Cell(int alphabet) {
    if (Chance(12)) return "";
    std::vector<std::string> lines(static_cast<std::size_t>(Chance(80) ? 1 : 2 + Below(2)));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool inner = i > 0 && i + 1 < lines.size();
      if (!(inner && Chance(30))) lines[i] = Decorated(Line(alphabet));
    }
    return Join(lines, '\n');
  }

  // `line` now and then with a colour around or inside it and a control
  // between its words.
  std::string Decorated(std::string line) {
    static constexpr const char* kControls[] = {"\r", "\b", "\x7f", "\r\n", "\x01", "\x1b"};
    if (Chance(8)) {
      const std::size_t at = line.find(' ');
      if (at != std::string::npos) line.insert(at, kControls[Below(6)]);
    }
    if (Chance(10)) {
      line = "\x1b[3" + std::to_string(1 + Below(6)) + "m" + line;
      if (Chance(60)) line += "\x1b[0m";
    }
    return line;
  }

  std::vector<std::string> Cells(int section, int count) {
    std::vector<std::string> cells;
    for (int col = 0; col < count; ++col) cells.push_back(Cell(section * kMaxCols + col));
    return cells;
  }

  std::mt19937 rng_;
};

// ---------------------------------------------------------------------------
// Drawing and checking.

CellConfig& SectionOf(Config& config, int s) {
  return s == 0 ? config.Header : s == 1 ? config.Row : config.Footer;
}

std::string Draw(const Case& c, bool painted = true) {
  const auto on = [](bool b) { return b ? renderer::kOn : renderer::kOff; };
  renderer::Rendition rendition{
      .Borders = {.Left = on(c.borders[0]),
                  .Right = on(c.borders[1]),
                  .Top = on(c.borders[2]),
                  .Bottom = on(c.borders[3])},
      .Symbols = renderer::NewSymbols(c.style),
      .Settings = {.Separators = {.BetweenRows = on(c.between_rows),
                                  .BetweenColumns = on(c.between_columns)}},
  };
  Config config;
  config.Behavior.TrimSpace = config.Behavior.TrimTab = c.trim ? kOn : kUnset;
  config.Widths.Global = c.budget;
  for (const auto& [col, w] : c.fixed) config.Widths.PerColumn.Set(col, w);
  config.MaxWidth = c.max_width;
  for (int s = 0; s < kSections; ++s) {
    CellConfig& section = SectionOf(config, s);
    section.Formatting.AutoFormat = kOff;
    section.Formatting.AutoWrap = c.wrap[static_cast<std::size_t>(s)];
    section.Alignment.Global = c.align[static_cast<std::size_t>(s)];
    section.Padding.Global = {.Left = c.pad_left, .Right = c.pad_right, .Overwrite = true};
    section.ColMaxWidths.Global = c.col_max[static_cast<std::size_t>(s)];
  }
  for (const auto& [col, w] : c.row_col_max) config.Row.ColMaxWidths.PerColumn.Set(col, w);
  config.Row.Merging.Mode = c.row_merge;
  for (const auto& [col, mode] : c.row_wrap) {
    config.Row.Wrapping.PerColumn.resize(
        std::max(config.Row.Wrapping.PerColumn.size(), static_cast<std::size_t>(col) + 1));
    config.Row.Wrapping.PerColumn[static_cast<std::size_t>(col)].Mode = mode;
  }
  for (const auto& [col, after] : c.row_break_after) {
    config.Row.Wrapping.PerColumn.resize(
        std::max(config.Row.Wrapping.PerColumn.size(), static_cast<std::size_t>(col) + 1));
    config.Row.Wrapping.PerColumn[static_cast<std::size_t>(col)].BreakAfter = after;
  }
  for (const auto& [col, align] : c.row_align) {
    config.Row.Alignment.PerColumn.resize(
        std::max(config.Row.Alignment.PerColumn.size(), static_cast<std::size_t>(col) + 1));
    config.Row.Alignment.PerColumn[static_cast<std::size_t>(col)] = align;
  }
  // A merge keeps the default wrap mode where the caller's is 0 (WrapNone),
  // so the modes are set again on the merged configuration.
  const Option wrap_modes = [c](Table& t) {
    Config merged = t.config();
    for (int s = 0; s < kSections; ++s) {
      SectionOf(merged, s).Formatting.AutoWrap = c.wrap[static_cast<std::size_t>(s)];
    }
    t.SetConfig(std::move(merged));
  };

  std::string out;
  base::StringWriter sink(out);
  std::shared_ptr<renderer::Renderer> blueprint = renderer::NewBlueprint(rendition);
  if (!painted) blueprint = std::make_shared<renderer::Unpainted>(std::move(blueprint));
  auto table =
      NewTable(sink, WithRenderer(std::move(blueprint)), WithConfig(std::move(config)), wrap_modes);
  if (!c.header.empty()) table->Header(c.header);
  if (c.stream) {
    if (!c.footer.empty()) table->Footer(c.footer);
    table->Options(WithStreaming({.Enable = true, .Sample = c.sample}));
    EXPECT_FALSE(table->Start());
    // The first row fixes a stream's column count: every row is given all.
    std::size_t cols = c.header.size();
    for (const auto& row : c.rows) cols = std::max(cols, row.size());
    for (auto row : c.rows) {
      row.resize(cols);
      EXPECT_FALSE(table->Append(row));
    }
    EXPECT_FALSE(table->Close());
    return out;
  }
  for (const auto& row : c.rows) EXPECT_FALSE(table->Append(row));
  if (!c.footer.empty()) table->Footer(c.footer);
  EXPECT_FALSE(table->Render());
  return out;
}

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines = Split(out, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Returns "" when every line has one display width, else what differs.
std::string CheckOneWidth(const std::string& out) {
  const auto lines = Lines(out);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const int first = text::Width(lines[0]);
    const int width = text::Width(lines[i]);
    if (width != first) {
      return "line " + std::to_string(i + 1) + " is " + std::to_string(width) +
             " columns wide, line 1 is " + std::to_string(first);
    }
  }
  return "";
}

// The tokens of `s` in the unit its alphabet is compared in: graphemes, or
// code points where the section breaks lines between code points.
std::vector<std::string> Tokens(std::string_view s, bool by_code_point) {
  if (!by_code_point) return Graphemes(s);
  std::vector<std::string> out;
  for (char32_t cp : CodePoints(s)) out.push_back(Encode(cp));
  return out;
}

// `text` without its CSI sequences, whose bytes are no cell's graphemes.
std::string WithoutSequences(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\x1b' && at + 1 < text.size() && text[at + 1] == '[') {
      std::size_t end = at + 2;
      while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20 &&
             static_cast<unsigned char>(text[end]) <= 0x3f) {
        ++end;
      }
      if (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x40 &&
          static_cast<unsigned char>(text[end]) <= 0x7e) {
        at = end + 1;
        continue;
      }
    }
    out += text[at++];
  }
  return out;
}

// Returns "" when no control byte but line feeds and the ESC of recognised
// sequences is drawn and no SGR colour is open at a column separator or a
// line's end, else what is wrong.
std::string CheckInert(const Case& c, const std::string& out) {
  // A separator made of white space may stand inside a cell too.
  std::string_view column = renderer::NewSymbols(c.style)->Column();
  if (column.find(' ') != std::string_view::npos) column = {};
  int number = 0;
  for (const std::string& line : Lines(out)) {
    ++number;
    bool open = false;
    for (std::size_t at = 0; at < line.size();) {
      const auto byte = static_cast<unsigned char>(line[at]);
      if (byte == 0x1b) {
        if (at + 1 >= line.size() || line[at + 1] != '[') {
          return "line " + std::to_string(number) + ": an ESC begins no sequence";
        }
        std::size_t end = at + 2;
        while (end < line.size() && static_cast<unsigned char>(line[end]) >= 0x20 &&
               static_cast<unsigned char>(line[end]) <= 0x3f) {
          ++end;
        }
        if (end < line.size() && line[end] == 'm') {
          const std::string_view params(line.data() + at + 2, end - at - 2);
          open = !(params.empty() || params == "0");
        }
        at = end + 1;
        continue;
      }
      if (byte < 0x20 || byte == 0x7f) {
        return "line " + std::to_string(number) + ": control byte " + std::to_string(byte);
      }
      if (!column.empty() && line.compare(at, column.size(), column) == 0 && open) {
        return "line " + std::to_string(number) + ": a colour is open at a column separator";
      }
      ++at;
    }
    if (open) return "line " + std::to_string(number) + ": a colour is open at its end";
  }
  return "";
}

// Returns "" when, outside truncating sections, every cell's graphemes appear
// in the drawing in order, else the first column where they do not.
std::string CheckNothingLost(const Case& c, const std::string& out) {
  // A stream cuts what it cannot widen for with a visible ellipsis.
  if (c.stream && out.find("…") != std::string::npos) return "";
  const Alphabets& alphabets = TheAlphabets();
  const auto section_of = [](int alphabet) {
    return static_cast<std::size_t>(alphabet / kMaxCols);
  };
  // A row column's own wrap mode, else its section's.
  const auto mode_of = [&](int alphabet) {
    const auto own = c.row_wrap.find(alphabet % kMaxCols);
    return section_of(alphabet) == 1 && own != c.row_wrap.end() ? own->second
                                                                : c.wrap[section_of(alphabet)];
  };
  const auto by_code_point = [&](int alphabet) { return mode_of(alphabet) == WrapBreak; };
  std::array<std::vector<std::string>, kAlphabets> want;
  std::array<std::vector<std::string>, kAlphabets> got;
  std::array<int, kAlphabets> column_of{};  // where an alphabet's cells stand now
  const auto collect = [&](std::string_view text, auto& into, int column) {
    const std::string plain = WithoutSequences(text);
    for (bool cp_unit : {false, true}) {
      for (const std::string& token : Tokens(plain, cp_unit)) {
        const auto k = alphabets.Owner(token);
        if (!k || by_code_point(*k) != cp_unit) continue;
        into[static_cast<std::size_t>(*k)].push_back(token);
        if (column >= 0) column_of[static_cast<std::size_t>(*k)] = column;
      }
    }
  };
  const auto collect_cells = [&](const std::vector<std::string>& cells) {
    for (std::size_t col = 0; col < cells.size(); ++col) {
      collect(cells[col], want, static_cast<int>(col));
    }
  };
  collect_cells(c.header);
  // A row cell that continues a merge from the row above is drawn blank.
  const bool down = (c.row_merge & (kMergeVertical | kMergeHierarchical)) != 0;
  const bool hierarchical = (c.row_merge & kMergeHierarchical) != 0;
  const std::vector<std::string> no_cells;
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    const auto& row = c.rows[r];
    const auto& above = r > 0 ? c.rows[r - 1] : no_cells;
    bool left_joined = true;
    for (std::size_t col = 0; col < row.size(); ++col) {
      const bool joins = down && r > 0 && (!hierarchical || left_joined) && !row[col].empty() &&
                         col < above.size() && row[col] == above[col];
      left_joined = joins;
      if (!joins) collect(row[col], want, static_cast<int>(col));
    }
  }
  collect_cells(c.footer);
  // Cells of one section and column hold one alphabet, and a column holds
  // one line of a cell per drawn line, so line order is cell order.
  for (const std::string& line : Lines(out)) collect(line, got, -1);

  for (int k = 0; k < kAlphabets; ++k) {
    if (mode_of(k) == WrapTruncate) continue;
    const auto& w = want[static_cast<std::size_t>(k)];
    const auto& g = got[static_cast<std::size_t>(k)];
    if (w == g) continue;
    std::size_t i = 0;
    while (i < w.size() && i < g.size() && w[i] == g[i]) ++i;
    std::ostringstream os;
    os << kSectionNames[section_of(k)] << " column " << column_of[static_cast<std::size_t>(k)]
       << ": " << w.size() << " tokens in the cells, " << g.size()
       << " drawn; first difference at token " << i << ": cell has "
       << (i < w.size() ? Quote(w[i]) : "nothing") << ", drawing has "
       << (i < g.size() ? Quote(g[i]) : "nothing");
    return os.str();
  }
  return "";
}

// ---------------------------------------------------------------------------
// Shrinking a failing case.

// Smaller variants of `c`, coarse ones first.
std::vector<Case> Smaller(const Case& c) {
  std::vector<Case> out;
  auto with = [&](auto change) {
    Case d = c;
    change(d);
    out.push_back(std::move(d));
  };
  for (std::size_t r = c.rows.size(); r-- > 0;) {
    with([r](Case& d) { d.rows.erase(d.rows.begin() + static_cast<std::ptrdiff_t>(r)); });
  }
  if (!c.header.empty()) with([](Case& d) { d.header.clear(); });
  if (!c.footer.empty()) with([](Case& d) { d.footer.clear(); });
  std::size_t cols = c.header.size();
  for (const auto& row : c.rows) cols = std::max(cols, row.size());
  for (std::size_t col = cols; col-- > 0;) {
    with([col](Case& d) {
      const auto drop = [col](std::vector<std::string>& cells) {
        if (col < cells.size()) cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(col));
      };
      drop(d.header);
      for (auto& row : d.rows) drop(row);
      drop(d.footer);
      for (auto* m : {&d.fixed, &d.row_col_max}) {
        std::map<int, int> shifted;
        for (const auto& [k, v] : *m) {
          if (k != static_cast<int>(col)) shifted[k > static_cast<int>(col) ? k - 1 : k] = v;
        }
        *m = shifted;
      }
    });
  }
  if (c.style != 1) with([](Case& d) { d.style = 1; });
  if (c.budget) with([](Case& d) { d.budget = 0; });
  if (c.max_width) with([](Case& d) { d.max_width = 0; });
  if (c.row_merge) with([](Case& d) { d.row_merge = 0; });
  for (const auto& [col, w] : c.fixed) with([col = col](Case& d) { d.fixed.erase(col); });
  for (const auto& [col, m] : c.row_wrap) with([col = col](Case& d) { d.row_wrap.erase(col); });
  for (const auto& [col, a] : c.row_break_after) {
    with([col = col](Case& d) { d.row_break_after.erase(col); });
  }
  for (const auto& [col, a] : c.row_align) with([col = col](Case& d) { d.row_align.erase(col); });
  for (const auto& [col, w] : c.row_col_max) {
    with([col = col](Case& d) { d.row_col_max.erase(col); });
  }
  for (std::size_t s = 0; s < kSections; ++s) {
    if (c.col_max[s]) with([s](Case& d) { d.col_max[s] = 0; });
    if (c.align[s] != "left") with([s](Case& d) { d.align[s] = "left"; });
  }
  if (c.pad_left != " " || c.pad_right != " ") {
    with([](Case& d) { d.pad_left = d.pad_right = " "; });
  }
  if (c.between_rows) with([](Case& d) { d.between_rows = false; });
  if (!c.between_columns) with([](Case& d) { d.between_columns = true; });
  for (std::size_t b = 0; b < 4; ++b) {
    if (!c.borders[b]) with([b](Case& d) { d.borders[b] = true; });
  }
  // Cell texts: empty, then one line fewer, one word fewer, one grapheme fewer.
  const auto cells = [](Case& d) {
    std::vector<std::string*> all;
    for (auto& cell : d.header) all.push_back(&cell);
    for (auto& row : d.rows) {
      for (auto& cell : row) all.push_back(&cell);
    }
    for (auto& cell : d.footer) all.push_back(&cell);
    return all;
  };
  Case probe = c;
  const auto texts = cells(probe);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string text = *texts[i];
    if (text.empty()) continue;
    auto set = [&](std::string v) { with([&](Case& d) { *cells(d)[i] = v; }); };
    set("");
    for (char sep : {'\n', ' '}) {
      const auto parts = Split(text, sep);
      for (std::size_t p = 0; parts.size() > 1 && p < parts.size(); ++p) {
        auto fewer = parts;
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(p));
        set(Join(fewer, sep));
      }
    }
    const auto graphemes = Graphemes(text);
    for (std::size_t g = 0; g < graphemes.size(); ++g) {
      if (graphemes[g] == " " || graphemes[g] == "\n") continue;
      std::string fewer;
      for (std::size_t h = 0; h < graphemes.size(); ++h) {
        if (h != g) fewer += graphemes[h];
      }
      set(fewer);
    }
  }
  return out;
}

using Check = std::function<std::string(const Case&, const std::string&)>;

// Greedily takes the first smaller variant that still fails, until none does.
Case Shrink(Case c, const Check& check) {
  for (bool progress = true; progress;) {
    progress = false;
    for (Case& d : Smaller(c)) {
      if (!check(d, Draw(d)).empty()) {
        c = std::move(d);
        progress = true;
        break;
      }
    }
  }
  return c;
}

// Draws kSeeds random tables; fails with the failing seeds and the smallest
// failing table found from the first of them.
void CheckAllSeeds(const Check& check) {
  std::vector<std::uint32_t> failing;
  std::optional<Case> first;
  for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
    Generator gen(seed);
    Case c = gen.Make(seed);
    if (check(c, Draw(c)).empty()) continue;
    failing.push_back(seed);
    if (!first) first = c;
  }
  if (!first) return;
  std::ostringstream seeds;
  for (auto s : failing) seeds << " " << s;
  const Case small = Shrink(*first, check);
  const std::string drawn = Draw(small);
  ADD_FAILURE() << failing.size() << " of " << kSeeds << " tables fail; seeds:" << seeds.str()
                << "\n\nSeed " << first->seed << " as generated:\n"
                << Describe(*first) << "\nShrunk to:\n"
                << Describe(small) << "Failure: " << check(small, drawn) << "\nDrawn:\n"
                << drawn;
}

TEST(TablePropertyTest, AlphabetsAreDisjointFromGlyphsAndEachOther) {
  const Alphabets& a = TheAlphabets();
  for (int k = 0; k < kAlphabets; ++k) {
    SCOPED_TRACE(k);
    const auto& items = a.items[static_cast<std::size_t>(k)];
    ASSERT_FALSE(items[kAscii].empty());
    for (const auto& category : items) {
      for (const std::string& g : category) {
        EXPECT_EQ(Graphemes(g).size(), 1u) << g;
        EXPECT_EQ(a.Owner(g), k) << g;
      }
    }
  }
}

TEST(TablePropertyTest, EveryLineHasOneDisplayWidth) {
  CheckAllSeeds([](const Case&, const std::string& out) { return CheckOneWidth(out); });
}

TEST(TablePropertyTest, NoGraphemeIsLostOutsideTruncation) { CheckAllSeeds(CheckNothingLost); }

TEST(TablePropertyTest, ControlsAreInertAndColoursStayInTheirCells) { CheckAllSeeds(CheckInert); }

TEST(TablePropertyTest, AStreamSampledWholeDrawsTheBatch) {
  CheckAllSeeds([](const Case& c, const std::string& out) -> std::string {
    if (c.stream) return {};
    // The stream is given every row with the table's column count.
    Case batch = c;
    std::size_t cols = c.header.size();
    for (const auto& row : c.rows) cols = std::max(cols, row.size());
    for (auto& row : batch.rows) row.resize(cols);
    const std::string expected = batch.rows == c.rows ? out : Draw(batch);
    Case streamed = batch;
    streamed.stream = true;
    streamed.sample = static_cast<int>(c.rows.size()) + 1;
    const std::string drawn = Draw(streamed);
    if (drawn == expected) return {};
    return "the stream sampled whole differs from the batch:\n" + drawn + "batch:\n" + expected;
  });
}

TEST(TablePropertyTest, PaintedRowsEqualRowsDrawnCellByCell) {
  CheckAllSeeds([](const Case& c, const std::string& out) -> std::string {
    if (c.stream) return {};
    const std::string reference = Draw(c, false);
    if (out == reference) return {};
    return "painted output differs from the cell-by-cell drawing:\n" + reference;
  });
}

}  // namespace
}  // namespace moravel::table
