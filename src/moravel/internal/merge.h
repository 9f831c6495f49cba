// Cell merging: which cells of a section are drawn as one.
//
// Do not include directly; the engine's layout and drawing stages use it.
//
// A MergeScanner reads a section's prepared rows in order and finds
//   - horizontal merges (mode bit 2): within one row, a run of two or more
//     adjacent cells whose whole texts are equal and not empty;
//   - vertical merges (bit 1): within one column, a run of two or more
//     consecutive rows whose whole cell texts are equal and not empty;
//   - hierarchical merges (bit 4): as vertical, but a cell joins the run above
//     only when the cell to its left joined its own run (the leftmost column
//     merges as vertical), so groups nest from left to right.
// A cell's whole text is the list of its visual lines, each passed through
// the section's trimming, with trailing empty lines dropped.
//
// Rules where the modes meet or settings limit them:
//   - With bits 1 and 4 both set, the columns merge hierarchically only:
//     hierarchical wins wherever the two would differ.
//   - A cell inside a horizontal merge takes no part in a vertical or
//     hierarchical run, in its own row or in the rows next to it: a block of
//     cells cannot be drawn as one with the separator glyphs of the renderer.
//   - Hidden columns (drawn with no width) are passed over: they never start
//     or end a horizontal merge but lie inside one whose neighbours match, and
//     the "cell to its left" of a hierarchical merge is the nearest shown one.
//   - ByColumnIndex, when it has entries, limits vertical and hierarchical
//     merging to the columns marked true; a column left out of a hierarchy
//     also stops the columns to its right from merging.
//   - ByRowIndex, when it has entries, limits horizontal merging to the rows
//     marked true (row 0 is the first row given to the scanner).
//
// Example (vertical, two rows of "a", "x" then "a", "y"):
//   MergeScanner scan({.mode = kMergeVertical, .num_cols = 2});
//   scan.AddRow(row0); scan.AddRow(row1);
//   SectionMerges m = std::move(scan).Finish();
//   m.At(0, 0).Vertical  // {Present, Span 2, Start}
//   m.At(1, 0).Vertical  // {Present, Span 2, End}
//   m.At(1, 1)           // all clear
#ifndef MORAVEL_TABLE_INTERNAL_MERGE_H_
#define MORAVEL_TABLE_INTERNAL_MERGE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/base/mapper.h"
#include "moravel/config.h"
#include "moravel/renderer/types.h"

namespace moravel::table::internal {

struct Settings;
struct SectionSettings;

// The merge bits in force for a section: Merging.Mode when it is not 0, else
// Formatting.MergeMode.
int SectionMergeMode(const CellConfig& config);

// A horizontal merge that needs room: columns first .. first + span - 1 (span
// counts hidden columns inside it too) must together be `width` columns wide
// to show the merged text, padding included.
struct SpanNeed {
  int first = 0;
  int span = 0;
  int width = 0;
  friend bool operator==(const SpanNeed&, const SpanNeed&) = default;
};

// What a scan needs besides the rows.
struct MergeRules {
  int mode = kMergeNone;
  int num_cols = 0;
  // Columns that may merge vertically or hierarchically; every column when
  // null or empty.
  const base::Mapper<int, bool>* by_column = nullptr;
  // Rows that may merge horizontally; every row when null or empty.
  const base::Mapper<int, bool>* by_row = nullptr;
  // Per column, true when it is drawn with no width; missing entries are shown.
  std::vector<bool> hidden{};
  // Per column, the display width of its left plus right padding, added to a
  // horizontal merge's text width in its SpanNeed; missing entries count 0.
  std::vector<int> padding_width{};
  // The section's trimming; texts are compared as they are when absent.
  std::function<std::string_view(std::string_view)> trim{};
};

// The merges of one section, by row and column. Rows are numbered from 0 in
// the order they were scanned; the header and the footer are one row each.
class SectionMerges {
 public:
  // Returns the merge flags of one cell; all clear outside any merge.
  renderer::MergeState At(int row, int col) const;
  // Replaces `out` by the flags of every merged cell of `row`; columns left out
  // read as all clear.
  void Fill(int row, base::Mapper<int, renderer::MergeState>& out) const;
  // The flags of `row` as Fill gives them. The maps of the last rows asked
  // for are kept, so a drawing stage that asks for a row and its neighbours
  // line after line fills each row once.
  // Note: the map stays valid until kCachedRows other rows have been asked for.
  const base::Mapper<int, renderer::MergeState>& Row(int row) const;
  // True when no cell of the section is merged.
  bool Empty() const { return vertical_count_ == 0 && horizontal_.empty(); }
  // True when some cell of `row` starts or continues a horizontal merge.
  bool HasHorizontal(int row) const;
  // True when cell (row, col) is inside a horizontal merge.
  bool InHorizontal(int row, int col) const;
  // The room each distinct horizontal merge needs, widest per (first, span).
  const std::vector<SpanNeed>& Needs() const { return needs_; }

