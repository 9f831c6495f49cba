// The expanded view: plain text, measured by the engine's text layer so
// that names and values line up by display width, CJK included.
#include <algorithm>
#include <vector>

#include "cli/draw.h"
#include "moravel/text/colour.h"
#include "moravel/text/inert.h"
#include "moravel/text/tab_width.h"
#include "moravel/text/width.h"
#include "moravel/text/wrap.h"

namespace moravel::cli {
namespace {

namespace text = moravel::table::text;

// Appends the lines `line` is fitted into within `room` columns (0: no
// limit) under `mode`, as the table's cells are fitted.
void FitLine(std::string_view line, int room, WrapMode mode, std::vector<std::string>& out) {
  if (room <= 0 || mode == WrapMode::kNone || text::Width(line) <= room) {
    out.emplace_back(line);
    return;
  }
  switch (mode) {
    case WrapMode::kNormal:
      for (std::string& piece : text::WrapString(line, room).lines) out.push_back(std::move(piece));
      return;
    case WrapMode::kTruncate: out.push_back(text::Truncate(line, room, "…")); return;
    case WrapMode::kBreak:
      while (text::Width(line) > room) {
        // Each piece keeps one column for the mark; a character wider than
        // the room still goes whole, so the walk always advances.
        auto [piece, width] = text::stringToDisplayWidth(line, std::max(1, room - 1));
        if (piece.empty()) piece = text::stringToDisplayWidth(line, 2).first;
        if (piece.empty()) piece = line.substr(0, 1);
        out.push_back(std::string(piece) + "↩");
        line.remove_prefix(piece.size());
      }
      out.emplace_back(line);
      return;
    case WrapMode::kNone: break;
  }
  out.emplace_back(line);
}

// A value's lines, split at line feeds.
std::vector<std::string_view> SplitLines(std::string_view value) {
  std::vector<std::string_view> lines;
  while (true) {
    const std::size_t nl = value.find('\n');
    std::string_view line = value.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) return lines;
    value.remove_prefix(nl + 1);
  }
}

// A cell as the table engine shows it: controls made visible (inert.h),
// tabs as spaces.
std::string Prepare(std::string_view cell) {
  std::string sealed = text::Inert(cell);
  if (sealed.find('\t') == std::string::npos) return sealed;
  std::string out;
  const std::string spaces(static_cast<std::size_t>(std::max(1, text::TabWidth())), ' ');
  for (char c : sealed) {
    if (c == '\t') {
      out += spaces;
    } else {
      out += c;
    }
  }
  return out;
}

void Pad(std::string& line, int width) {
  if (width > 0) line.append(static_cast<std::size_t>(width), ' ');
}

}  // namespace

std::optional<Problem> DrawExpanded(Feed& feed, const Options& options, const Surface& surface,
                                    Output& out) {
  if (!feed.Open()) return feed.problem();
  if (feed.reader().keys() == nullptr && feed.CheckColumns()) return feed.problem();
  std::vector<std::string> names;
  std::vector<int> name_widths;
  std::size_t known_titles = static_cast<std::size_t>(-1);
  int name_width = 0;
  std::vector<std::string> fitted;
  std::vector<std::string_view> views;
  table::text::TextArena arena;
  std::vector<std::pair<std::size_t, std::string>> block;  // name index, value line
  std::string line;
  while (feed.Next()) {
    const auto cells = feed.cells();
    if (feed.header().size() != known_titles || cells.size() > names.size()) {
      known_titles = feed.header().size();
      // JSON keys name the values even where no header is drawn.
      const bool named = feed.has_header() || feed.reader().keys() != nullptr;
      const std::vector<std::string> titles = named ? feed.Titles() : std::vector<std::string>{};
      names.clear();
      for (std::size_t i = 0; i < std::max(titles.size(), cells.size()); ++i) {
        names.push_back(i < titles.size() && !titles[i].empty() ? Prepare(titles[i])
                                                                : std::to_string(i + 1));
      }
      name_widths.clear();
      name_width = 0;
      for (const std::string& name : names) {
        name_widths.push_back(text::Width(name));
        name_width = std::max(name_width, name_widths.back());
      }
    }
    const int room = surface.width > 0 ? std::max(1, surface.width - name_width - 3) : 0;
    block.clear();
    arena.Clear();
    int value_width = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string value = i < cells.size() ? Prepare(cells[i]) : std::string();
      fitted.clear();
      for (std::string_view piece : SplitLines(value)) FitLine(piece, room, options.wrap, fitted);
      // A colour a value opens ends with each of its lines, as in a table.
      views.assign(fitted.begin(), fitted.end());
      text::ConfineColours(views, arena);
      for (std::string_view piece : views) {
        value_width = std::max(value_width, text::Width(piece));
        block.emplace_back(i, std::string(piece));
      }
    }
    line = "-[ RECORD " + std::to_string(feed.count()) + " ]";
    const int label_width = static_cast<int>(line.size());
    line.append(static_cast<std::size_t>(std::max(1, name_width + 3 + value_width - label_width)),
                '-');
    line += '\n';
    out.Write(line);
    std::size_t previous = static_cast<std::size_t>(-1);
    for (const auto& [index, value] : block) {
      line.clear();
      // A value's continuation lines leave the name blank.
      if (index != previous) {
        line += names[index];
        Pad(line, name_width - name_widths[index]);
      } else {
        Pad(line, name_width);
      }
      previous = index;
      line += value.empty() ? " |" : " | ";
      line += value;
      line += '\n';
      out.Write(line);
    }
    if (out.failure() != 0) return std::nullopt;
  }
  if (feed.problem() || feed.CheckColumns()) return feed.problem();
  if (!options.caption.empty()) {
    out.Write(text::Inert(options.caption));
    out.Write("\n");
  }
  return std::nullopt;
}

}  // namespace moravel::cli
