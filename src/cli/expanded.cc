// The expanded view: plain text, measured by the engine's text layer so
// that names and values line up by display width, CJK included.
#include <algorithm>
#include <vector>

#include "cli/draw.h"
#include "moravel/fit_text.h"
#include "moravel/text/colour.h"
#include "moravel/text/width.h"

namespace moravel::cli {
namespace {

namespace text = moravel::table::text;

// A title as one line, fitted as a cell is (fit_text.h).
std::string Name(std::string_view title) {
  std::string name;
  for (const std::string& line : table::FitText(title, 0)) {
    if (!name.empty()) name += ' ';
    name += line;
  }
  return name;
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
        names.push_back(i < titles.size() && !titles[i].empty() ? Name(titles[i])
                                                                : std::to_string(i + 1));
      }
      name_widths.clear();
      name_width = 0;
      for (const std::string& name : names) {
        name_widths.push_back(text::Width(name));
        name_width = std::max(name_width, name_widths.back());
      }
    }
    // --wrap none keeps a value whole, as a batch table keeps a cell.
    const int room = surface.width > 0 && options.wrap != WrapMode::kNone
                         ? std::max(1, surface.width - name_width - 3)
                         : 0;
    const table::FitRule rule{.Wrap = EngineWrap(options.wrap)};
    block.clear();
    arena.Clear();
    int value_width = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      fitted = table::FitText(i < cells.size() ? cells[i] : std::string_view(), room, rule);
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
    for (const std::string& caption : table::FitText(options.caption, surface.width)) {
      out.Write(caption + "\n");
    }
  }
  return std::nullopt;
}

}  // namespace moravel::cli