 private:
  friend class MergeScanner;
  friend class MergeWindow;

  struct Run {  // rows first .. first + count - 1 of one column
    std::int32_t first = 0;
    std::int32_t count = 0;
  };
  struct Span {  // columns first .. first + count - 1 of one row
    std::int32_t row = 0;
    std::int32_t first = 0;
    std::int32_t count = 0;
  };

  const Span* FindSpan(int row, int col) const;
  const Run* FindRun(int row, int col) const;

  static constexpr int kCachedRows = 4;
  struct Cached {
    int row = -1;
    base::Mapper<int, renderer::MergeState> merges{};
  };

  bool hierarchical_ = false;  // the column runs are hierarchical, not vertical
  std::size_t vertical_count_ = 0;
  std::vector<std::vector<Run>> runs_{};  // per column, in row order
  // Per column, the run last found: rows are mostly asked for in order, so
  // the next answer is that run or one of the next few.
  mutable std::vector<std::size_t> hint_{};
  std::vector<Span> horizontal_{};  // in row, then column order
  std::vector<SpanNeed> needs_{};
  mutable std::array<Cached, kCachedRows> cache_{};  // slot row % kCachedRows
};

// The rules the merges of `section` follow in a table of `num_cols` columns:
// its merge mode and ByColumnIndex (and, for the rows, ByRowIndex), its
// padding widths, and the trimming of `settings`; `hidden` columns take no
// part. The rules read `section`'s index maps, which must outlive them.
MergeRules SectionMergeRules(const SectionSettings& section, const Settings& settings, int num_cols,
                             std::vector<bool> hidden, bool rows);

// Finds the merges of a section, one row after the other.
class MergeScanner {
 public:
  explicit MergeScanner(MergeRules rules);

  // Reads the next row: `row.size()` visual lines, line m's texts in `row[m]`
  // (a line may hold fewer texts than there are columns; the rest are empty).
  // Note: the texts themselves are viewed, not copied; they must stay valid
  // until the next row has been added.
  template <typename Row>
  void AddRow(const Row& row) {
    texts_.clear();
    ends_.clear();
    for (std::size_t m = 0; m < row.size(); ++m) {
      const auto& line = row[m];
      for (std::size_t i = 0; i < line.size(); ++i) texts_.push_back(line[i]);
      ends_.push_back(texts_.size());
    }
    lines_.clear();
    for (std::size_t m = 0, begin = 0; m < ends_.size(); begin = ends_[m++]) {
      lines_.emplace_back(texts_.data() + begin, ends_[m] - begin);
    }
    AddLines();
  }

  // Returns the merges found; the scanner is spent.
  SectionMerges Finish() &&;

 private:
  friend class MergeWindow;
  using Line = std::span<const std::string_view>;

  void AddLines();
  // The trimmed text of line m of column c of `lines`.
  std::string_view Text(std::span<const Line> lines, std::size_t m, int c) const;
  // True when column c of the current row is empty after trimming.
  bool Blank(int c) const;
  // True when column a of row `x` and column b of row `y` hold the same text.
  bool Same(std::span<const Line> x, int a, std::span<const Line> y, int b) const;
  bool SameInRow(int a, int b) const;
  bool SameAbove(int c) const;
  void FindHorizontal();
  void FindVertical();

