#include "moravel/internal/padding_lines.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/internal/layout.h"
#include "moravel/text/width.h"

namespace moravel::table::internal {
namespace {

bool InRange(int i, int size) { return i >= 0 && i < size; }

int Size(const auto& container) { return static_cast<int>(container.size()); }

bool HasFooterBottomPadding(const CellConfig& footer) {
  if (!footer.Padding.Global.Bottom.empty()) return true;
  return std::any_of(footer.Padding.PerColumn.begin(), footer.Padding.PerColumn.end(),
                     [](const Padding& p) { return !p.Bottom.empty(); });
}

bool ContinuesHorizontalMerge(const MergeMap& merges, int col) {
  const MergeState* m = FindColumn(merges, col);
  return m && m->Horizontal.Present && !m->Horizontal.Start;
}

int WidthOf(const Widths* widths, int col) {
  const int* w = widths ? FindColumn(*widths, col) : nullptr;
  return w ? *w : 0;
}

// Appends `padding` to `out` as often as it fits in `width` columns, at
// least once; `pad_width` is the padding's display width, 0 counting as 1.
void RepeatPadding(std::string_view padding, int pad_width, int width, std::string& out) {
  for (int k = std::max(1, width / std::max(1, pad_width)); k > 0; --k) out.append(padding);
}

// The footer's bottom padding line fills each column with its own padding
// text (SectionSettings::bottom_texts) to the column's exact width.
std::vector<std::string> FooterBottomPaddingTexts(const SectionSettings& footer,
                                                  const Widths* widths, int num_cols,
                                                  const MergeMap& merges) {
  std::vector<std::string> texts(static_cast<std::size_t>(std::max(num_cols, 0)));
  for (int j = 0; j < num_cols; ++j) {
    const int w = WidthOf(widths, j);
    if (w < 1 || ContinuesHorizontalMerge(merges, j)) continue;
    const std::string_view pad = InRange(j, Size(footer.bottom_texts))
                                     ? footer.bottom_texts[static_cast<std::size_t>(j)]
                                     : std::string_view(" ");
    std::string& out = texts[static_cast<std::size_t>(j)];
    RepeatPadding(pad, text::Width(pad), w, out);
    int width = text::Width(out);
    if (width > w) {
      // A wide glyph that would cross the column's edge is dropped whole,
      // so the cut text may fall short of the width: fill it up below.
      out = text::Truncate(out, w);
      width = text::Width(out);
    }
    if (width < w) out.append(static_cast<std::size_t>(w - width), ' ');
  }
  return texts;
}

// The widths a padding line's texts are filled to: in the header and the
// footer the content widths, in a row its own, so that the text of a
// horizontal merge spans its columns.
Widths PaddingLineWidths(const Sections& s, const Settings& settings, Position position, int row) {
  if (position != Position::kRow) return s.ctx.layout.ContentFor(position);
  const MergeMap& merges = RowMerges(s, row);
  if (merges.Empty()) return s.ctx.layout.row;
  return MergedWidths(s.ctx.layout.row, merges, settings.separator);
}

}  // namespace

std::vector<std::string> buildPaddingLineContents(std::string_view padding, const Widths* widths,
                                                  int num_cols, const MergeMap& merges) {
  std::vector<std::string> texts(static_cast<std::size_t>(std::max(num_cols, 0)));
  const int pad_width = text::Width(padding);
  for (int i = 0; i < num_cols; ++i) {
    if (ContinuesHorizontalMerge(merges, i)) continue;
    const int w = WidthOf(widths, i);
    if (w < 1) continue;
    RepeatPadding(padding, pad_width, w, texts[static_cast<std::size_t>(i)]);
  }
  return texts;
}

bool HasTopPadding(const CellConfig& section) { return !section.Padding.Global.Top.empty(); }

bool HasBottomPadding(Position position, const CellConfig& section) {
  if (position == Position::kFooter) return HasFooterBottomPadding(section);
  return !section.Padding.Global.Bottom.empty();
}

std::vector<std::string> TopPaddingTexts(const Sections& s, const Settings& settings,
                                         Position position, int row) {
  const Widths padded = PaddingLineWidths(s, settings, position, row);
  return buildPaddingLineContents(settings.For(position).top_text, &padded, s.ctx.numCols,
                                  MergesOf(s, position, row));
}

std::vector<std::string> BottomPaddingTexts(const Sections& s, const Settings& settings,
                                            Position position, int row) {
  const Widths padded = PaddingLineWidths(s, settings, position, row);
  const Widths* widths = &padded;
  const MergeMap& merges = MergesOf(s, position, row);
  const SectionSettings& section = settings.For(position);
  if (position == Position::kFooter) {
    return FooterBottomPaddingTexts(section, widths, s.ctx.numCols, merges);
  }
  return buildPaddingLineContents(section.bottom_text, widths, s.ctx.numCols, merges);
}

}  // namespace moravel::table::internal
