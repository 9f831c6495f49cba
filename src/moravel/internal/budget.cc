#include "moravel/internal/budget.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "moravel/internal/column_maxima.h"
#include "moravel/internal/fit.h"
#include "moravel/text/text_arena.h"

namespace moravel::table::internal {
namespace {

int Round(double v) { return static_cast<int>(std::round(v)); }

// Brings the sum of `widths` towards `target` one column per step, in
// ascending column order and cyclically, over the columns `order` lists:
// `steps` columns gained, or (negative) taken back where a column stays at
// `floor` or more. A step that would go below the floor is skipped, not
// retried, so the target may be missed.
void SpreadError(std::vector<int>& widths, const std::vector<std::size_t>& order, long long steps,
                 const std::vector<int>& floor) {
  if (order.empty()) return;
  for (long long step = 0; step < std::llabs(steps); ++step) {
    const std::size_t j = order[static_cast<std::size_t>(step) % order.size()];
    if (steps > 0) {
      ++widths[j];
    } else if (widths[j] - 1 >= floor[j]) {
      --widths[j];
    }
  }
}

// The hard minimums do not fit: they are scaled down together, at least 1
// each while the target is positive.
void ScaleMinimums(std::vector<int>& widths, const std::vector<int>& minimum,
                   const std::vector<int>& floor, long long min_sum, int target) {
  const double ratio = std::max(0.0, static_cast<double>(target) / static_cast<double>(min_sum));
  std::vector<int> lowest(widths.size());
  long long sum = 0;
  for (std::size_t j = 0; j < widths.size(); ++j) {
    lowest[j] = std::max(target == 0 ? 0 : 1, floor[j]);
    widths[j] = std::max(lowest[j], Round(minimum[j] * ratio));
    sum += widths[j];
  }
  std::vector<std::size_t> all(widths.size());
  for (std::size_t j = 0; j < all.size(); ++j) all[j] = j;
  SpreadError(widths, all, target - sum, lowest);
}

// The minimums fit: each column starts at its minimum and the rest of the
// target goes to the columns that want more, in proportion to how much more;
// with none wanting more, evenly, lowest columns first.
void ShareRemainder(std::vector<int>& widths, const std::vector<int>& natural,
                    const std::vector<int>& minimum, long long remainder) {
  widths = minimum;
  if (remainder <= 0) return;
  std::vector<std::size_t> flexible;
  long long potential = 0;
  for (std::size_t j = 0; j < widths.size(); ++j) {
    if (natural[j] > minimum[j]) {
      flexible.push_back(j);
      potential += natural[j] - minimum[j];
    }
  }
  if (potential == 0) {
    const auto n = static_cast<long long>(widths.size());
    for (std::size_t l = 0; l < widths.size(); ++l) {
      widths[l] += static_cast<int>(remainder / n + (static_cast<long long>(l) < remainder % n));
    }
    return;
  }
  long long shared = 0;
  for (std::size_t j : flexible) {
    const int share = Round(static_cast<double>(natural[j] - minimum[j]) /
                            static_cast<double>(potential) * static_cast<double>(remainder));
    widths[j] += share;
    shared += share;
  }
  SpreadError(widths, flexible, remainder - shared, minimum);
}

// Raises every column of `widths` below its `floor` to it and brings a sum
// above `target` back down by taking from the columns above their floors,
// in proportion to how far above (whole columns, the rest one column at a
// time, lowest first), so that the table is wider than asked only when
// every column stands at its floor (at least 1 while `target` is). Returns the columns left at
// their floor when the floors cost the target anything.
std::vector<std::size_t> HonourFloors(std::vector<int>& widths, const std::vector<int>& floor,
                                      int target) {
  // No column goes below one column while the target is positive.
  std::vector<int> lowest(floor);
  long long sum = 0;
  for (std::size_t j = 0; j < widths.size(); ++j) {
    if (target >= 1) lowest[j] = std::max(lowest[j], 1);
    widths[j] = std::max(widths[j], lowest[j]);
    sum += widths[j];
  }
  const long long deficit = sum - target;
  std::vector<std::size_t> at_floor;
  if (deficit <= 0) return at_floor;
  std::vector<std::size_t> giving;
  long long slack = 0;
  for (std::size_t j = 0; j < widths.size(); ++j) {
    if (widths[j] > lowest[j]) {
      giving.push_back(j);
      slack += widths[j] - lowest[j];
    }
  }
  const long long take = std::min(deficit, slack);
  long long taken = 0;
  if (take == 0) {
    for (std::size_t j = 0; j < widths.size(); ++j) at_floor.push_back(j);
    return at_floor;
  }
  // Whole shares first (never more than a column can give), then the rest
  // a column at a time.
  for (std::size_t j : giving) {
    const auto share = static_cast<int>((widths[j] - lowest[j]) * take / slack);
    widths[j] -= share;
    taken += share;
  }
  for (std::size_t k = 0; taken < take; k = (k + 1) % giving.size()) {
    const std::size_t j = giving[k];
    if (widths[j] > lowest[j]) {
      --widths[j];
      ++taken;
    }
  }
  for (std::size_t j = 0; j < widths.size(); ++j) {
    if (widths[j] == lowest[j]) at_floor.push_back(j);
  }
  return at_floor;
}

// Adds to `out` what each horizontally merged text in row `row` of `merges`
// needs to be shown whole by its column's wrap mode over the columns it
// spans: its narrowest room (see NarrowestRoom) and its first column's
// padding, `pad`.
// `line_at(k)` gives the row's line k of `lines`.
template <typename LineAt, typename Pad>
void AddSpanFloors(std::size_t lines, const LineAt& line_at, const SectionMerges& merges, int row,
                   const SectionSettings& section, const Pad& pad, std::vector<SpanNeed>& out) {
  for (std::size_t k = 0; k < lines; ++k) {
    const LineView line = line_at(k);
    for (std::size_t c = 0; c < line.size(); ++c) {
      const renderer::MergeStateOption h = merges.At(row, static_cast<int>(c)).Horizontal;
      if (!h.Present || !h.Start) continue;
      out.push_back(
          {.first = static_cast<int>(c),
           .span = h.Span,
           .width = pad(c) + NarrowestRoom(line[c], section.Wrap(c), section.BreakAfter(c))});
    }
  }
}

// The lines a table of the lines of `in` draws, counted per column: how many
// lines each cell of column `col` takes at a room of `room` columns, per row
// (the header first, then each row, then the footer).
class LineCounts {
 public:
  explicit LineCounts(const LayoutInput& in) : in_(in) {}

