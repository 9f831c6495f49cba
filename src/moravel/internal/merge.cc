/*
 * Finds runs of equal cells in a section's rows and widens columns so that merged texts fit.
 * MergeScanner compares each row with itself for horizontal spans first, then with the row above
 * for vertical or hierarchical runs, because cells inside a span may not join a run. The results
 * collect in a SectionMerges, which answers lookups by binary search, helped by a remembered run
 * per column and a small cache of rows. MergeWindow drives the same scanner for streamed rows,
 * renumbering and pruning its results after each row. The widening functions then turn the room
 * each span needs into column widths.
 */
#include "moravel/internal/merge.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <utility>

#include "moravel/internal/prepare.h"
#include "moravel/internal/render_context.h"
#include "moravel/internal/settings.h"
#include "moravel/text/width.h"

namespace moravel::table::internal {
namespace {

using renderer::MergeState;
using renderer::MergeStateOption;

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

template <typename T>
T At(const std::vector<T>& v, int i, T missing) {
  return i >= 0 && Index(i) < v.size() ? v[Index(i)] : missing;
}

MergeStateOption Option(int span, bool start, bool end) {
  return MergeStateOption{.Present = true, .Span = span, .Start = start, .End = end};
}

}  // namespace

int SectionMergeMode(const CellConfig& config) {
  return config.Merging.Mode != kMergeNone ? config.Merging.Mode : config.Formatting.MergeMode;
}

MergeRules SectionMergeRules(const SectionSettings& section, const Settings& settings, int num_cols,
                             std::vector<bool> hidden, bool rows) {
  // Texts are compared as the table's trimming leaves them.
  std::function<std::string_view(std::string_view)> trim;
  if (settings.trim_space || settings.trim_tab) {
    trim = [space = settings.trim_space, tab = settings.trim_tab](std::string_view text) {
      return TrimEnds(text, space, tab);
    };
  }
  // Bound by reference, since the rules keep a pointer to the mapper itself; a pointer into a
  // local copy would dangle once this function returns.
  const auto& by_column = section.merge_by_column;
  // With `rows` false, by_row stays null, which the scanner reads as every row being allowed to
  // merge horizontally.
  return MergeRules{.mode = section.merge_mode,
                    .num_cols = num_cols,
                    .by_column = by_column ? &*by_column : nullptr,
                    .by_row = rows ? &section.merge_by_row : nullptr,
                    .hidden = std::move(hidden),
                    .padding_width = section.padding_widths,
                    .trim = std::move(trim)};
}

// ---- SectionMerges

const SectionMerges::Span* SectionMerges::FindSpan(int row, int col) const {
  // The scanner appends spans row by row and left to right, so horizontal_ is already sorted by
  // row. The search lands on the row's first span, and a short walk covers the rest of that row.
  auto it = std::lower_bound(horizontal_.begin(), horizontal_.end(), row,
                             [](const Span& s, int r) { return s.row < r; });
  for (; it != horizontal_.end() && it->row == row; ++it) {
    if (col >= it->first && col < it->first + it->count) return &*it;
  }
  return nullptr;
}

// Finds the run by moving the column's hint forward, or by binary search when the hint lies past
// `row` or is out of range. With runs beginning at rows 0, 5 and 9, a hint of 0 and row 6, the
// hint moves to 1 and stops, as 9 > 6. The hint is written even in this const method, so calls on
// one object from several threads need a lock.
const SectionMerges::Run* SectionMerges::FindRun(int row, int col) const {
  if (col < 0 || Index(col) >= runs_.size()) return nullptr;
  const std::vector<Run>& runs = runs_[Index(col)];
  if (runs.empty()) return nullptr;
  std::size_t& hint = hint_[Index(col)];
  if (hint >= runs.size() || runs[hint].first > row) {
    // The last run that begins at or before `row`, if any.
    auto it = std::upper_bound(runs.begin(), runs.end(), row,
                               [](int r, const Run& run) { return r < run.first; });
    if (it == runs.begin()) return nullptr;
    hint = static_cast<std::size_t>(it - runs.begin()) - 1;
  } else {
    while (hint + 1 < runs.size() && runs[hint + 1].first <= row) ++hint;
  }
  const Run& run = runs[hint];
  // The run found begins at or before `row` but may have ended already: a run of rows 5 to 7 gives
  // null for row 8.
  return row < run.first + run.count ? &run : nullptr;
}

MergeState SectionMerges::At(int row, int col) const {
  MergeState m;
  if (!horizontal_.empty()) {
    if (const Span* s = FindSpan(row, col)) {
      m.Horizontal = Option(s->count, col == s->first, col == s->first + s->count - 1);
    }
  }
  if (const Run* run = FindRun(row, col)) {
    // A run's flags go to one direction only, chosen by hierarchical_ for the whole section. For a
    // run of rows 5 to 7, row 5 is the start, row 7 the end, and row 6 neither.
    const MergeStateOption o =
        Option(run->count, row == run->first, row == run->first + run->count - 1);
    (hierarchical_ ? m.Hierarchical : m.Vertical) = o;
  }
  return m;
}

// Gives the same flags as At for each column, but moves one span iterator along with the columns
// instead of searching for the span anew for each cell.
void SectionMerges::Fill(int row, base::Mapper<int, MergeState>& out) const {
  out.Clear();
  if (Empty()) return;
  // The row's horizontal merges, in column order.
  auto span = std::lower_bound(horizontal_.begin(), horizontal_.end(), row,
                               [](const Span& s, int r) { return s.row < r; });
  // runs_ is empty when nothing merges downwards, so the row's spans must extend the column count,
  // or their cells would be left out.
  int cols = static_cast<int>(runs_.size());
  for (auto it = span; it != horizontal_.end() && it->row == row; ++it) {
    cols = std::max(cols, it->first + it->count);
  }
  for (int c = 0; c < cols; ++c) {
    while (span != horizontal_.end() && span->row == row && span->first + span->count <= c) ++span;
    MergeState m;
    if (span != horizontal_.end() && span->row == row && c >= span->first) {
      m.Horizontal = Option(span->count, c == span->first, c == span->first + span->count - 1);
    }
    if (const Run* run = FindRun(row, c)) {
      (hierarchical_ ? m.Hierarchical : m.Vertical) =
          Option(run->count, row == run->first, row == run->first + run->count - 1);
    }
    if (m != MergeState{}) out.Set(c, m);
  }
}

const base::Mapper<int, MergeState>& SectionMerges::Row(int row) const {
  // Any four consecutive rows use different slots, so a row and its neighbours do not evict each
  // other. Rows 4 and 8 share slot 0: asking for row 8 refills the map that was returned for row
  // 4.
  Cached& slot = cache_[Index(row < 0 ? 0 : row % kCachedRows)];
  if (slot.row != row) {
    Fill(row, slot.merges);
    slot.row = row;
  }
  return slot.merges;
}

bool SectionMerges::HasHorizontal(int row) const {
  auto it = std::lower_bound(horizontal_.begin(), horizontal_.end(), row,
                             [](const Span& s, int r) { return s.row < r; });
  return it != horizontal_.end() && it->row == row;
}

bool SectionMerges::InHorizontal(int row, int col) const { return FindSpan(row, col) != nullptr; }

// ---- MergeScanner

MergeScanner::MergeScanner(MergeRules rules) : rules_(std::move(rules)) {
  const int mode = rules_.mode;
  horizontal_on_ = (mode & kMergeHorizontal) != 0;
  down_on_ = (mode & (kMergeVertical | kMergeHierarchical)) != 0;
  out_.hierarchical_ = (mode & kMergeHierarchical) != 0;
  // A negative column count is taken as 0, which leaves all per-column vectors empty.
  const std::size_t n = Index(std::max(0, rules_.num_cols));
  shown_.assign(n, 1);
  down_.assign(n, 1);
  const base::Mapper<int, bool>* by_column = rules_.by_column;
  for (std::size_t c = 0; c < n; ++c) {
    if (c < rules_.hidden.size() && rules_.hidden[c]) shown_[c] = 0;
    // Once the mapper has entries, a column it does not mark true is barred from runs; a null or
    // empty mapper leaves all columns open.
    if (by_column != nullptr && !by_column->Empty() && !by_column->Get(static_cast<int>(c))) {
      down_[c] = 0;
    }
  }
  cells_.assign(n, {});
  prev_cells_.assign(n, {});
  in_span_.assign(n, 0);
  prev_in_span_.assign(n, 0);
  // Left empty otherwise, which makes FindRun return null for every column when the mode has no
  // downward merging.
  if (down_on_) {
    out_.runs_.resize(n);
    out_.hint_.assign(n, 0);
  }
}

std::string_view MergeScanner::Text(std::span<const Line> lines, std::size_t m, int c) const {
  const Line& line = lines[m];
  const std::string_view text = Index(c) < line.size() ? line[Index(c)] : std::string_view();
  return rules_.trim ? rules_.trim(text) : text;
}

bool MergeScanner::Blank(int c) const {
  if (single_) return cells_[Index(c)].empty();
  for (std::size_t m = 0; m < lines_.size(); ++m) {
    if (!Text(lines_, m, c).empty()) return false;
  }
  return true;
}

bool MergeScanner::Same(std::span<const Line> x, int a, std::span<const Line> y, int b) const {
  // Lines past the shorter list must be empty: trailing empty lines do not
  // make two texts differ.
  const std::size_t n = std::max(x.size(), y.size());
  for (std::size_t m = 0; m < n; ++m) {
    const std::string_view tx = m < x.size() ? Text(x, m, a) : std::string_view();
    const std::string_view ty = m < y.size() ? Text(y, m, b) : std::string_view();
    if (tx != ty) return false;
  }
  return true;
}

bool MergeScanner::SameInRow(int a, int b) const {
  if (single_) return cells_[Index(a)] == cells_[Index(b)];
  return Same(lines_, a, lines_, b);
}

bool MergeScanner::SameAbove(int c) const {
  if (single_ && prev_single_) return cells_[Index(c)] == prev_cells_[Index(c)];
  return Same(lines_, c, prev_lines_, c);
}

void MergeScanner::AddLines() {
  // Rows of one line, the common case, are compared through one trimmed
  // text per column.
  single_ = lines_.size() <= 1;
  if (single_) {
    // A row without lines is read as one line without texts, so all its cells compare as empty.
    const Line line = lines_.empty() ? Line() : lines_.front();
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      const std::string_view text = c < line.size() ? line[c] : std::string_view();
      cells_[c] = rules_.trim ? rules_.trim(text) : text;
    }
  }
  if (horizontal_on_) {
    // Cleared before the search because FindHorizontal may return early for a row that may not
    // merge; marks left by an older row would then wrongly block vertical runs.
    std::fill(in_span_.begin(), in_span_.end(), 0);
    FindHorizontal();
  }
  // Runs after the horizontal search, whose in_span_ marks it reads. The first row has nothing
  // above it to join.
  if (down_on_ && row_ > 0) FindVertical();
  // Swapping the vectors keeps their buffers, so the spans in prev_lines_ still point at the texts
  // now held by prev_texts_. Copying the texts instead would leave those spans viewing a buffer
  // that the next AddRow overwrites.
  prev_lines_.swap(lines_);
  prev_texts_.swap(texts_);
  prev_cells_.swap(cells_);
  prev_in_span_.swap(in_span_);
  // When the row has several lines, cells_ holds stale texts; this flag keeps SameAbove from
  // reading them and sends it to the line-by-line comparison.
  prev_single_ = single_;
  ++row_;
}

