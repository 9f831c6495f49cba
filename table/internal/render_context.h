// The records one render of a table carries from stage to stage, and the
// per-column settings every stage resolves the same way.
//
// Internal to the table engine: do not include from a public header.
//
// The pipeline (table/render.cc) fills a renderContext stage by stage:
// preparation gives the visual lines, the layout stage the widths, and the
// drawing stage reads everything. A mergeContext beside it carries the merge
// flags per cell; with merging off it stays empty and every reader takes a
// missing entry as "no merge". Both live for one render only.
#ifndef MORAVEL_TABLE_INTERNAL_RENDER_CONTEXT_H_
#define MORAVEL_TABLE_INTERNAL_RENDER_CONTEXT_H_

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "moravel/base/logger.h"
#include "moravel/base/mapper.h"
#include "moravel/config.h"
#include "moravel/internal/merge.h"
#include "moravel/renderer/renderer.h"
#include "moravel/renderer/types.h"
#include "moravel/text/text_arena.h"

namespace moravel::table::internal {

using renderer::CellLine;
using renderer::Location;
using renderer::MergeState;
using renderer::Position;
using renderer::Widths;

// The prepared form of a header, a row or a footer: lines of one text per
// column. The texts view the table's storage or a render's text::TextArena.
using VisualLines = std::vector<CellLine>;
// The prepared lines of every row of a render, stored flat: one vector of
// the texts of all lines of all rows, plus where each row's lines and each
// line's texts begin. A table of a million rows so costs three vectors, not
// two heap blocks per row.
//
// Example:
//   RowLines rows = {{{"a", "b"}, {"c"}}, {}};
//   rows.size();     // 2
//   rows[0][1][0];   // "c"
//   rows[1].empty(); // true
//
// Note: the Row and Line views returned point into the storage; appending a
// row or a line may move it, so take them after the last append.
class RowLines {
 public:
  using Line = std::span<const std::string_view>;

  // The lines of one row.
  class Row {
   public:
    // `line_begin` holds `count + 1` offsets into `cells`.
    Row(const std::string_view* cells, const std::size_t* line_begin, std::size_t count)
        : cells_(cells), line_begin_(line_begin), count_(count) {}
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Line operator[](std::size_t line) const {
      return Line(cells_ + line_begin_[line], line_begin_[line + 1] - line_begin_[line]);
    }
    Line front() const { return (*this)[0]; }
    Line back() const { return (*this)[count_ - 1]; }

   private:
    const std::string_view* cells_ = nullptr;
    const std::size_t* line_begin_ = nullptr;
    std::size_t count_ = 0;
  };

  RowLines() = default;
  RowLines(std::initializer_list<VisualLines> rows) {
    for (const VisualLines& lines : rows) push_back(lines);
  }

  // Number of rows.
  std::size_t size() const { return row_begin_.empty() ? 0 : row_begin_.size() - 1; }
  bool empty() const { return size() == 0; }
  Row operator[](std::size_t row) const {
    const std::size_t first = row_begin_[row];
    return Row(cells_.data(), line_begin_.data() + first, row_begin_[row + 1] - first);
  }
  Row front() const { return (*this)[0]; }
  Row back() const { return (*this)[size() - 1]; }

  // Makes room for `rows` rows of `cells` texts in all, one line each.
  void reserve(std::size_t rows, std::size_t cells) {
    row_begin_.reserve(rows + 1);
    line_begin_.reserve(rows + 1);
    cells_.reserve(cells);
  }
  void clear() {
    cells_.clear();
    line_begin_.clear();
    row_begin_.clear();
  }
  // Appends a row holding a copy of `lines`.
  void push_back(const VisualLines& lines) {
    AddRow();
    for (const CellLine& line : lines) {
      AddLine(line.size());
      std::copy(line.begin(), line.end(), cells_.end() - static_cast<std::ptrdiff_t>(line.size()));
    }
  }