  // Per row, the lines column `col` takes when `width` wide.
  std::vector<int> Column(std::size_t col, int width) {
    std::vector<int> counts;
    const Settings& settings = in_.settings;
    const auto count = [&](const SectionSettings& section, auto lines_of_row) {
      int lines = 0;
      lines_of_row([&](std::string_view text) {
        if (text.empty()) return;
        fitted_.clear();
        const int room = std::max(1, width - section.PaddingWidth(col));
        FitLine(text, room, section.Wrap(col), Fit::kRoom, settings.TrimAll(), arena_, fitted_,
                section.BreakAfter(col));
        lines += static_cast<int>(fitted_.size());
      });
      counts.push_back(lines);
    };
    const auto visual = [&](const VisualLines& lines) {
      return [&lines, col](auto each) {
        for (const CellLine& line : lines) each(col < line.size() ? line[col] : "");
      };
    };
    count(settings.header, visual(in_.headerLines));
    for (std::size_t r = 0; r < in_.rowLines.size(); ++r) {
      const RowLines::Row row = in_.rowLines[r];
      count(settings.row, [&row, col](auto each) {
        for (std::size_t k = 0; k < row.size(); ++k) each(col < row[k].size() ? row[k][col] : "");
      });
    }
    count(settings.footer, visual(in_.footerLines));
    arena_.Clear();
    return counts;
  }

