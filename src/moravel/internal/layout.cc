#include "moravel/internal/layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "moravel/internal/fit.h"
#include "moravel/internal/trim.h"
#include "moravel/text/utf8.h"
#include "moravel/text/width.h"
#include "moravel/text/wrap.h"

namespace moravel::table::internal {
namespace {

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

// Fits `widths` into `target` columns when the minimums allow it, and as
// close as they allow otherwise; no column goes below its `floor`.
void FitToTarget(std::vector<int>& widths, const std::vector<int>& natural,
                 const std::vector<int>& minimum, const std::vector<int>& floor, int target) {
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
}

// `line` with the cells a horizontal merge covers left empty.
CellLine WithoutSpans(const LineView& line, const SectionMerges& merges, int row) {
  CellLine out(line.begin(), line.end());
  for (std::size_t c = 0; c < out.size(); ++c) {
    if (merges.InHorizontal(row, static_cast<int>(c))) out[c] = {};
  }
  return out;
}

struct TextWidth {
  int operator()(std::string_view text) const { return text::Width(text); }
};

// The widest value per column of a measure of a section's cells, padding
// included and at least 1. The padding is measured once, not once per line.
template <typename MeasureLine>
class ColumnMaxima {
 public:
  // `measure` takes one line of a cell (no line feed).
  ColumnMaxima(const CellPadding& padding, MeasureLine measure)
      : global_pad_(text::Width(padding.Global.Left) + text::Width(padding.Global.Right)),
        measure_(std::move(measure)) {
    column_pad_.reserve(padding.PerColumn.size());
    for (const Padding& p : padding.PerColumn) {
      column_pad_.push_back(p.Paddable() ? text::Width(p.Left) + text::Width(p.Right)
                                         : global_pad_);
    }
  }

  void Add(const LineView& line) {
    const std::size_t n = line.size();
    if (widest_.size() < n) widest_.resize(n, 0);
    texts_.resize(n);
    codes_.resize(n);
    line.Decode(texts_.data(), codes_.data());
    for (std::size_t i = 0; i < n; ++i) {
      widest_[i] = std::max(widest_[i], std::max(1, Pad(i) + Measure(i)));
    }
  }
  // The cells inside a horizontal merge of `merges` do not count: a merged
  // text counts once, over its span (see SpanNeeds).
  void Add(const VisualLines& lines, const SectionMerges* merges = nullptr) {
    const bool spans = merges != nullptr && merges->HasHorizontal(0);
    for (const CellLine& line : lines) {
      spans ? Add(LineView(WithoutSpans(line, *merges, 0))) : Add(LineView(line));
    }
  }
  void Add(const RowLines& rows, const SectionMerges* merges = nullptr) {
    if (merges != nullptr && merges->Empty()) merges = nullptr;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const RowLines::Row lines = rows[r];
      const bool spans = merges != nullptr && merges->HasHorizontal(static_cast<int>(r));
      for (std::size_t k = 0; k < lines.size(); ++k) {
        spans ? Add(LineView(WithoutSpans(lines[k], *merges, static_cast<int>(r)))) : Add(lines[k]);
      }
    }
  }

  int Pad(std::size_t col) const {
    return col < column_pad_.size() ? column_pad_[col] : global_pad_;
  }
  int At(std::size_t col) const { return col < widest_.size() ? widest_[col] : 0; }

  // Raises `widths` to the maxima, adding a column for every one seen.
  void RaiseTo(Widths& widths) const {
    for (std::size_t i = 0; i < widest_.size(); ++i) {
      int& w = widths.Slot(static_cast<int>(i));
      if (w < widest_[i]) w = widest_[i];
    }
  }

 private:
  // Text i of the line just decoded, measured: a plain text's width is
  // known, and it holds no line feed.
  int Measure(std::size_t i) const {
    if constexpr (std::is_same_v<MeasureLine, TextWidth>) {
      if (codes_[i] >= 0) return codes_[i];
    }
    return Widest(texts_[i]);
  }

  // The widest line-feed-separated part of `text`.
  int Widest(std::string_view text) const {
    int widest = 0;
    for (std::size_t start = 0;;) {
      const std::size_t nl = text.find('\n', start);
      widest = std::max(widest, measure_(text.substr(start, nl == text.npos ? nl : nl - start)));
      if (nl == text.npos) return widest;
      start = nl + 1;
    }
  }

