#include "app/fit.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "moravel/text/width.h"
#include "moravel/text/wrap.h"

namespace moravel::app {
namespace {

// Where a text may break.
enum class Breaks { kNever, kAnywhere, kAfterSpaceOrHyphen };

// The columns whose row texts may break: the currency's name and the publish
// time.
constexpr std::size_t kName = 0;
constexpr std::size_t kTime = kColumns - 1;

constexpr Breaks kTitleBreaks = Breaks::kAnywhere;
constexpr std::array<Breaks, kColumns> kRowBreaks = {Breaks::kAnywhere,
                                                     Breaks::kNever,
                                                     Breaks::kNever,
                                                     Breaks::kNever,
                                                     Breaks::kNever,
                                                     Breaks::kNever,
                                                     Breaks::kAfterSpaceOrHyphen};

// The parts of `text` between the places it may break, in order: its
// grapheme clusters (those of no width joined to the one before), or the
// runs that end in a space or a hyphen; a part keeps the space it ends in.
std::vector<std::string_view> Parts(std::string_view text, Breaks breaks) {
  if (breaks == Breaks::kAnywhere) {
    std::vector<std::string_view> clusters = table::text::BreakGraphemes(text, 1);
    if (clusters.empty()) clusters.push_back(text);
    return clusters;
  }
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  if (breaks == Breaks::kAfterSpaceOrHyphen) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ' || text[i] == '-') {
        parts.push_back(text.substr(start, i + 1 - start));
        start = i + 1;
      }
    }
  }
  if (start < text.size() || parts.empty()) parts.push_back(text.substr(start));
  return parts;
}

// The width of `part` without the space it may end in.
int PartWidth(std::string_view part) {
  if (part.ends_with(' ')) part.remove_suffix(1);
  return table::text::Width(part);
}

int WidestPart(std::string_view text, Breaks breaks) {
  int widest = 0;
  for (std::string_view part : Parts(text, breaks)) widest = std::max(widest, PartWidth(part));
  return widest;
}

// `text` broken into lines at most `width` wide, filled greedily; the space
// at a break is dropped. A part wider than `width` gets a line of its own.
std::string BreakLines(std::string_view text, Breaks breaks, int width) {
  if (breaks == Breaks::kNever || table::text::Width(text) <= width) return std::string(text);
  std::string out;
  int line_width = 0;
  for (std::string_view part : Parts(text, breaks)) {
    const int w = PartWidth(part);
    if (line_width > 0 && line_width + w > width) {
      if (out.ends_with(' ')) out.pop_back();
      out += '\n';
      line_width = 0;
    }
    out += part;
    line_width += table::text::Width(part);
  }
  if (out.ends_with(' ') && line_width > width) out.pop_back();
  return out;
}

// The lines of `text` broken to fit a column `width` wide.
int LineCount(std::string_view text, Breaks breaks, int width) {
  const std::string lines = BreakLines(text, breaks, width - 2 * kCellPadding);
  return 1 + static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
}

// The content lines of the table drawn with `widths`: the title line's and
// every row's, each as tall as its tallest cell.
int TableLines(const Cells& titles, const std::vector<Cells>& rows,
               const std::array<int, kColumns>& widths) {
  int total = 0;
  int title_lines = 1;
  for (std::size_t c = 0; c < kColumns; ++c) {
    title_lines = std::max(title_lines, LineCount(titles[c], kTitleBreaks, widths[c]));
  }
  total += title_lines;
  for (const Cells& row : rows) {
    int row_lines = 1;
    for (const std::size_t c : {kName, kTime}) {
      row_lines = std::max(row_lines, LineCount(row[c], kRowBreaks[c], widths[c]));
    }
    total += row_lines;
  }
  return total;
}

// Takes up to `excess` columns from `widths`, never below `floor`: from each
// in proportion to its slack, then what rounding left one at a time from the
// column with the most slack. Returns the columns taken.
int Shrink(std::array<int, kColumns>& widths, const std::array<int, kColumns>& floor, int excess) {
  int slack = 0;
  for (std::size_t c = 0; c < kColumns; ++c) slack += std::max(widths[c] - floor[c], 0);
  excess = std::min(excess, slack);
  if (excess <= 0) return 0;
  int taken = 0;
  const std::array<int, kColumns> before = widths;
  for (std::size_t c = 0; c < kColumns; ++c) {
    const int cut = excess * std::max(before[c] - floor[c], 0) / slack;
    widths[c] -= cut;
    taken += cut;
  }
  for (; taken < excess; ++taken) {
    std::size_t most = 0;
    for (std::size_t c = 1; c < kColumns; ++c) {
      if (widths[c] - floor[c] > widths[most] - floor[most]) most = c;
    }
    --widths[most];
  }
  return excess;
}

}  // namespace

std::optional<Fitted> FitColumns(const Cells& titles, const std::vector<Cells>& rows, int width,
                                 int rule_width) {
  std::array<int, kColumns> natural{};      // every text on one line
  std::array<int, kColumns> row_natural{};  // the titles broken, the rows not
  std::array<int, kColumns> narrowest{};    // every text broken where it may
  for (std::size_t c = 0; c < kColumns; ++c) {
    narrowest[c] = WidestPart(titles[c], kTitleBreaks);
    for (const Cells& row : rows) {
      row_natural[c] = std::max(row_natural[c], table::text::Width(row[c]));
      narrowest[c] = std::max(narrowest[c], WidestPart(row[c], kRowBreaks[c]));
    }
    natural[c] = std::max({table::text::Width(titles[c]), row_natural[c], 1}) + 2 * kCellPadding;
    narrowest[c] = std::max(narrowest[c], 1) + 2 * kCellPadding;
    row_natural[c] = std::max(row_natural[c] + 2 * kCellPadding, narrowest[c]);
  }
  int total = rule_width * (kColumns + 1);
  for (int w : natural) total += w;
  if (total <= width) return std::nullopt;

  // Room is taken first where only the titles wrap. What is still missing
  // comes from the two columns whose rows wrap, split between them so that
  // the table has the fewest lines.
  Fitted fitted{.widths = natural, .titles = titles, .rows = rows};
  const int excess = total - width - Shrink(fitted.widths, row_natural, total - width);
  if (excess > 0) {
    const std::array<int, kColumns> widest = fitted.widths;
    const int room = widest[kName] + widest[kTime] - excess;
    std::array<int, kColumns> trial = widest;
    fitted.widths[kName] = narrowest[kName];
    fitted.widths[kTime] = narrowest[kTime];
    // From the widest name down, so that of equal heights the one with the
    // wider names wins.
    int fewest = std::numeric_limits<int>::max();
    for (int name = widest[kName]; name >= narrowest[kName]; --name) {
      trial[kName] = name;
      trial[kTime] = std::min(room - name, widest[kTime]);
      if (trial[kTime] < narrowest[kTime]) continue;
      const int lines = TableLines(titles, rows, trial);
      if (lines < fewest) {
        fewest = lines;
        fitted.widths = trial;
      }
    }
  }
  for (std::size_t c = 0; c < kColumns; ++c) {
    const int room = fitted.widths[c] - 2 * kCellPadding;
    fitted.titles[c] = BreakLines(titles[c], kTitleBreaks, room);
    for (Cells& row : fitted.rows) row[c] = BreakLines(row[c], kRowBreaks[c], room);
  }
  return fitted;
}

}  // namespace moravel::app