 private:
  const LayoutInput& in_;
  text::TextArena arena_;
  std::vector<std::string_view> fitted_;
};

// The table's lines: per row the most any column takes, at least one for a
// row that has a line at all (the header and footer only when they do).
long long TotalLines(const std::vector<std::vector<int>>& counts, std::size_t rows) {
  long long total = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    int most = 0;
    for (const std::vector<int>& column : counts) most = std::max(most, column[r]);
    total += most;
  }
  return total;
}

// Narrows the columns from `start` to `target`, each step where it adds
// the fewest lines for the columns it frees: a column is narrowed to the
// narrowest width that draws as many lines as one column less does (the
// widest column above its lowest width on a tie), never below `lowest`.
std::vector<int> Narrow(LineCounts& lines, const std::vector<int>& start,
                        const std::vector<int>& lowest, int target) {
  const std::size_t n = start.size();
  std::vector<int> widths(n);
  long long sum = 0;
  for (std::size_t j = 0; j < n; ++j) {
    widths[j] = std::max(start[j], lowest[j]);
    sum += widths[j];
  }
  std::vector<std::vector<int>> counts(n);
  for (std::size_t j = 0; j < n; ++j) counts[j] = lines.Column(j, widths[j]);
  const std::size_t rows = n > 0 ? counts[0].size() : 0;
  long long total = TotalLines(counts, rows);
  // How many columns `k` can give up afterwards for no line at all.
  const auto free_columns = [&](std::size_t k) {
    int free = 0;
    while (widths[k] - free > lowest[k]) {
      std::vector<int> narrower = lines.Column(k, widths[k] - free - 1);
      std::swap(counts[k], narrower);
      const bool same = TotalLines(counts, rows) == total;
      std::swap(counts[k], narrower);
      if (!same) break;
      ++free;
    }
    return free;
  };
  // What narrowing column `j` by `freed` to lines `narrower` lets the other
  // columns give up for free: a taller row that others may fill.
  const auto unlocked = [&](std::size_t j, int freed, std::vector<int>& narrower) {
    std::swap(counts[j], narrower);
    widths[j] -= freed;
    const long long before = total;
    total = TotalLines(counts, rows);
    int sum_free = 0;
    for (std::size_t k = 0; k < n; ++k) {
      if (k != j) sum_free += free_columns(k);
    }
    total = before;
    widths[j] += freed;
    std::swap(counts[j], narrower);
    return sum_free;
  };
  while (sum > target) {
    std::size_t best = n;
    long long best_added = 0;
    int best_freed = 0;
    int best_unlocked = -1;
    std::vector<int> best_counts;
    for (std::size_t j = 0; j < n; ++j) {
      if (widths[j] <= lowest[j]) continue;
      std::vector<int> narrower = lines.Column(j, widths[j] - 1);
      int freed = 1;
      while (freed < sum - target && widths[j] - freed > lowest[j] &&
             lines.Column(j, widths[j] - freed - 1) == narrower) {
        ++freed;
      }
      std::swap(counts[j], narrower);
      const long long added = TotalLines(counts, rows) - total;
      std::swap(counts[j], narrower);
      // Fewer lines per column freed; on a tie the move that lets the other
      // columns give up the most for free, then more columns, then the
      // widest column.
      const long long lhs = added * (best == n ? 1 : best_freed);
      const long long rhs = best_added * freed;
      bool better = best == n || lhs < rhs;
      int opens = -1;
      if (!better && lhs == rhs && added > 0) {
        if (best_unlocked < 0) best_unlocked = unlocked(best, best_freed, best_counts);
        opens = unlocked(j, freed, narrower);
        better = opens > best_unlocked ||
                 (opens == best_unlocked &&
                  (freed > best_freed ||
                   (freed == best_freed && widths[j] - lowest[j] > widths[best] - lowest[best])));
      } else if (!better && lhs == rhs) {
        better = freed > best_freed ||
                 (freed == best_freed && widths[j] - lowest[j] > widths[best] - lowest[best]);
      }
      if (better) {
        best = j;
        best_added = added;
        best_freed = freed;
        best_unlocked = opens;
        best_counts = std::move(narrower);
      }
    }
    if (best == n) break;  // every column at its lowest
    widths[best] -= best_freed;
    sum -= best_freed;
    counts[best] = std::move(best_counts);
    total = TotalLines(counts, rows);
  }
  return widths;
}

// The lines the table draws with column `widths`.
long long LinesAt(LineCounts& lines, const std::vector<int>& widths) {
  std::vector<std::vector<int>> counts;
  for (std::size_t j = 0; j < widths.size(); ++j) counts.push_back(lines.Column(j, widths[j]));
  return TotalLines(counts, counts.empty() ? 0 : counts[0].size());
}

// Narrow from the natural widths, then better it: a column given back the
// room that saves it a line, the others narrowed again around it, wherever
// the table then draws fewer lines. A greedy narrowing alone may spend the
// room on a column that every row pays for.
std::vector<int> FewestLines(const LayoutInput& in, const std::vector<int>& natural,
                             const std::vector<int>& lowest, int target) {
  LineCounts lines(in);
  std::vector<int> widths = Narrow(lines, natural, lowest, target);
  long long total = LinesAt(lines, widths);
  const std::size_t n = widths.size();
  for (std::size_t round = 0; round < 2 * n; ++round) {
    bool improved = false;
    for (std::size_t i = 0; i < n; ++i) {
      const std::vector<int> now = lines.Column(i, widths[i]);
      int up = widths[i] + 1;
      while (up <= natural[i] && lines.Column(i, up) == now) ++up;
      if (up > natural[i]) continue;
      std::vector<int> start = widths;
      std::vector<int> low = lowest;
      start[i] = low[i] = up;
      const std::vector<int> candidate = Narrow(lines, start, low, target);
      long long sum = 0;
      long long before = 0;
      for (std::size_t j = 0; j < n; ++j) {
        sum += candidate[j];
        before += widths[j];
      }
      const long long with = LinesAt(lines, candidate);
      if (with < total && sum <= std::max<long long>(target, before)) {
        widths = candidate;
        total = with;
        improved = true;
      }
    }
    if (!improved) break;
  }
  return widths;
}

}  // namespace