  int global_pad_ = 0;
  MeasureLine measure_;
  std::vector<int> column_pad_{};  // per column of the padding's PerColumn
  std::vector<int> widest_{};      // per column seen so far
  // The texts and width codes (LineView::Decode) of the line being added.
  std::vector<std::string_view> texts_{};
  std::vector<int> codes_{};
};

// Every horizontal merge's need for room, from all three sections.
std::vector<SpanNeed> AllNeeds(const LayoutInput& in) {
  std::vector<SpanNeed> needs;
  for (const SectionMerges* m : {in.headerMerges, in.rowMerges, in.footerMerges}) {
    if (m != nullptr) needs.insert(needs.end(), m->Needs().begin(), m->Needs().end());
  }
  return needs;
}

// Widens `widths` for `needs` as WidenForSpans does, passing over the
// columns in `zero` (drawn without width) and keeping fixed ones.
void Widen(std::vector<int>& widths, const std::vector<SpanNeed>& needs, const LayoutInput& in,
           const std::vector<bool>& zero) {
  if (needs.empty()) return;
  std::vector<int> shown = widths;
  std::vector<bool> fixed(widths.size(), false);
  for (std::size_t j = 0; j < widths.size(); ++j) {
    if (j < zero.size() && zero[j]) shown[j] = 0;
    const int* per_column = in.config.Widths.PerColumn.Find(static_cast<int>(j));
    fixed[j] = per_column != nullptr && *per_column >= 0;
  }
  WidenForSpans(shown, needs, SeparatorWidth(in.rendition),
                in.config.Behavior.Compact.Merge.Enabled(), fixed);
  for (std::size_t j = 0; j < widths.size(); ++j) {
    if (j >= zero.size() || !zero[j]) widths[j] = shown[j];
  }
}

// True when some horizontal merge of `needs` has less room in `widths` than
// its text needs.
bool SpanShort(const std::vector<SpanNeed>& needs, const std::vector<int>& widths, int separator) {
  for (const SpanNeed& need : needs) {
    int room = 0;
    int shown = 0;
    for (int c = need.first; c < need.first + need.span && c < static_cast<int>(widths.size());
         ++c) {
      const int w = widths[static_cast<std::size_t>(c)];
      if (w <= 0) continue;
      room += w + (shown++ > 0 ? separator : 0);
    }
    if (shown > 0 && room < need.width) return true;
  }
  return false;
}

// Per column, the narrowest width that shows every cell of every section
// whole, by each section's wrap mode (see NarrowestRoom).
// Adds to `out` what each horizontally merged text in row `row` of `merges`
// needs to be shown whole by `mode` over the columns it spans: its
// narrowest room (see NarrowestRoom) and its first column's padding, `pad`.
// `line_at(k)` gives the row's line k of `lines`.
template <typename LineAt, typename Pad>
void AddSpanFloors(std::size_t lines, const LineAt& line_at, const SectionMerges& merges, int row,
                   WrapMode mode, const Pad& pad, std::vector<SpanNeed>& out) {
  for (std::size_t k = 0; k < lines; ++k) {
    const LineView line = line_at(k);
    for (std::size_t c = 0; c < line.size(); ++c) {
      const renderer::MergeStateOption h = merges.At(row, static_cast<int>(c)).Horizontal;
      if (!h.Present || !h.Start) continue;
      out.push_back({.first = static_cast<int>(c),
                     .span = h.Span,
                     .width = pad(c) + NarrowestRoom(line[c], mode)});
    }
  }
}

std::vector<int> Floors(const LayoutInput& in, std::size_t n) {
  std::vector<int> floor(n, 1);
  // A merged text needs its room over the columns it spans, not in each.
  std::vector<SpanNeed> spans;
  const auto raise = [&](const CellConfig& section, const auto& lines,
                         const SectionMerges* merges) {
    const WrapMode mode = WrapModeOf(section.Formatting.AutoWrap);
    ColumnMaxima maxima(section.Padding,
                        [mode](std::string_view line) { return NarrowestRoom(line, mode); });
    maxima.Add(lines, merges);
    // A column holds its padding and one character of the text it shows; an
    // open column also one of the rows still to come (a stream's). A fixed
    // width is taken as given where no text needs more.
    const bool drawn = !lines.empty() || &section == &in.config.Row;
    for (std::size_t j = 0; j < n; ++j) {
      const bool open = in.config.Widths.PerColumn.Find(static_cast<int>(j)) == nullptr;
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
            mode, pad, spans);
      }
    } else if (merges->HasHorizontal(0)) {
      AddSpanFloors(
          lines.size(), [&lines](std::size_t k) { return LineView(lines[k]); }, *merges, 0, mode,
          pad, spans);
    }
  };
  raise(in.config.Header, in.headerLines, in.headerMerges);
  raise(in.config.Row, in.rowLines, in.rowMerges);
  raise(in.config.Footer, in.footerLines, in.footerMerges);
  if (!spans.empty()) {
    WidenForSpans(floor, spans, SeparatorWidth(in.rendition),
                  in.config.Behavior.Compact.Merge.Enabled());
  }
  return floor;
}