// Grows each span from its first column and resumes after its last. Texts "a", hidden, "a", "b"
// give one span of first 0 and count 3, the hidden column included, and the scan goes on at column
// 3.
void MergeScanner::FindHorizontal() {
  const base::Mapper<int, bool>* by_row = rules_.by_row;
  if (by_row != nullptr && !by_row->Empty() && !by_row->Get(row_)) return;
  const int n = rules_.num_cols;
  int c = 0;
  while (c < n) {
    if (!shown_[Index(c)] || Blank(c)) {
      ++c;
      continue;
    }
    // Extend over shown columns with the same text; hidden ones are passed.
    int last = c;
    for (int k = c + 1; k < n; ++k) {
      if (!shown_[Index(k)]) continue;
      if (!SameInRow(c, k)) break;
      // Moves only on a match, so hidden columns that trail the last equal cell stay outside the
      // span.
      last = k;
    }
    if (last > c) {
      const int count = last - c + 1;
      out_.horizontal_.push_back({row_, c, count});
      for (int k = c; k <= last; ++k) in_span_[Index(k)] = 1;
      // The first cell stands for the whole span: its widest line, measured as passed in, before
      // the trimming used for comparison, plus the first column's padding. The widest need over
      // all rows is kept per (first, count).
      int text_width = 0;
      for (const Line& line : lines_) {
        if (Index(c) < line.size()) text_width = std::max(text_width, text::Width(line[Index(c)]));
      }
      int& need = needs_.Slot({c, count});
      need = std::max(need, text_width + At(rules_.padding_width, c, 0));
    }
    c = last + 1;
  }
}

