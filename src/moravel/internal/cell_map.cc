#include "moravel/internal/cell_map.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace moravel::table::internal {
namespace {

using renderer::CellContext;
using renderer::CellMap;

void ClearPadding(Padding& padding) {
  if (!padding.Left.empty()) padding.Left.clear();
  if (!padding.Right.empty()) padding.Right.clear();
  if (!padding.Top.empty()) padding.Top.clear();
  if (!padding.Bottom.empty()) padding.Bottom.clear();
  padding.Overwrite = false;
}

// Makes `out` hold exactly the keys 0..n-1. Entries that stay keep their
// storage, which is what lets the per-line maps be refilled without allocating.
void EnsureColumns(CellMap& out, int n) {
  n = std::max(n, 0);
  const bool dense =
      out.Empty() || (out.begin()->first == 0 && std::prev(out.end())->first == out.Len() - 1);
  if (!dense) out.Clear();
  while (out.Len() > n) out.Delete(out.Len() - 1);
  while (out.Len() < n) out.Slot(out.Len());
}

// Assigns only what changed, so refilling a map with the settings it already
// holds writes nothing.
void AssignText(std::string& dst, const std::string& src) {
  if (dst != src) dst.assign(src);
}

void AssignPadding(Padding& dst, const Padding& src) {
  AssignText(dst.Left, src.Left);
  AssignText(dst.Right, src.Right);
  AssignText(dst.Top, src.Top);
  AssignText(dst.Bottom, src.Bottom);
  dst.Overwrite = src.Overwrite;
}

// Walks a column-keyed map in ascending key order alongside a loop over the
// columns 0, 1, 2, ...: each lookup is a comparison or two, not a search.
template <typename V>
class ColumnCursor {
 public:
  explicit ColumnCursor(const Mapper<int, V>* map) {
    if (map) {
      it_ = map->begin();
      end_ = map->end();
    }
  }
  const V* At(int col) {
    while (it_ != end_ && it_->first < col) ++it_;
    return it_ != end_ && it_->first == col ? &it_->second : nullptr;
  }

 private:
  using Iterator = decltype(std::declval<const Mapper<int, V>&>().begin());
  Iterator it_{};
  Iterator end_{};
};

// What a fill does with the alignment and padding of each cell.
enum class Styles {
  kSet,    // take them from the section's maps
  kClear,  // leave them empty: a line other than the drawn one
  kKeep,   // they are already the section's: the drawn line's map, refilled
};

// Fills `out` with exactly `n` cells: the texts of `line` ("" beyond its
// end), the widths of `widths` (0 when absent) and the flags of `merges`.
template <Styles kStyles>
void FillCells(LineView line, const MergeMap& merges, const Widths* widths, const AlignMap* aligns,
               const PaddingMap* paddings, int n, CellMap& out) {
  EnsureColumns(out, n);
  ColumnCursor<int> width_at(widths);
  ColumnCursor<MergeState> merge_at(merges.Empty() ? nullptr : &merges);
  ColumnCursor<Align> align_at(aligns);
  ColumnCursor<Padding> padding_at(paddings);
  const std::size_t size = line.size();
  std::size_t i = 0;
  for (auto& entry : out) {
    const int col = static_cast<int>(i);
    CellContext& cell = entry.second;
    cell.Data = i < size ? line[i] : std::string_view{};
    const int* width = width_at.At(col);
    cell.Width = width ? *width : 0;
    if (const MergeState* merge = merge_at.At(col)) {
      cell.Merge = *merge;
    } else {
      cell.Merge = MergeState{};
    }
    if constexpr (kStyles == Styles::kSet) {
      if (const Align* a = align_at.At(col)) {
        AssignText(cell.Align, *a);
      } else {
        cell.Align.clear();
      }
      if (const Padding* p = padding_at.At(col)) {
        AssignPadding(cell.Padding, *p);
      } else {
        ClearPadding(cell.Padding);
      }
    } else if constexpr (kStyles == Styles::kClear) {
      if (!cell.Align.empty()) cell.Align.clear();
      ClearPadding(cell.Padding);
    }
    ++i;
  }
}

}  // namespace

void buildCoreCellContexts(LineView line, const MergeMap& merges, const Widths* widths,
                           const AlignMap& aligns, const PaddingMap& paddings, int num_cols,
                           CellMap& out) {
  FillCells<Styles::kSet>(line, merges, widths, &aligns, &paddings, num_cols, out);
}

void RefillCellTexts(LineView line, const MergeMap& merges, const Widths* widths, int num_cols,
                     CellMap& out) {
  FillCells<Styles::kKeep>(line, merges, widths, nullptr, nullptr, num_cols, out);
}

void FillBareCells(LineView line, const MergeMap& merges, const Widths* widths, int num_cols,
                   CellMap& out) {
  FillCells<Styles::kClear>(line, merges, widths, nullptr, nullptr, num_cols, out);
}

}  // namespace moravel::table::internal
