// Prepared lines: the texts of a table's lines as the stages after
// preparation read them. LineView views one visual line (one text per
// column, with its display widths when known); RowLines holds the lines of
// every row of a render, flat, viewing the table's stored rows where
// preparation kept them as they are.
//
// Internal to the table engine: do not include from a public header.
#ifndef MORAVEL_TABLE_INTERNAL_ROW_LINES_H_
#define MORAVEL_TABLE_INTERNAL_ROW_LINES_H_

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "moravel/cell_row.h"
#include "moravel/renderer/types.h"
#include "moravel/text/measured_width.h"

namespace moravel::table::internal {

using renderer::CellLine;
using text::MeasuredWidth;

// The prepared form of a header, a row or a footer: lines of one text per
// column. The texts view the table's storage or a render's text::TextArena.
using VisualLines = std::vector<CellLine>;

// The texts of one visual line, one per column, with their display widths:
// a view of a prepared line or of a stored row kept as it is.
//
// Example:
//   const CellLine texts = {"美元", "USD"};
//   LineView line(texts);
//   line[0];          // "美元"
//   line.Width(0);    // 4
//
// Note: a view, like std::span: what it views must outlive it.
class LineView {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    Iterator() = default;
    Iterator(const LineView* line, std::size_t at) : line_(line), at_(at) {}
    std::string_view operator*() const { return (*line_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++at_;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

   private:
    const LineView* line_ = nullptr;
    std::size_t at_ = 0;
  };

  LineView() = default;
  // `widths`, when given, holds one entry per text.
  LineView(std::span<const std::string_view> texts, const MeasuredWidth* widths = nullptr)
      : texts_(texts.data()), widths_(widths), size_(texts.size()) {}
  LineView(const CellLine& texts) : LineView(std::span<const std::string_view>(texts)) {}
  explicit LineView(CellRow row)
      : row_(row), stored_(true), size_(static_cast<std::size_t>(row.size())) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view operator[](std::size_t i) const {
    return stored_ ? row_[static_cast<int>(i)] : texts_[i];
  }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size_); }

  // The display width and plainness of text `i`, measured now when not
  // known: always known.
  MeasuredWidth Measure(std::size_t i) const {
    MeasuredWidth known;
    if (stored_) {
      known = row_.KnownWidth(static_cast<int>(i));
    } else if (widths_ != nullptr) {
      known = widths_[i];
    }
    return known.Known() ? known : text::Measure((*this)[i]);
  }
  int Width(std::size_t i) const { return Measure(i).Width(); }

  // Writes every text to `texts` and its width, known or measured now, to
  // `widths`; each holds size() entries.
  void Decode(std::string_view* texts, MeasuredWidth* widths) const {
    if (stored_) {
      row_.Decode(texts, widths);
    } else {
      std::copy(texts_, texts_ + size_, texts);
      if (widths_ != nullptr) {
        std::copy(widths_, widths_ + size_, widths);
      } else {
        std::fill(widths, widths + size_, MeasuredWidth::Unknown());
      }
    }
    for (std::size_t i = 0; i < size_; ++i) {
      if (!widths[i].Known()) widths[i] = text::Measure(texts[i]);
    }
  }

 private:
  const std::string_view* texts_ = nullptr;
  const MeasuredWidth* widths_ = nullptr;
  CellRow row_{};  // a value: it views the table's text storage, not its row list
  bool stored_ = false;
  std::size_t size_ = 0;
};

// The prepared lines of every row of a render. A row is either a stored row
// that preparation keeps as it is (one line, viewed where the table stores
// it, with the widths taken when it was stored) or the lines preparation
// made of it, kept flat: one vector of the texts of all prepared lines, one
// of their widths, plus where each row's lines and each line's texts begin.
// A table of a million rows that preparation leaves alone so costs nothing
// here.
//
// Example:
//   RowLines rows = {{{"a", "b"}, {"c"}}, {}};
//   rows.size();     // 2
//   rows[0][1][0];   // "c"
//   rows[1].empty(); // true
//
//   RowLines over(stored);  // stored: the table's rows
//   over.Replace(3);        // row 3 becomes the row added next
//   over.AddRow(); over.AddLine(2); ...
//
// Note: the Row and Line views returned point into the storage; appending a
// row or a line may move it, so take them after the last append.
class RowLines {
 public:
  using Line = LineView;

  // The lines of one row.
  class Row {
   public:
    // `line_begin` holds `count + 1` offsets into `cells` and `widths`.
    Row(const std::string_view* cells, const MeasuredWidth* widths, const std::size_t* line_begin,
        std::size_t count)
        : cells_(cells), widths_(widths), line_begin_(line_begin), count_(count) {}
    // A stored row kept as it is: one line, none when it has no cells.
    explicit Row(CellRow stored) : row_(stored), stored_(true), count_(stored.empty() ? 0 : 1) {}
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Line operator[](std::size_t line) const {
      if (stored_) return Line(row_);
      const std::size_t first = line_begin_[line];
      return Line(std::span<const std::string_view>(cells_ + first, line_begin_[line + 1] - first),
                  widths_ + first);
    }
    Line front() const { return (*this)[0]; }
    Line back() const { return (*this)[count_ - 1]; }

   private:
    CellRow row_{};
    bool stored_ = false;
    const std::string_view* cells_ = nullptr;
    const MeasuredWidth* widths_ = nullptr;
    const std::size_t* line_begin_ = nullptr;
    std::size_t count_ = 0;
  };