void MergeScanner::FindVertical() {
  const int n = rules_.num_cols;
  // A hidden column leaves this value alone, so it passes through to the next shown column. A
  // shown column that does not join, for whatever reason, stops a hierarchy to its right.
  bool left_joined = true;  // the leftmost shown column has no left neighbour
  for (int c = 0; c < n; ++c) {
    const auto i = Index(c);
    if (!shown_[i]) continue;
    const bool joins = down_[i] && !in_span_[i] && !prev_in_span_[i] &&
                       (!out_.hierarchical_ || left_joined) && !Blank(c) && SameAbove(c);
    left_joined = joins;
    if (!joins) continue;
    std::vector<SectionMerges::Run>& runs = out_.runs_[i];
    // A run ending at the row above is extended; otherwise a new one starts there with both rows.
    // Three equal rows first give {0, 2}, then 0 + 2 equals row 2 and the run becomes {0, 3}.
    if (!runs.empty() && runs.back().first + runs.back().count == row_) {
      ++runs.back().count;
      ++out_.vertical_count_;
    } else {
      runs.push_back({row_ - 1, 2});
      out_.vertical_count_ += 2;
    }
  }
}

// Flattens the map of needs into the list behind Needs(). Slide does not fill that list, so only a
// finished scan supplies needs for widening.
SectionMerges MergeScanner::Finish() && {
  out_.needs_.clear();
  for (const auto& [key, width] : needs_) {
    out_.needs_.push_back({key.first, key.second, width});
  }
  return std::move(out_);
}