std::string JoinedWidths(const std::vector<int>& widths) {
  std::string out;
  for (int w : widths) {
    if (!out.empty()) out += ' ';
    out += std::to_string(w);
  }
  return out;
}

std::vector<int> ShareBudget(const std::vector<int>& natural, const std::vector<int>& minimum,
                             const std::vector<int>& floor, int target,
                             std::vector<std::size_t>* at_floor) {
  std::vector<int> widths = natural;
  long long min_sum = 0;
  for (int m : minimum) min_sum += m;
  if (target < min_sum && min_sum > 0) {
    ScaleMinimums(widths, minimum, floor, min_sum, target);
  } else {
    ShareRemainder(widths, natural, minimum, target - min_sum);
  }
  for (int& w : widths) {
    if (w < 1 && target >= 1) {
      w = 1;
    } else if (w < 0) {
      w = 0;
    }
  }
  std::vector<std::size_t> floored = HonourFloors(widths, floor, target);
  if (at_floor != nullptr) *at_floor = std::move(floored);
  return widths;
}

std::vector<int> ColumnFloors(const LayoutInput& in, std::size_t n) {
  std::vector<int> floor(n, 1);
  // A merged text needs its room over the columns it spans, not in each.
  std::vector<SpanNeed> spans;
  const Settings& settings = in.settings;
  const auto raise = [&](const SectionSettings& section, const auto& lines,
                         const SectionMerges* merges) {
    ColumnMaxima maxima(section, [&section](std::string_view line, std::size_t col) {
      return NarrowestRoom(line, section.Wrap(col), section.BreakAfter(col));
    });
    maxima.Add(lines, merges);
    // A column holds its padding and one character of the text it shows; an
    // open column also one of the rows still to come (a stream's). A fixed
    // width is taken as given where no text needs more.
    const bool drawn = !lines.empty() || &section == &settings.row;
    for (std::size_t j = 0; j < n; ++j) {
      const bool open = !settings.Width(static_cast<int>(j)).set;
      floor[j] = std::max({floor[j], maxima.At(j), drawn && open ? maxima.Pad(j) + 1 : 1});
    }
    if (merges == nullptr || merges->Empty()) return;
    const auto pad = [&maxima](std::size_t c) { return maxima.Pad(c); };
    if constexpr (std::is_same_v<std::decay_t<decltype(lines)>, RowLines>) {
      for (std::size_t r = 0; r < lines.size(); ++r) {
        if (!merges->HasHorizontal(static_cast<int>(r))) continue;
        const RowLines::Row row = lines[r];
        AddSpanFloors(
            row.size(), [&row](std::size_t k) { return row[k]; }, *merges, static_cast<int>(r),
            section, pad, spans);
      }
    } else if (merges->HasHorizontal(0)) {
      AddSpanFloors(
          lines.size(), [&lines](std::size_t k) { return LineView(lines[k]); }, *merges, 0, section,
          pad, spans);
    }
  };
  raise(settings.header, in.headerLines, in.headerMerges);
  raise(settings.row, in.rowLines, in.rowMerges);
  raise(settings.footer, in.footerLines, in.footerMerges);
  if (!spans.empty()) WidenForSpans(floor, spans, settings.separator, settings.compact_merge);
  return floor;
}