  // Appends a row without lines.
  void AddRow() {
    if (row_begin_.empty()) {
      line_begin_.push_back(0);
      row_begin_.push_back(0);
    }
    row_begin_.push_back(row_begin_.back());
  }
  // Appends a line of `width` empty texts to the last row, which must exist.
  void AddLine(std::size_t width) {
    cells_.resize(cells_.size() + width);
    line_begin_.push_back(cells_.size());
    ++row_begin_.back();
  }
  // The texts of line `line` of row `row`, to be written in place.
  std::span<std::string_view> MutableLine(std::size_t row, std::size_t line) {
    const std::size_t at = row_begin_[row] + line;
    return std::span<std::string_view>(cells_.data() + line_begin_[at],
                                       line_begin_[at + 1] - line_begin_[at]);
  }

 private:
  std::vector<std::string_view> cells_{};  // every text of every line, in order
  // Per line its first text, per row its first line, each with one more
  // entry at the end once there is a row.
  std::vector<std::size_t> line_begin_{};
  std::vector<std::size_t> row_begin_{};
};

// Column index to merge flags; a missing entry means "no merge".
using MergeMap = Mapper<int, MergeState>;

// Column index to alignment and to padding, one entry per column.
using AlignMap = Mapper<int, Align>;
using PaddingMap = Mapper<int, Padding>;

// The widths of one render: one map per section (each column's width,
// padding included), the columns hidden for want of content, and room for
// what the extensions add.
//
// A horizontal merge widens the columns it covers when its text needs more
// room, and the flags of each cell travel in mergeContext. A streamed table
// fixes these maps once, up front, and draws row after row against them.
struct Layout {
  Widths header{};
  Widths row{};
  Widths footer{};
  std::vector<bool> emptyColumns{};  // true where no row has content in the column
  int visibleColCount = 0;
  // Some column ended narrower than the text prepared for it: the text must
  // be fitted again to the room its column got (a width budget).
  bool refit = false;
  // The widths the header's and the footer's content lines are drawn with
  // when a horizontal merge starts there: the merge's first column holds the
  // whole merge's width. Empty when the section has no horizontal merge.
  Widths headerSpans{};
  Widths footerSpans{};

  const Widths& For(Position position) const {
    return position == Position::kHeader ? header : position == Position::kRow ? row : footer;
  }
  // The widths a content line of `position` is drawn with.
  const Widths& ContentFor(Position position) const {
    if (position == Position::kHeader && !headerSpans.Empty()) return headerSpans;
    if (position == Position::kFooter && !footerSpans.Empty()) return footerSpans;
    return For(position);
  }
};

struct renderContext {
  std::shared_ptr<renderer::Renderer> renderer{};
  renderer::Rendition cfg{};  // the renderer's configuration at the start of the render
  int numCols = 0;            // fixed for the whole render
  VisualLines headerLines{};
  RowLines rowLines{};  // one entry per stored row
  VisualLines footerLines{};
  internal::Layout layout{};
  base::Logger logger{};
  text::TextArena arena{};  // owns texts that preparation changed
};

// The merges of each section (see merge.h), and the header's and the
// footer's flags as maps. A row's map is made when a drawn line asks for it.
struct mergeContext {
  SectionMerges header{};
  SectionMerges rows{};
  SectionMerges footer{};
  MergeMap headerMerges{};
  MergeMap footerMerges{};
};

// Returns one alignment per column 0..num_cols-1: the section's per-column
// entry where it is set, else its general alignment. The older fields win
// when set: Formatting.Alignment over Alignment.Global, ColumnAligns over
// Alignment.PerColumn.
AlignMap buildAligns(const CellConfig& config, int num_cols);

// Returns one padding per column 0..num_cols-1: the per-column entry where it
// is Paddable, else `global`.
PaddingMap buildPadding(const Padding& global, const std::vector<Padding>& per_column,
                        int num_cols);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_RENDER_CONTEXT_H_
