/*
 * Works out how wide each column is and how much text a cell may hold. Measured lines raise
 * per-section maxima, and their largest value, or a fixed width, becomes a column's natural width.
 * If a table-wide budget is too small for the natural widths plus separators, the widths are
 * rebuilt from per-column minimums and the leftover room is shared out. Columns without row
 * content are zeroed last, when hiding is on, so measuring must come before fitting and fitting
 * before hiding. Header, row and footer leave with equal widths.
 */
#include "moravel/internal/layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/internal/prepare.h"
#include "moravel/text/width.h"

namespace moravel::table::internal {
namespace {

// The widest line of `text`, which may hold line feeds.
int WidestLine(std::string_view text) {
  int widest = 0;
  // The loop ends only at the last line. For text ending in a line feed, start equals the text's
  // size there, which substr accepts, so an empty last line is measured.
  for (std::size_t start = 0;;) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      return std::max(widest, text::Width(text.substr(start)));
    }
    widest = std::max(widest, text::Width(text.substr(start, nl - start)));
    start = nl + 1;
  }
}

// Halves round away from zero, so rounded shares can add up to more or less than the amount
// shared; the callers even that out through SpreadError.
int Round(double v) { return static_cast<int>(std::round(v)); }

std::string Joined(const std::vector<int>& widths) {
  std::string out;
  for (int w : widths) {
    if (!out.empty()) out += ' ';
    out += std::to_string(w);
  }
  return out;
}