// The widths of the columns under Widths.Global: shrunk towards the budget
// where the natural widths overrun it, never below `floor`.
std::vector<int> FitBudget(const LayoutInput& in, const std::vector<int>& natural,
                           const std::vector<int>& floor, const Widths& header,
                           const std::vector<bool>& zero) {
  const Config& config = in.config;
  const int n = static_cast<int>(natural.size());
  long long total = 0;
  for (int w : natural) total += w;
  int allowance = 0;
  if (n >= 2 && in.rendition && in.rendition->Settings.Separators.BetweenColumns.Enabled() &&
      in.rendition->Symbols) {
    allowance = text::Width(in.rendition->Symbols->Column()) * (n - 1);
  }
  const base::Logger& log = in.logger;
  if (config.Widths.Global >= total + allowance) {
    if (log.Enabled()) {
      log.Log("widths: budget " + std::to_string(config.Widths.Global) + " holds " +
              std::to_string(total) + " + " + std::to_string(allowance) + " separators");
    }
    return natural;
  }

  int target = std::max(0, config.Widths.Global - allowance);
  if (n > 0 && target < n) target = n;
  // A header that is truncated rather than wrapped keeps its width as long
  // as the budget allows; the floors always stay.
  const int header_mode = config.Header.Formatting.AutoWrap;
  const bool header_is_minimum =
      header_mode != WrapNormal && header_mode != WrapBreak && !in.headerLines.empty();
  std::vector<int> minimum = floor;
  if (header_is_minimum) {
    for (std::size_t j = 0; j < minimum.size(); ++j) {
      minimum[j] = std::max(minimum[j], header.Get(static_cast<int>(j)));
    }
    // A merged title is kept whole over its columns like any other.
    if (in.headerMerges != nullptr) Widen(minimum, in.headerMerges->Needs(), in, zero);
  }
  std::vector<int> widths = natural;
  FitToTarget(widths, natural, minimum, floor, target);
  if (log.Enabled()) {
    log.Log("widths: budget " + std::to_string(config.Widths.Global) + " < " +
            std::to_string(total) + " + " + std::to_string(allowance) + " separators; target " +
            std::to_string(target) + ", minimums " + Joined(minimum) + ", shrunk to " +
            Joined(widths));
  }
  return widths;
}

// Sets the widths the header's and the footer's merged cells are drawn with.
void SetSpanWidths(Layout& layout, const LayoutInput& in) {
  const int separator = SeparatorWidth(in.rendition);
  if (in.headerMerges != nullptr && in.headerMerges->HasHorizontal(0)) {
    layout.headerSpans = MergedWidths(layout.header, in.headerMerges->Row(0), separator);
  }
  if (in.footerMerges != nullptr && in.footerMerges->HasHorizontal(0)) {
    layout.footerSpans = MergedWidths(layout.footer, in.footerMerges->Row(0), separator);
  }
}

// The widest cell of each column in each section, padding included.
struct SectionMaxima {
  ColumnMaxima<TextWidth> header;
  ColumnMaxima<TextWidth> rows;
  ColumnMaxima<TextWidth> footer;
};