// ---- MergeWindow

MergeWindow::MergeWindow(MergeRules rules)
    : by_row_(rules.by_row), scanner_([&rules] {
        // BeforeRow tells the scanner row by row whether it may merge across.
        rules.by_row = nullptr;
        // by_row_ is declared before scanner_ and so is initialised first; it has taken the
        // caller's pointer before this lambda clears it.
        return std::move(rules);
      }()) {}

void MergeWindow::BeforeRow() {
  if (by_row_ == nullptr || by_row_->Empty()) return;
  // The scanner counts its rows from the window's last one, so it is told
  // about this row alone: every row, or none (no row is numbered -1).
  static const base::Mapper<int, bool> kNoRow = {{-1, true}};
  // A row number beyond the range of int cannot be looked up, so such rows do not merge
  // horizontally when by_row has entries.
  const bool allowed =
      rows_ <= std::numeric_limits<int>::max() && by_row_->Get(static_cast<int>(rows_));
  scanner_.rules_.by_row = allowed ? nullptr : &kNoRow;
}

void MergeWindow::Slide(SectionMerges& window) {
  using Run = SectionMerges::Run;
  using Span = SectionMerges::Span;
  SectionMerges& found = scanner_.out_;
  // For the first row both `current` and `base` are 0 and the window has one row. From then on the
  // row above is scanner row 0 and the new row is 1, as row_ is reset to 1 at the end of each
  // call.
  const int current = scanner_.row_ - 1;
  const int base = rows_ > 0 ? current - 1 : current;  // the scanner's row that is window row 0

  window.hierarchical_ = found.hierarchical_;
  window.horizontal_.clear();
  for (const Span& s : found.horizontal_) {
    if (s.row >= base) window.horizontal_.push_back({s.row - base, s.first, s.count});
  }
  // Only the current row's spans keep a vertical run from forming below them.
  std::erase_if(found.horizontal_, [current](const Span& s) { return s.row < current; });
  for (Span& s : found.horizontal_) s.row -= current;

  window.runs_.resize(found.runs_.size());
  window.hint_.assign(found.runs_.size(), 0);
  window.vertical_count_ = 0;
  for (std::size_t c = 0; c < found.runs_.size(); ++c) {
    std::vector<Run>& runs = found.runs_[c];
    std::vector<Run>& shown = window.runs_[c];
    shown.clear();
    if (runs.empty()) continue;
    Run run = runs.back();
    runs.clear();
    if (run.count > kMaxSpan) {
      // Moves the start down by what is cut off, so the run still ends on the same row and the
      // next row can join it, while the count stays far from overflow.
      run.first += run.count - kMaxSpan;
      run.count = kMaxSpan;
    }
    const int last = run.first + run.count - 1;
    if (last < base) continue;
    // The start may be negative when the run began above the window. A third equal row gives {-1,
    // 3}: row 0 then shows neither start nor end, and row 1 shows the end.
    shown.push_back({run.first - base, run.count});
    window.vertical_count_ += static_cast<std::size_t>(last - std::max(run.first, base) + 1);
    // A run that reaches the current row is what the next row may join.
    if (last == current) runs.push_back({run.first - current, run.count});
  }
  found.vertical_count_ = 0;
  // Row numbers mean different rows after each slide, so maps cached under them must be filled
  // again.
  for (SectionMerges::Cached& cached : window.cache_) cached.row = -1;
  // The current row is row 0 of the scanner from now on, so its numbers
  // stay small however long the section runs.
  scanner_.row_ = 1;
  ++rows_;
}