  // Rows added with AddRow, one after the other.
  RowLines() = default;
  RowLines(std::initializer_list<VisualLines> rows) {
    for (const VisualLines& lines : rows) push_back(lines);
  }
  // The rows of `stored` as it holds them now, each kept as it is unless
  // Replace names it. `stored` must outlive this object; rows added to it
  // later are not seen.
  explicit RowLines(const std::vector<CellRow>& stored)
      : stored_(&stored), stored_size_(stored.size()) {}

  // Number of rows.
  std::size_t size() const {
    if (stored_ != nullptr) return stored_size_;
    return row_begin_.empty() ? 0 : row_begin_.size() - 1;
  }
  bool empty() const { return size() == 0; }
  Row operator[](std::size_t row) const {
    std::size_t at = row;
    if (stored_ != nullptr) {
      const auto it = std::lower_bound(replaced_.begin(), replaced_.end(), row);
      if (it == replaced_.end() || *it != row) return Row((*stored_)[row]);
      at = static_cast<std::size_t>(it - replaced_.begin());
    }
    const std::size_t first = row_begin_[at];
    return Row(cells_.data(), widths_.data(), line_begin_.data() + first,
               row_begin_[at + 1] - first);
  }
  Row front() const { return (*this)[0]; }
  Row back() const { return (*this)[size() - 1]; }

  // Makes room for `rows` rows of `cells` texts in all, one line each.
  void reserve(std::size_t rows, std::size_t cells) {
    row_begin_.reserve(rows + 1);
    line_begin_.reserve(rows + 1);
    cells_.reserve(cells);
    widths_.reserve(cells);
  }
  void clear() {
    cells_.clear();
    widths_.clear();
    line_begin_.clear();
    row_begin_.clear();
    replaced_.clear();
  }
  // Appends a row holding a copy of `lines`.
  void push_back(const VisualLines& lines) {
    AddRow();
    for (const CellLine& line : lines) {
      AddLine(line.size());
      std::copy(line.begin(), line.end(), cells_.end() - static_cast<std::ptrdiff_t>(line.size()));
    }
  }

  // Drops every row added but the last, which keeps its lines and widths: a
  // stream's window moving on by one row.
  void KeepLast() {
    if (row_begin_.size() <= 2) return;
    const std::size_t first_line = row_begin_[row_begin_.size() - 2];
    const std::size_t line_count = row_begin_.back() - first_line;
    const std::size_t first_cell = line_begin_[first_line];
    cells_.erase(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(first_cell));
    widths_.erase(widths_.begin(), widths_.begin() + static_cast<std::ptrdiff_t>(first_cell));
    line_begin_.erase(line_begin_.begin(),
                      line_begin_.begin() + static_cast<std::ptrdiff_t>(first_line));
    for (std::size_t& begin : line_begin_) begin -= first_cell;
    row_begin_.assign({0, line_count});
    replaced_.clear();
  }

  // Over stored rows: the next row added with AddRow replaces stored row
  // `row`, which must come after every row replaced so far.
  void Replace(std::size_t row) { replaced_.push_back(row); }

  // Appends a row without lines (over stored rows: the one Replace named).
  void AddRow() {
    if (row_begin_.empty()) {
      line_begin_.push_back(0);
      row_begin_.push_back(0);
    }
    row_begin_.push_back(row_begin_.back());
  }
  // Appends a line of `width` empty texts to the last row added, which must
  // exist.
  void AddLine(std::size_t width) {
    cells_.resize(cells_.size() + width);
    widths_.resize(widths_.size() + width, MeasuredWidth::Unknown());
    line_begin_.push_back(cells_.size());
    ++row_begin_.back();
  }
  // The number of lines of the last row added.
  std::size_t LastRowLines() const {
    return row_begin_.size() < 2 ? 0 : row_begin_.back() - row_begin_[row_begin_.size() - 2];
  }
  // The texts of line `line` of the last row added, to be written in place.
  std::span<std::string_view> MutableLine(std::size_t line) {
    const std::size_t at = row_begin_[row_begin_.size() - 2] + line;
    return std::span<std::string_view>(cells_.data() + line_begin_[at],
                                       line_begin_[at + 1] - line_begin_[at]);
  }
  // The widths of line `line` of the last row added, unknown until a caller
  // that knows them writes them.
  std::span<MeasuredWidth> MutableWidths(std::size_t line) {
    const std::size_t at = row_begin_[row_begin_.size() - 2] + line;
    return std::span<MeasuredWidth>(widths_.data() + line_begin_[at],
                                    line_begin_[at + 1] - line_begin_[at]);
  }
  // Measures every text of the last row added, so that no later stage
  // measures it again.
  void MeasureLastRow() {
    if (row_begin_.size() < 2) return;
    const std::size_t from = line_begin_[row_begin_[row_begin_.size() - 2]];
    for (std::size_t i = from; i < cells_.size(); ++i) widths_[i] = text::Measure(cells_[i]);
  }

 private:
  const std::vector<CellRow>* stored_ = nullptr;
  std::size_t stored_size_ = 0;
  std::vector<std::size_t> replaced_{};    // over stored rows: the rows prepared, ascending
  std::vector<std::string_view> cells_{};  // every text of every prepared line, in order
  std::vector<MeasuredWidth> widths_{};    // per text of cells_
  // Per line its first text, per prepared row its first line, each with one
  // more entry at the end once there is a row.
  std::vector<std::size_t> line_begin_{};
  std::vector<std::size_t> row_begin_{};
};

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_ROW_LINES_H_