SectionMaxima MeasureSections(const LayoutInput& in) {
  SectionMaxima m{ColumnMaxima(in.config.Header.Padding, TextWidth{}),
                  ColumnMaxima(in.config.Row.Padding, TextWidth{}),
                  ColumnMaxima(in.config.Footer.Padding, TextWidth{})};
  m.header.Add(in.headerLines, in.headerMerges);
  m.rows.Add(in.rowLines, in.rowMerges);
  m.footer.Add(in.footerLines, in.footerMerges);
  return m;
}

// Per column, its fixed width (never below its floor; 0 hides it) or the
// widest of the grown widths of its sections, at least 1.
std::vector<int> NaturalWidths(const Config& config, const GrownWidths& grown,
                               const std::vector<int>& floor) {
  std::vector<int> natural(floor.size());
  for (std::size_t j = 0; j < natural.size(); ++j) {
    const int col = static_cast<int>(j);
    const int* fixed = config.Widths.PerColumn.Find(col);
    const int widest = std::max({grown.header.Get(col), grown.row.Get(col), grown.footer.Get(col)});
    if (fixed != nullptr && *fixed >= 0) {
      natural[j] = *fixed == 0 ? 0 : std::max(*fixed, floor[j]);
    } else {
      natural[j] = std::max(1, widest);
    }
  }
  return natural;
}

}  // namespace

Widths MergedWidths(const Widths& widths, const MergeMap& merges, int separator) {
  Widths out = widths;
  for (const auto& [col, m] : merges) {
    if (!m.Horizontal.Present || !m.Horizontal.Start) continue;
    int room = 0;
    bool first = true;
    for (int c = col; c < col + m.Horizontal.Span; ++c) {
      const int w = widths.Get(c);
      if (w <= 0) continue;
      room += w + (first ? 0 : separator);
      first = false;
    }
    out.Set(col, room);
  }
  return out;
}

int DrawnWidth(const Widths& widths, const renderer::Rendition& cfg) {
  const int column = cfg.Symbols ? text::Width(cfg.Symbols->Column()) : 0;
  int width = 0;
  if (cfg.Borders.Left.Enabled()) width += column;
  if (cfg.Borders.Right.Enabled()) width += column;
  int shown = 0;
  for (const auto& [col, w] : widths) {
    if (w <= 0) continue;
    width += w;
    ++shown;
  }
  if (shown > 1 && cfg.Settings.Separators.BetweenColumns.Enabled()) width += column * (shown - 1);
  return width;
}

int SeparatorWidth(const renderer::Rendition* rendition) {
  if (rendition == nullptr || !rendition->Symbols ||
      !rendition->Settings.Separators.BetweenColumns.Enabled()) {
    return 0;
  }
  return text::Width(rendition->Symbols->Column());
}

std::vector<bool> ZeroWidthColumns(const Config& config, const std::vector<bool>& empty,
                                   int num_cols) {
  const auto n = static_cast<std::size_t>(std::max(0, num_cols));
  std::vector<bool> zero(n, false);
  const bool hide = config.Behavior.AutoHide.Enabled() && empty.size() == n;
  for (std::size_t j = 0; j < n; ++j) {
    const int* fixed = config.Widths.PerColumn.Find(static_cast<int>(j));
    zero[j] = (fixed != nullptr && *fixed == 0) || (hide && empty[j]);
  }
  return zero;
}

void updateWidths(std::span<const std::string_view> line, Widths& widths,
                  const CellPadding& padding) {
  ColumnMaxima maxima(padding, TextWidth{});
  maxima.Add(LineView(line));
  maxima.RaiseTo(widths);
}