// Brings the sum of `widths` towards `target` one column per step, in
// ascending column order and cyclically, over the columns `order` lists:
// `steps` columns gained, or (negative) taken back where a column stays at
// `floor` or more. A step that would go below the floor is skipped, not
// retried, so the target may be missed.
void SpreadError(std::vector<int>& widths, const std::vector<std::size_t>& order, long long steps,
                 const std::vector<int>& floor) {
  // An empty order would make the modulo below divide by zero.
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
void ScaleMinimums(std::vector<int>& widths, const std::vector<int>& minimum, long long min_sum,
                   int target) {
  const double ratio = std::max(0.0, static_cast<double>(target) / static_cast<double>(min_sum));
  long long sum = 0;
  for (std::size_t j = 0; j < widths.size(); ++j) {
    const int w = Round(minimum[j] * ratio);
    widths[j] = w > 0 ? w : target > 0 ? 1 : 0;
    sum += widths[j];
  }
  std::vector<std::size_t> all(widths.size());
  for (std::size_t j = 0; j < all.size(); ++j) all[j] = j;
  SpreadError(widths, all, target - sum, std::vector<int>(widths.size(), target == 0 ? 0 : 1));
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
      // The comparison adds 1 to the first remainder % n columns: 5 over 3 columns gives 2, 2 and
      // 1.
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
  // Only flexible columns are corrected, and the minimums serve as floor, so taking back an
  // overshoot cannot push a column under its minimum.
  SpreadError(widths, flexible, remainder - shared, minimum);
}

// Fits `widths` into `target` columns when the hard minimums allow it, and
// as close as they allow otherwise.
void FitToTarget(std::vector<int>& widths, const std::vector<int>& natural,
                 const std::vector<int>& minimum, int target) {
  long long min_sum = 0;
  for (int m : minimum) min_sum += m;
  // A positive min_sum is required because ScaleMinimums divides by it.
  if (target < min_sum && min_sum > 0) {
    ScaleMinimums(widths, minimum, min_sum, target);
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
}

// The widest padded cell per column of a section's lines. The padding is
// measured once, not once per line.
class ColumnMaxima {
 public:
  explicit ColumnMaxima(const CellPadding& padding)
      : global_pad_(text::Width(padding.Global.Left) + text::Width(padding.Global.Right)) {
    column_pad_.reserve(padding.PerColumn.size());
    for (const Padding& p : padding.PerColumn) {
      // A column entry that is not Paddable falls back to the global padding, as do columns beyond
      // the end of PerColumn.
      column_pad_.push_back(p.Paddable() ? text::Width(p.Left) + text::Width(p.Right)
                                         : global_pad_);
    }
  }

  void Add(std::span<const std::string_view> line) {
    // Lines may differ in length; the list grows to the longest one and never shrinks, so a short
    // line leaves later columns as they were.
    if (widest_.size() < line.size()) widest_.resize(line.size(), 0);
    for (std::size_t i = 0; i < line.size(); ++i) {
      const int pad = i < column_pad_.size() ? column_pad_[i] : global_pad_;
      // Even an empty cell without padding counts as one column wide.
      widest_[i] = std::max(widest_[i], std::max(1, pad + WidestLine(line[i])));
    }
  }

  // Raises `widths` to the maxima, adding a column for every one seen.
  void RaiseTo(Widths& widths) const {
    for (std::size_t i = 0; i < widest_.size(); ++i) {
      int& w = widths.Slot(static_cast<int>(i));
      if (w < widest_[i]) w = widest_[i];
    }
  }

 private:
  int global_pad_ = 0;
  std::vector<int> column_pad_{};  // per column of the padding's PerColumn
  std::vector<int> widest_{};      // per column seen so far
};

}  // namespace

void updateWidths(std::span<const std::string_view> line, Widths& widths,
                  const CellPadding& padding) {
  ColumnMaxima maxima(padding);
  maxima.Add(line);
  maxima.RaiseTo(widths);
}

Layout calculateAndNormalizeWidths(const LayoutInput& in, GrownWidths grown) {
  const Config& config = in.config;
  for (const CellLine& line : in.headerLines) updateWidths(line, grown.header, config.Header.Padding);
  // One ColumnMaxima serves all rows, so the row padding is measured once however many lines
  // follow.
  ColumnMaxima rows(config.Row.Padding);
  for (std::size_t r = 0; r < in.rowLines.size(); ++r) {
    const RowLines::Row lines = in.rowLines[r];
    for (std::size_t k = 0; k < lines.size(); ++k) rows.Add(lines[k]);
  }
  rows.RaiseTo(grown.row);
  for (const CellLine& line : in.footerLines) updateWidths(line, grown.footer, config.Footer.Padding);

  const int n = std::max(0, in.numCols);
  std::vector<int> natural(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    const int* fixed = config.Widths.PerColumn.Find(j);
    const int widest = std::max({grown.header.Get(j), grown.row.Get(j), grown.footer.Get(j)});
    natural[static_cast<std::size_t>(j)] =
        fixed != nullptr && *fixed >= 0 ? *fixed : std::max(1, widest);
  }

  const base::Logger& log = in.logger;
  if (log.Enabled()) log.Log("widths: " + std::to_string(n) + " columns, natural " + Joined(natural));

  std::vector<int> widths = natural;
  // The budget covers columns and the separators between them. Natural {10, 20}, a separator one
  // wide and a budget of 20 leave a target of 19; with minimums of 1 the remaining 17 split into 5
  // and 12, giving {6, 13}. Fixed widths are not exempt from this shrinking.
  if (config.Widths.Global > 0) {
    long long total = 0;
    for (int w : natural) total += w;
    int allowance = 0;
    if (n >= 2 && in.rendition && in.rendition->Settings.Separators.BetweenColumns.Enabled() &&
        in.rendition->Symbols) {
      allowance = text::Width(in.rendition->Symbols->Column()) * (n - 1);
    }
    if (config.Widths.Global < total + allowance) {
      int target = std::max(0, config.Widths.Global - allowance);
      // Each column keeps room for at least 1, even if the table then exceeds its budget.
      if (n > 0 && target < n) target = n;
      const int header_mode = config.Header.Formatting.AutoWrap;
      // Only under WrapNormal and WrapBreak may the header get narrower than its measured width;
      // in other modes that width, padding included, becomes the column's minimum.
      const bool header_is_minimum =
          header_mode != WrapNormal && header_mode != WrapBreak && !in.headerLines.empty();
      std::vector<int> minimum(static_cast<std::size_t>(n), 1);
      if (header_is_minimum) {
        for (int j = 0; j < n; ++j) {
          minimum[static_cast<std::size_t>(j)] = std::max(1, grown.header.Get(j));
        }
      }
      FitToTarget(widths, natural, minimum, target);
      if (log.Enabled()) {
        log.Log("widths: budget " + std::to_string(config.Widths.Global) + " < " +
                std::to_string(total) + " + " + std::to_string(allowance) +
                " separators; target " + std::to_string(target) + ", minimums " +
                Joined(minimum) + ", shrunk to " + Joined(widths));
      }
    } else if (log.Enabled()) {
      log.Log("widths: budget " + std::to_string(config.Widths.Global) + " holds " +
              std::to_string(total) + " + " + std::to_string(allowance) + " separators");
    }
  }

  Layout layout;
  auto [empty_columns, visible] = getEmptyColumnInfo(in.rowLines, n, config.Behavior);
  layout.emptyColumns = std::move(empty_columns);
  layout.visibleColCount = visible;
  // Hiding follows the fit, so a hidden column has taken part in it and the visible ones keep
  // their fitted widths.
  const bool hide = config.Behavior.AutoHide.Enabled();
  for (int j = 0; j < n; ++j) {
    const auto at = static_cast<std::size_t>(j);
    layout.row.Set(j, hide && layout.emptyColumns[at] ? 0 : widths[at]);
  }
  // All sections share one set of widths, so that their columns line up.
  layout.header = layout.row;
  layout.footer = layout.row;
  if (log.Enabled() && hide && visible < n) {
    log.Log("widths: " + std::to_string(n - visible) + " empty columns hidden");
  }
  return layout;
}

int calculateContentMaxWidth(int col, const CellConfig& section, const Config& table,
                             int pad_left_width, int pad_right_width,
                             const Widths* stream_widths) {
  // Stream widths override every configured limit. Otherwise the first positive value wins: the
  // table's width for the column, its global width, the section's maximum for the column, the
  // section's global maximum, then MaxWidth unless wrapping is WrapNone. A limit of 20 with
  // padding 1 and 1 leaves 18 for text.
  if (stream_widths) {
    return std::max(0, stream_widths->Get(col) - pad_left_width - pad_right_width);
  }
  int total = 0;
  if (table.Widths.Constrained()) {
    const int* per_column = table.Widths.PerColumn.Find(col);
    if (per_column != nullptr && *per_column > 0) {
      total = *per_column;
    } else if (table.Widths.Global > 0) {
      total = table.Widths.Global;
    }
  }
  if (total == 0) {
    const int* per_column = section.ColMaxWidths.PerColumn.Find(col);
    if (per_column != nullptr && *per_column > 0) {
      total = *per_column;
    } else if (section.ColMaxWidths.Global > 0) {
      total = section.ColMaxWidths.Global;
    } else if (table.MaxWidth > 0 && section.Formatting.AutoWrap != WrapNone) {
      total = table.MaxWidth;
    }
  }
  // No limit was configured, so padding is not subtracted and the result is 0.
  if (total == 0) return 0;
  return std::max(0, total - pad_left_width - pad_right_width);
}

std::pair<std::vector<bool>, int> getEmptyColumnInfo(const RowLines& row_lines, int num_cols,
                                                     const Behavior& behavior) {
  const auto n = static_cast<std::size_t>(num_cols > 0 ? num_cols : 0);
  // Columns start as empty and one non-blank row cell clears the flag, so without rows every
  // column stays empty. Header and footer text does not count. Rows {"a", "", "x"} and {"", "",
  // "y"} give {false, true, false} and 2 visible.
  std::vector<bool> empty(n, true);
  if (behavior.AutoHide.Disabled()) {
    empty.assign(n, false);
    return {std::move(empty), num_cols};
  }
  std::size_t remaining = n;
  for (std::size_t r = 0; r < row_lines.size(); ++r) {
    const RowLines::Row lines = row_lines[r];
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const RowLines::Line line = lines[k];
      for (std::size_t col = 0; col < line.size() && col < n; ++col) {
        // Testing the flag first spares trimming columns already known to have content and makes
        // remaining drop once per column, which the early return relies on.
        if (empty[col] && !Trimmer(line[col], behavior).empty()) {
          empty[col] = false;
          --remaining;
        }
      }
      if (remaining == 0) return {std::move(empty), num_cols};
    }
  }
  return {std::move(empty), static_cast<int>(n - remaining)};
}

}  // namespace moravel::table::internal