  MergeRules rules_;
  bool horizontal_on_ = false;
  bool down_on_ = false;  // vertical or hierarchical
  int row_ = 0;
  std::vector<char> shown_{};       // per column: not hidden
  std::vector<char> down_{};        // per column: may merge vertically or hierarchically
  std::vector<Line> lines_{};       // the current row
  std::vector<Line> prev_lines_{};  // the row before it
  // The texts lines_ and prev_lines_ view, and where each line of the
  // current row ends in texts_.
  std::vector<std::string_view> texts_{};
  std::vector<std::string_view> prev_texts_{};
  std::vector<std::size_t> ends_{};
  // A row of at most one line is read through one trimmed text per column.
  bool single_ = false;
  bool prev_single_ = false;
  std::vector<std::string_view> cells_{};
  std::vector<std::string_view> prev_cells_{};
  std::vector<char> in_span_{};  // per column: the current row's cell is in a horizontal merge
  std::vector<char> prev_in_span_{};
  base::Mapper<std::pair<int, int>, int> needs_{};
  SectionMerges out_{};
};

// Finds the merges of a section whose rows arrive one at a time and are not
// kept: a streamed table. It keeps only what the next row can join (the
// last row's texts, viewed, and the runs that reach it), so its memory does
// not grow with the rows. The merges are MergeScanner's, under the same rules.
//
// After each AddRow, `window` holds the flags of at most two rows: row 0 is
// the row above the one just read and row 1 that row (the first row read is
// row 0), as the rows read so far give them, as if the section ended with
// the row just read:
//   - a cell that joins the run above is Present, not Start, with End set
//     and Span counting the run's rows up to it (at most kMaxSpan);
//   - the cell above it then shows its run going on: End clear, and Start
//     when the run begins there;
//   - a cell that no row has joined yet has no vertical or hierarchical flag;
//   - horizontal flags are final as soon as their row is read.
// A renderer so sees a run's Start and End on the line between two rows, and
// on a content line whether the cell continues a run, which is all a line of
// text needs.
//
// Example (vertical, rows "a", "a", "b"):
//   MergeWindow w({.mode = kMergeVertical, .num_cols = 1});
//   SectionMerges m;
//   w.AddRow(row_a, m);  // m.At(0, 0): clear
//   w.AddRow(row_a, m);  // m.At(0, 0): Start, Span 2; m.At(1, 0): End, Span 2
//   w.AddRow(row_b, m);  // m.At(0, 0): End, Span 2; m.At(1, 0): clear
class MergeWindow {
 public:
  // The largest Span reported; a longer run goes on with this Span.
  static constexpr int kMaxSpan = 1 << 30;

  // `rules.by_row` is read by the row's count since the window was made.
  explicit MergeWindow(MergeRules rules);

  // Reads the next row (as MergeScanner::AddRow) and rewrites `window` as
  // described above. The texts of this row and of the row before it must
  // stay valid until the next row has been added.
  template <typename Row>
  void AddRow(const Row& row, SectionMerges& window) {
    BeforeRow();
    scanner_.AddRow(row);
    Slide(window);
  }

 private:
  void BeforeRow();
  void Slide(SectionMerges& window);

  const base::Mapper<int, bool>* by_row_ = nullptr;  // the caller's, null when every row
  MergeScanner scanner_;
  long long rows_ = 0;  // rows read so far
};

// Widens `widths` so that every horizontal merge in `needs` has room for its
// text. A merge's room is renderer::SpanWidth of its columns: the shown
// columns' widths (above 0) plus `separator_width` between each two of them. The shortfall goes to
// the merge's shown columns that are not `fixed`:
//   - with `compact`, evenly, the columns of lowest index taking one more
//     when it does not divide;
//   - otherwise to the narrowest column first, one column at a time (ties to
//     the lowest index), so the columns under a merged title come out as even
//     as their content allows.
// Either way the table grows by exactly the shortfall. Narrow merges are
// served before wide ones, so a wide merge counts the room narrower ones have
// already made.
// Note: a merge whose columns are all fixed or hidden is left as it is; its
// text is then cut like any text wider than its cell.
void WidenForSpans(std::span<int> widths, std::span<const SpanNeed> needs, int separator_width,
                   bool compact, const std::vector<bool>& fixed = {});

// Widens `widths` for `needs` as WidenForSpans does, with the columns
// `settings` fix (Widths.PerColumn) kept as they are, its separator's width
// and Behavior.Compact.Merge choosing how a shortfall is shared. The columns
// marked in `zero` (drawn without width) count as hidden and keep their
// width.
void WidenShownForSpans(std::vector<int>& widths, std::span<const SpanNeed> needs,
                        const Settings& settings, const std::vector<bool>& zero);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_MERGE_H_
