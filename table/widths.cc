/*
 * Works out how wide each table column is drawn and how much of a configured width is left for
 * cell content. Cell lines are measured with their padding into per-section width maps kept by the
 * table, which this code only ever raises. calculateAndNormalizeWidths then picks a fixed width or
 * the widest section for each column, shrinks the result through FitToTarget when the global
 * budget is too small, and gives all three sections the same widths. It reads ctx.numCols and the
 * section lines, so both must be filled in first. contentLimit works from the configuration alone,
 * not from the measured widths.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "moravel/table.h"
#include "moravel/text/width.h"

namespace moravel::table {
namespace {

// The widest line of `text`, which may hold line feeds.
int WidestLine(std::string_view text) {
  int widest = 0;
  for (std::size_t start = 0;;) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      // Empty text and text ending in a line feed end here too: start is at most text.size(),
      // where substr still yields an empty last line.
      return std::max(widest, text::Width(text.substr(start)));
    }
    widest = std::max(widest, text::Width(text.substr(start, nl - start)));
    start = nl + 1;
  }
}

int Round(double v) { return static_cast<int>(std::round(v)); }

// Fits `widths` into `target` columns when the hard minimums allow it:
// minimums first, the remainder shared in proportion to how far each column
// would like to grow, rounding errors handed out or taken back one column at
// a time in ascending order.
void FitToTarget(std::vector<int>& widths, const std::vector<int>& natural,
                 const std::vector<int>& minimum, int target) {
  const int n = static_cast<int>(widths.size());
  long long min_sum = 0;
  for (int m : minimum) min_sum += m;

  // Even the minimums do not fit, so all are scaled by one ratio. Minimums 10, 10, 10 with target
  // 10 give 3, 3, 3 and a diff of 1, which goes to the first column: 4, 3, 3. A positive min_sum
  // also means n > 0, which step % n relies on.
  if (target < min_sum && min_sum > 0) {
    double ratio = static_cast<double>(target) / static_cast<double>(min_sum);
    if (ratio < 0) ratio = 0;
    long long sum = 0;
    for (int j = 0; j < n; ++j) {
      int w = Round(minimum[j] * ratio);
      if (w <= 0 && target > 0) {
        w = 1;
      } else if (w < 0) {
        w = 0;
      }
      widths[j] = w;
      sum += w;
    }
    const long long diff = target - sum;
    const int floor_width = target == 0 ? 0 : 1;
    for (long long step = 0; step < std::llabs(diff); ++step) {
      int& w = widths[static_cast<std::size_t>(step % n)];
      if (diff > 0) {
        ++w;
      } else if (w - 1 >= floor_width) {
        --w;
      }
    }
  } else {
    for (int j = 0; j < n; ++j) widths[j] = minimum[j];
    const long long remainder = target - min_sum;
    if (remainder > 0) {
      std::vector<int> flexible;
      long long potential = 0;
      for (int j = 0; j < n; ++j) {
        // Only columns that want more than their minimum share the remainder. One fixed below its
        // minimum stays at the minimum.
        if (natural[j] > minimum[j]) {
          flexible.push_back(j);
          potential += natural[j] - minimum[j];
        }
      }
      if (potential > 0) {
        long long shared = 0;
        for (int j : flexible) {
          const int share = Round(static_cast<double>(natural[j] - minimum[j]) /
                                  static_cast<double>(potential) * static_cast<double>(remainder));
          widths[j] += share;
          shared += share;
        }
        // Each share is off by at most a half, so no column is corrected twice. With naturals 10,
        // 20, 30, minimums of 1 and target 38, the remainder 35 splits into 6, 12 and 18, one too
        // many. The first column gives it back, leaving 6, 13, 19.
        const long long error = remainder - shared;
        const long long count = static_cast<long long>(flexible.size());
        for (long long step = 0; step < std::llabs(error); ++step) {
          const int j = flexible[static_cast<std::size_t>(step % count)];
          if (error > 0) {
            ++widths[j];
          } else if (widths[j] - 1 >= minimum[j]) {
            --widths[j];
          }
        }
      } else {
        // No column wants to grow, so the remainder is split evenly and the first columns take
        // what is left over: 7 over 3 columns adds 3, 2, 2.
        for (int l = 0; l < n; ++l) {
          widths[l] += static_cast<int>(remainder / n + (l < remainder % n ? 1 : 0));
        }
      }
    }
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
      // An entry that is not Paddable() falls back to the global padding, as do columns beyond
      // PerColumn in Add.
      column_pad_.push_back(p.Paddable() ? text::Width(p.Left) + text::Width(p.Right)
                                         : global_pad_);
    }
  }

  void Add(std::span<const std::string_view> line) {
    if (widest_.size() < line.size()) widest_.resize(line.size(), 0);
    for (std::size_t i = 0; i < line.size(); ++i) {
      const int pad = i < column_pad_.size() ? column_pad_[i] : global_pad_;
      // An empty cell without padding still counts as 1, so a column that was seen never measures
      // 0.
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

void Table::updateWidths(const CellLine& line, Widths& widths, const CellPadding& padding) const {
  ColumnMaxima maxima(padding);
  maxima.Add(line);
  maxima.RaiseTo(widths);
}

Error Table::calculateAndNormalizeWidths(renderContext& ctx) {
  for (const CellLine& line : ctx.headerLines)
    updateWidths(line, headerWidths_, config_.Header.Padding);
  ColumnMaxima rows(config_.Row.Padding);
  for (std::size_t r = 0; r < ctx.rowLines.size(); ++r) {
    const RowLines::Row lines = ctx.rowLines[r];
    for (std::size_t k = 0; k < lines.size(); ++k) rows.Add(lines[k]);
  }
  rows.RaiseTo(rowWidths_);
  for (const CellLine& line : ctx.footerLines)
    updateWidths(line, footerWidths_, config_.Footer.Padding);

  const int n = std::max(0, ctx.numCols);
  std::vector<int> natural(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    const int* fixed = config_.Widths.PerColumn.Find(j);
    // A fixed width of 0 is kept, while a negative one counts as unset and the content decides.
    if (fixed != nullptr && *fixed >= 0) {
      natural[j] = *fixed;
    } else {
      const int widest = std::max({headerWidths_.Get(j), rowWidths_.Get(j), footerWidths_.Get(j)});
      natural[j] = widest == 0 ? 1 : widest;
    }
  }

  std::vector<int> widths = natural;
  if (config_.Widths.Global > 0) {
    long long total = 0;
    for (int w : natural) total += w;
    int allowance = 0;
    // Separators stand only between columns, so n columns need n - 1 of them; a single column
    // needs no allowance.
    if (n >= 2 && ctx.renderer && ctx.cfg.Settings.Separators.BetweenColumns.Enabled() &&
        ctx.cfg.Symbols) {
      allowance = text::Width(ctx.cfg.Symbols->Column()) * (n - 1);
    }
    if (config_.Widths.Global < total + allowance) {
      int target = std::max(0, config_.Widths.Global - allowance);
      // Leaves room for one column of width per table column, even when the budget is smaller or
      // the separators use it up.
      if (n > 0 && target < n) target = n;
      const int header_mode = config_.Header.Formatting.AutoWrap;
      // In any other wrap mode the padded header width becomes the column's minimum, so columns
      // shrink below it only when the minimums together exceed the target.
      const bool header_is_minimum =
          header_mode != WrapNormal && header_mode != WrapBreak && !ctx.headerLines.empty();
      std::vector<int> minimum(static_cast<std::size_t>(n), 1);
      if (header_is_minimum) {
        for (int j = 0; j < n; ++j) minimum[j] = std::max(1, headerWidths_.Get(j));
      }
      FitToTarget(widths, natural, minimum, target);
    }
  }

  Widths result;
  for (int j = 0; j < n; ++j) result.Set(j, widths[j]);
  ctx.widths.Set(Position::kHeader, result);
  ctx.widths.Set(Position::kRow, result);
  ctx.widths.Set(Position::kFooter, std::move(result));
  return {};
}

int Table::calculateContentMaxWidth(int col, const CellConfig& config, int pad_left_width,
                                    int pad_right_width, bool is_streaming) const {
  return contentLimit(col, config, config.ColMaxWidths.Global, pad_left_width, pad_right_width,
                      is_streaming);
}

// The first positive setting wins: the table's per-column width, its global width, the section's
// per-column maximum, col_max_global, then MaxWidth. Padding is taken off last, so a width of 20
// with one space on each side leaves 18 for content.
int Table::contentLimit(int col, const CellConfig& config, int col_max_global, int pad_left_width,
                        int pad_right_width, bool is_streaming) const {
  // Streaming keeps its own column widths; without streaming support there
  // are none, hence no limit.
  if (is_streaming) return 0;
  int total = 0;
  if (config_.Widths.Constrained()) {
    const int* per_column = config_.Widths.PerColumn.Find(col);
    if (per_column != nullptr && *per_column > 0) {
      total = *per_column;
    } else if (config_.Widths.Global > 0) {
      total = config_.Widths.Global;
    }
  }
  if (total == 0) {
    const int* per_column = config.ColMaxWidths.PerColumn.Find(col);
    if (per_column != nullptr && *per_column > 0) {
      total = *per_column;
    } else if (col_max_global > 0) {
      // MaxWidth applies only if the section wraps at all; under WrapNone it sets no limit.
      total = col_max_global;
    } else if (config_.MaxWidth > 0 && config.Formatting.AutoWrap != WrapNone) {
      total = config_.MaxWidth;
    }
  }
  if (total == 0) return 0;
  return std::max(0, total - pad_left_width - pad_right_width);
}

}  // namespace moravel::table
