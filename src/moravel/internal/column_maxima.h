// Column maxima: the widest padded measure of a section's cells per column,
// the one walk over prepared lines that natural widths and floors share.
//
// Internal to the table engine: do not include from a public header.
#ifndef MORAVEL_TABLE_INTERNAL_COLUMN_MAXIMA_H_
#define MORAVEL_TABLE_INTERNAL_COLUMN_MAXIMA_H_

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "moravel/internal/merge.h"
#include "moravel/internal/render_context.h"
#include "moravel/internal/settings.h"
#include "moravel/text/measured_width.h"
#include "moravel/text/width.h"

namespace moravel::table::internal {

// `line` with the cells a horizontal merge covers left empty.
inline CellLine WithoutSpans(const LineView& line, const SectionMerges& merges, int row) {
  CellLine out(line.begin(), line.end());
  for (std::size_t c = 0; c < out.size(); ++c) {
    if (merges.InHorizontal(row, static_cast<int>(c))) out[c] = {};
  }
  return out;
}

// The measure of natural widths: a line's display width. ColumnMaxima knows
// it and takes a plain text's width from its decoded width.
struct TextWidth {
  int operator()(std::string_view text, std::size_t /*col*/) const { return text::Width(text); }
};

// The widest value per column of a measure of a section's cells, padding
// included and at least 1. The padding is measured once, when the settings
// are resolved (SectionSettings::padding_widths), not once per line.
template <typename MeasureLine>
class ColumnMaxima {
 public:
  // Measures the cells of `section`, which must outlive the maxima;
  // `measure` takes one line of a cell (no line feed) and its column.
  ColumnMaxima(const SectionSettings& section, MeasureLine measure)
      : section_(section), measure_(std::move(measure)) {}

  void Add(const LineView& line) {
    const std::size_t n = line.size();
    if (widest_.size() < n) widest_.resize(n, 0);
    texts_.resize(n);
    widths_.resize(n);
    line.Decode(texts_.data(), widths_.data());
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

  // The display width of column `col`'s left and right padding.
  int Pad(std::size_t col) const { return section_.PaddingWidth(col); }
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
      if (widths_[i].Plain()) return widths_[i].Width();
    }
    return Widest(texts_[i], i);
  }

  // The widest line-feed-separated part of `text` in column `col`.
  int Widest(std::string_view text, std::size_t col) const {
    int widest = 0;
    for (std::size_t start = 0;;) {
      const std::size_t nl = text.find('\n', start);
      widest =
          std::max(widest, measure_(text.substr(start, nl == text.npos ? nl : nl - start), col));
      if (nl == text.npos) return widest;
      start = nl + 1;
    }
  }

  const SectionSettings& section_;
  MeasureLine measure_;
  std::vector<int> widest_{};  // per column seen so far
  // The texts and widths (LineView::Decode) of the line being added.
  std::vector<std::string_view> texts_{};
  std::vector<text::MeasuredWidth> widths_{};
};

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_COLUMN_MAXIMA_H_