// ---- Widths

void WidenForSpans(std::span<int> widths, std::span<const SpanNeed> needs, int separator_width,
                   bool compact, const std::vector<bool>& fixed) {
  std::vector<SpanNeed> order(needs.begin(), needs.end());
  std::stable_sort(order.begin(), order.end(), [](const SpanNeed& a, const SpanNeed& b) {
    return a.span != b.span ? a.span < b.span : a.first < b.first;
  });
  const int n = static_cast<int>(widths.size());
  std::vector<int> growable;
  for (const SpanNeed& need : order) {
    const int end = std::min(n, need.first + need.span);
    growable.clear();
    for (int c = std::max(0, need.first); c < end; ++c) {
      // Hidden columns have width 0 and must stay so; fixed ones still count towards the room
      // below but take none of the shortfall.
      if (widths[Index(c)] > 0 && !At(fixed, c, false)) growable.push_back(c);
    }
    const int room = renderer::SpanWidth(widths, need.first, need.span, separator_width);
    const int shortfall = need.width - room;
    if (shortfall <= 0 || growable.empty()) continue;
    const int k = static_cast<int>(growable.size());
    if (compact) {
      for (int i = 0; i < k; ++i) {
        // A shortfall of 7 over three columns adds 3, 2 and 2.
        widths[Index(growable[Index(i)])] += shortfall / k + (i < shortfall % k ? 1 : 0);
      }
      continue;
    }
    // Hands out one unit at a time: widths 2, 5, 3 with a shortfall of 4 become 3, 5, 3, then 4,
    // 5, 3, then 4, 5, 4, then 5, 5, 4. The strict comparison gives ties to the lowest index.
    for (int left = shortfall; left > 0; --left) {
      int narrowest = growable.front();
      for (int c : growable) {
        if (widths[Index(c)] < widths[Index(narrowest)]) narrowest = c;
      }
      ++widths[Index(narrowest)];
    }
  }
}

void WidenShownForSpans(std::vector<int>& widths, std::span<const SpanNeed> needs,
                        const Settings& settings, const std::vector<bool>& zero) {
  if (needs.empty()) return;
  // The widening runs on a copy in which columns drawn without width are set to 0, so it treats
  // them as hidden. Only the other columns are copied back, which preserves the stored widths of
  // the hidden ones.
  std::vector<int> shown = widths;
  std::vector<bool> fixed(widths.size(), false);
  for (std::size_t j = 0; j < widths.size(); ++j) {
    if (j < zero.size() && zero[j]) shown[j] = 0;
    fixed[j] = settings.Width(static_cast<int>(j)).Fixed();
  }
  WidenForSpans(shown, needs, settings.separator, settings.compact_merge, fixed);
  for (std::size_t j = 0; j < widths.size(); ++j) {
    if (j >= zero.size() || !zero[j]) widths[j] = shown[j];
  }
}

}  // namespace moravel::table::internal