Layout calculateAndNormalizeWidths(const LayoutInput& in, GrownWidths grown) {
  const Config& config = in.config;
  const auto n = static_cast<std::size_t>(std::max(0, in.numCols));
  // This render's content widths, then the table's, which only grow.
  auto [header, rows, footer] = MeasureSections(in);
  header.RaiseTo(grown.header);
  rows.RaiseTo(grown.row);
  footer.RaiseTo(grown.footer);

  // Fixed and budgeted widths may be narrower than the text: then each
  // column keeps at least the room its text needs to be shown whole.
  const bool constrained = config.Widths.Constrained();
  const std::vector<int> floor = constrained ? Floors(in, n) : std::vector<int>(n, 1);
  std::vector<int> natural = NaturalWidths(config, grown, floor);
  const base::Logger& log = in.logger;
  if (log.Enabled())
    log.Log("widths: " + std::to_string(n) + " columns, natural " + Joined(natural));

  Layout layout;
  auto [empty_columns, visible] = getEmptyColumnInfo(in.rowLines, in.numCols, config.Behavior);
  layout.emptyColumns = std::move(empty_columns);
  layout.visibleColCount = visible;
  // Merged texts widen the columns they span by what they lack.
  const std::vector<SpanNeed> needs = AllNeeds(in);
  const std::vector<bool> zero = needs.empty()
                                     ? std::vector<bool>()
                                     : ZeroWidthColumns(config, layout.emptyColumns, in.numCols);
  if (!needs.empty()) {
    Widen(natural, needs, in, zero);
    if (log.Enabled()) log.Log("widths: widened for merged cells to " + Joined(natural));
  }
  const std::vector<int> widths =
      config.Widths.Global > 0 ? FitBudget(in, natural, floor, grown.header, zero) : natural;
  const bool hide = config.Behavior.AutoHide.Enabled();
  for (std::size_t j = 0; j < n; ++j) {
    const int col = static_cast<int>(j);
    layout.row.Set(col, hide && layout.emptyColumns[j] ? 0 : widths[j]);
    // Text this render drew at a width its column did not get is fitted
    // again (see refitLines in prepare.h).
    const int needed = std::max({header.At(j), rows.At(j), footer.At(j)});
    layout.refit |= widths[j] > 0 && widths[j] < needed;
  }
  layout.refit |= SpanShort(needs, widths, SeparatorWidth(in.rendition));
  layout.header = layout.row;
  layout.footer = layout.row;
  if (log.Enabled() && hide && visible < in.numCols) {
    log.Log("widths: " + std::to_string(in.numCols - visible) + " empty columns hidden");
  }
  SetSpanWidths(layout, in);
  return layout;
}

std::vector<int> contentRoom(const Widths& widths, const CellPadding& padding, int num_cols) {
  ColumnMaxima pads(padding, TextWidth{});
  std::vector<int> room(static_cast<std::size_t>(std::max(0, num_cols)));
  for (std::size_t j = 0; j < room.size(); ++j) {
    room[j] = std::max(0, widths.Get(static_cast<int>(j)) - pads.Pad(j));
  }
  return room;
}

std::vector<int> SpanRoom(const Widths& widths, const MergeMap& merges, const CellPadding& padding,
                          int num_cols, int separator) {
  std::vector<int> room = contentRoom(widths, padding, num_cols);
  if (merges.Empty()) return room;
  const ColumnMaxima pads(padding, TextWidth{});
  for (const auto& [first, merge] : merges) {
    const renderer::MergeStateOption& across = merge.Horizontal;
    if (!across.Present || !across.Start || first < 0) continue;
    const int last = std::min(first + across.Span - 1, num_cols - 1);
    int total = 0;
    bool shown = false;
    for (int col = first; col <= last; ++col) {
      const int width = widths.Get(col);
      if (width <= 0) continue;
      total += width + (shown ? separator : 0);
      shown = true;
    }
    const int span_room = std::max(0, total - pads.Pad(static_cast<std::size_t>(first)));
    for (int col = first; col <= last; ++col) {
      if (widths.Get(col) > 0) room[static_cast<std::size_t>(col)] = span_room;
    }
  }
  return room;
}

void widenToFit(Layout& layout, const LayoutInput& in) {
  auto [header, rows, footer] = MeasureSections(in);
  for (int j = 0; j < in.numCols; ++j) {
    const auto at = static_cast<std::size_t>(j);
    const int needed = std::max({header.At(at), rows.At(at), footer.At(at)});
    for (Widths* widths : {&layout.header, &layout.row, &layout.footer}) {
      int& w = widths->Slot(j);
      if (w > 0 && w < needed) w = needed;
    }
  }
  SetSpanWidths(layout, in);
}

std::pair<std::vector<bool>, int> getEmptyColumnInfo(const RowLines& row_lines, int num_cols,
                                                     const Behavior& behavior) {
  const auto n = static_cast<std::size_t>(num_cols > 0 ? num_cols : 0);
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