std::vector<int> FitBudget(const LayoutInput& in, const std::vector<int>& natural,
                           const std::vector<int>& floor, const Widths& header,
                           const std::vector<bool>& zero) {
  const Settings& settings = in.settings;
  const int n = static_cast<int>(natural.size());
  long long total = 0;
  for (int w : natural) total += w;
  const int allowance = n >= 2 ? settings.separator * (n - 1) : 0;
  const base::Logger& log = in.logger;
  if (settings.budget >= total + allowance) {
    if (log.Enabled()) {
      log.Log("widths: budget " + std::to_string(settings.budget) + " holds " +
              std::to_string(total) + " + " + std::to_string(allowance) + " separators");
    }
    return natural;
  }

  int target = std::max(0, settings.budget - allowance);
  if (n > 0 && target < n) target = n;
  // A header that is truncated rather than wrapped keeps its width as long
  // as the budget allows. The shares are the budget's arithmetic over these
  // minimums; the floors (a column's widest unbreakable text) are honoured
  // after it, by taking their room from the columns that can give it.
  std::vector<int> minimum(floor.size(), 1);
  if (!in.headerLines.empty()) {
    for (std::size_t j = 0; j < minimum.size(); ++j) {
      if (!Wraps(settings.header.Wrap(j)))
        minimum[j] = std::max(minimum[j], header.Get(static_cast<int>(j)));
    }
    // A merged title is kept whole over its columns like any other.
    if (!Wraps(settings.header.wrap) && in.headerMerges != nullptr)
      WidenShownForSpans(minimum, in.headerMerges->Needs(), settings, zero);
  }
  std::vector<std::size_t> at_floor;
  std::vector<int> widths;
  if (settings.fewest_lines) {
    // The header's minimums hold while the floors leave room for them.
    std::vector<int> lowest(floor);
    long long lowest_sum = 0;
    for (std::size_t j = 0; j < lowest.size(); ++j) {
      lowest[j] = std::max(lowest[j], minimum[j]);
      lowest_sum += lowest[j];
    }
    widths = FewestLines(in, natural, lowest_sum <= target ? lowest : floor, target);
  } else {
    widths = ShareBudget(natural, minimum, floor, target, &at_floor);
  }
  if (log.Enabled()) {
    log.Log("widths: budget " + std::to_string(settings.budget) + " < " + std::to_string(total) +
            " + " + std::to_string(allowance) + " separators; target " + std::to_string(target) +
            ", minimums " + JoinedWidths(minimum) + ", shrunk to " + JoinedWidths(widths));
    if (!at_floor.empty()) {
      std::vector<int> columns(at_floor.begin(), at_floor.end());
      log.Log("widths: at their floor (widest unbreakable text): columns " + JoinedWidths(columns));
    }
  }
  return widths;
}

}  // namespace moravel::table::internal
