// Section rendering: which lines a table has, in which order, and the
// Formatting each one is handed to the renderer with.
//
// Every line of a render goes through the table's one reused Formatting: the
// cell maps are refilled in place, so drawing a line allocates nothing once
// the first line has sized the maps.
#include "moravel/internal/draw.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/internal/layout.h"
#include "moravel/internal/prepare.h"
#include "moravel/text/width.h"

namespace moravel::table::internal {
namespace {

using renderer::CellContext;
using renderer::CellMap;
using renderer::Formatting;
using renderer::Level;

const MergeMap& EmptyMerges() {
  static const MergeMap kEmpty;
  return kEmpty;
}

int Size(const auto& container) { return static_cast<int>(container.size()); }

bool InRange(int i, int size) { return i >= 0 && i < size; }

// The maps of a render are keyed 0..n-1 almost always, so look at slot i first.
template <typename V>
const V* FindColumn(const Mapper<int, V>& map, int i) {
  if (InRange(i, map.Len())) {
    const auto& entry = *std::next(map.begin(), i);
    if (entry.first == i) return &entry.second;
  }
  return map.Find(i);
}

const MergeMap& RowMerges(const mergeContext& mctx, int row) {
  return row >= 0 && !mctx.rows.Empty() ? mctx.rows.Row(row) : EmptyMerges();
}

const MergeMap& MergesOf(const mergeContext& mctx, Position position, int row) {
  switch (position) {
    case Position::kHeader: return mctx.headerMerges;
    case Position::kFooter: return mctx.footerMerges;
    case Position::kRow: break;
  }
  return RowMerges(mctx, row);
}

const MergeMap& LineMerges(const mergeContext& mctx, const lineContext& line) {
  return MergesOf(mctx, line.position, line.rowIdx);
}

const Widths* SectionWidths(const renderContext& ctx, Position position) {
  return &ctx.layout.For(position);
}

void AssignWidths(Widths& out, const Widths* widths) {
  if (widths) {
    out = *widths;
  } else {
    out.Clear();
  }
}

void ClearCellWidth(CellWidth& width) {
  width.Global = 0;
  width.PerColumn.Clear();
}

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
void FillCells(RowLines::Line line, const MergeMap& merges, const Widths* widths,
               const AlignMap* aligns, const PaddingMap* paddings, int n, CellMap& out) {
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

// A map of a line other than the drawn one: texts, widths and merges only.
void FillBareCells(RowLines::Line line, const MergeMap& merges, const Widths* widths, int n,
                   CellMap& out) {
  FillCells<Styles::kClear>(line, merges, widths, nullptr, nullptr, n, out);
}

// Copies `source` into `out` and extends it with "" to `num_cols` cells.
void AssignLine(CellLine& out, RowLines::Line source, int num_cols) {
  out.assign(source.begin(), source.end());
  if (Size(out) < num_cols) out.resize(static_cast<std::size_t>(num_cols));
}

void AssignLine(CellLine& out, const std::vector<std::string>& texts) {
  out.assign(texts.begin(), texts.end());
}

void SetCursor(lineContext& lc, Position position, int row, int line, Location location) {
  lc.position = position;
  lc.rowIdx = row;
  lc.lineIdx = line;
  lc.location = location;
}

// The line found above or below a drawn line: its cells, its section and its
// merge flags.
struct AdjacentLine {
  RowLines::Line line{};
  Position section = Position::kRow;
  const MergeMap* merges = nullptr;
};

using Adjacent = std::optional<AdjacentLine>;

Adjacent LastHeaderLine(const renderContext& ctx, const mergeContext& mctx) {
  if (ctx.headerLines.empty()) return std::nullopt;
  return AdjacentLine{ctx.headerLines.back(), Position::kHeader, &mctx.headerMerges};
}

Adjacent FirstFooterLine(const renderContext& ctx, const mergeContext& mctx) {
  if (ctx.footerLines.empty()) return std::nullopt;
  return AdjacentLine{ctx.footerLines.front(), Position::kFooter, &mctx.footerMerges};
}

// The line next to line t - direction of row r: t itself when it lies in the
// row, else the last line of what comes before or the first of what follows.
Adjacent AdjacentFromRow(const renderContext& ctx, const mergeContext& mctx, int r, int t,
                         bool above) {
  if (!InRange(r, Size(ctx.rowLines))) return std::nullopt;
  const RowLines::Row lines = ctx.rowLines[static_cast<std::size_t>(r)];
  if (InRange(t, Size(lines))) {
    return AdjacentLine{lines[static_cast<std::size_t>(t)], Position::kRow, &RowMerges(mctx, r)};
  }
  if (above) {
    if (t >= Size(lines)) return std::nullopt;
    if (r == 0) return LastHeaderLine(ctx, mctx);
    const RowLines::Row prev = ctx.rowLines[static_cast<std::size_t>(r) - 1];
    if (prev.empty()) return std::nullopt;
    return AdjacentLine{prev.back(), Position::kRow, &RowMerges(mctx, r - 1)};
  }
  if (t < 0) return std::nullopt;
  if (InRange(r + 1, Size(ctx.rowLines)) &&
      !ctx.rowLines[static_cast<std::size_t>(r) + 1].empty()) {
    return AdjacentLine{ctx.rowLines[static_cast<std::size_t>(r) + 1].front(), Position::kRow,
                        &RowMerges(mctx, r + 1)};
  }
  return FirstFooterLine(ctx, mctx);
}

Adjacent AdjacentFromFooter(const renderContext& ctx, const mergeContext& mctx, int t, bool above) {
  const VisualLines& lines = ctx.footerLines;
  if (InRange(t, Size(lines))) {
    return AdjacentLine{lines[static_cast<std::size_t>(t)], Position::kFooter, &mctx.footerMerges};
  }
  if (!above || t >= Size(lines)) return std::nullopt;
  if (ctx.rowLines.empty()) return LastHeaderLine(ctx, mctx);
  const RowLines::Row last = ctx.rowLines.back();
  if (last.empty()) return std::nullopt;
  return AdjacentLine{last.back(), Position::kRow, &RowMerges(mctx, Size(ctx.rowLines) - 1)};
}

Adjacent AdjacentFromHeader(const renderContext& ctx, const mergeContext& mctx, int t, bool above) {
  const VisualLines& lines = ctx.headerLines;
  if (InRange(t, Size(lines))) {
    return AdjacentLine{lines[static_cast<std::size_t>(t)], Position::kHeader, &mctx.headerMerges};
  }
  if (above || t < 0) return std::nullopt;
  if (!ctx.rowLines.empty() && !ctx.rowLines.front().empty()) {
    return AdjacentLine{ctx.rowLines.front().front(), Position::kRow, &RowMerges(mctx, 0)};
  }
  return FirstFooterLine(ctx, mctx);
}

Adjacent FindAdjacent(const renderContext& ctx, const mergeContext& mctx, const lineContext& lc,
                      int direction) {
  const int t = lc.lineIdx + direction;
  const bool above = direction < 0;
  switch (lc.position) {
    case Position::kRow: return AdjacentFromRow(ctx, mctx, lc.rowIdx, t, above);
    case Position::kFooter: return AdjacentFromFooter(ctx, mctx, t, above);
    case Position::kHeader: return AdjacentFromHeader(ctx, mctx, t, above);
  }
  return std::nullopt;
}

Level LevelOf(Position position) {
  switch (position) {
    case Position::kHeader: return Level::kHeader;
    case Position::kFooter: return Level::kFooter;
    case Position::kRow: break;
  }
  return Level::kBody;
}

bool HasFooterBottomPadding(const CellConfig& footer) {
  if (!footer.Padding.Global.Bottom.empty()) return true;
  return std::any_of(footer.Padding.PerColumn.begin(), footer.Padding.PerColumn.end(),
                     [](const Padding& p) { return !p.Bottom.empty(); });
}

// Whether the table has something to draw below the rows: footer lines or
// footer padding lines.
bool HasFooterElements(const renderContext& ctx, const CellConfig& footer) {
  return !ctx.footerLines.empty() || !footer.Padding.Global.Top.empty() ||
         HasFooterBottomPadding(footer);
}

bool ContinuesHorizontalMerge(const MergeMap& merges, int col) {
  const MergeState* m = FindColumn(merges, col);
  return m && m->Horizontal.Present && !m->Horizontal.Start;
}

int WidthOf(const Widths* widths, int col) {
  const int* w = widths ? FindColumn(*widths, col) : nullptr;
  return w ? *w : 0;
}

int LineCount(const renderContext& ctx, Position position, int row) {
  switch (position) {
    case Position::kHeader: return Size(ctx.headerLines);
    case Position::kFooter: return Size(ctx.footerLines);
    case Position::kRow: break;
  }
  return InRange(row, Size(ctx.rowLines)) ? Size(ctx.rowLines[static_cast<std::size_t>(row)]) : 0;
}

// Visual line k of a section; k must be below LineCount.
RowLines::Line LineAt(const renderContext& ctx, Position position, int row, int k) {
  const auto i = static_cast<std::size_t>(k);
  switch (position) {
    case Position::kHeader: return ctx.headerLines[i];
    case Position::kFooter: return ctx.footerLines[i];
    case Position::kRow: break;
  }
  return ctx.rowLines[static_cast<std::size_t>(row)][i];
}

// A footer has a bottom padding line when any of its columns asks for one;
// header and rows follow their global setting.
bool HasBottomPadding(Position position, const CellConfig& section) {
  if (position == Position::kFooter) return HasFooterBottomPadding(section);
  return !section.Padding.Global.Bottom.empty();
}

bool IsPaddingLine(const renderContext& ctx, const CellConfig& section, const lineContext& line) {
  if (line.position == Position::kRow && !InRange(line.rowIdx, Size(ctx.rowLines))) return false;
  const int count = LineCount(ctx, line.position, line.rowIdx);
  return (line.lineIdx == -1 && !section.Padding.Global.Top.empty()) ||
         (line.lineIdx == count && HasBottomPadding(line.position, section));
}

// The footer's bottom padding line fills each column with its own padding
// text (the global one, else a space) to the column's exact width.
std::vector<std::string> FooterBottomPaddingTexts(const CellConfig& fc, const Widths* widths,
                                                  int num_cols, const MergeMap& merges) {
  std::vector<std::string> texts(static_cast<std::size_t>(std::max(num_cols, 0)));
  for (int j = 0; j < num_cols; ++j) {
    const int w = WidthOf(widths, j);
    if (w < 1 || ContinuesHorizontalMerge(merges, j)) continue;
    std::string_view pad = " ";
    if (InRange(j, Size(fc.Padding.PerColumn)) &&
        !fc.Padding.PerColumn[static_cast<std::size_t>(j)].Bottom.empty()) {
      pad = fc.Padding.PerColumn[static_cast<std::size_t>(j)].Bottom;
    } else if (!fc.Padding.Global.Bottom.empty()) {
      pad = fc.Padding.Global.Bottom;
    }
    std::string& out = texts[static_cast<std::size_t>(j)];
    for (int k = std::max(1, w / std::max(1, text::Width(pad))); k > 0; --k) out.append(pad);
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

// Hands one horizontal line to the renderer. The caller has filled Current,
// Previous and Next of `f`.
void DrawLine(const renderContext& ctx, Formatting& f, Position position, Location location,
              Level level, const Widths* widths, const CellWidth* col_max_widths, bool has_footer) {
  f.Row.Position = position;
  f.Row.Location = location;
  AssignWidths(f.Row.Widths, widths);
  if (col_max_widths) {
    f.Row.ColMaxWidths = *col_max_widths;
  } else {
    ClearCellWidth(f.Row.ColMaxWidths);
  }
  f.Level = level;
  f.HasFooter = has_footer;
  f.IsSubRow = false;
  f.NormalizedWidths.Clear();
  if (ctx.renderer) ctx.renderer->Line(f);
}

bool TopBorderShown(const renderer::Rendition& cfg) {
  return cfg.Borders.Top.Enabled() && cfg.Settings.Lines.ShowTop.Enabled();
}

}  // namespace

// ---- Cell maps.

void buildCoreCellContexts(RowLines::Line line, const MergeMap& merges, const Widths* widths,
                           const AlignMap& aligns, const PaddingMap& paddings, int num_cols,
                           CellMap& out) {
  FillCells<Styles::kSet>(line, merges, widths, &aligns, &paddings, num_cols, out);
}

bool buildAdjacentCells(const renderContext& ctx, const mergeContext& mctx, const lineContext& line,
                        int direction, CellMap& out) {
  const std::optional<AdjacentLine> found = FindAdjacent(ctx, mctx, line, direction);
  if (!found) {
    out.Clear();
    return false;
  }
  const MergeMap& merges = found->merges ? *found->merges : EmptyMerges();
  FillBareCells(found->line, merges, SectionWidths(ctx, found->section), ctx.numCols, out);
  return true;
}

std::vector<std::string> buildPaddingLineContents(std::string_view padding, const Widths* widths,
                                                  int num_cols, const MergeMap& merges) {
  std::vector<std::string> texts(static_cast<std::size_t>(std::max(num_cols, 0)));
  const int pad_width = std::max(1, text::Width(padding));
  for (int i = 0; i < num_cols; ++i) {
    if (ContinuesHorizontalMerge(merges, i)) continue;
    const int w = WidthOf(widths, i);
    if (w < 1) continue;
    std::string& out = texts[static_cast<std::size_t>(i)];
    for (int k = std::max(1, w / pad_width); k > 0; --k) out.append(padding);
  }
  return texts;
}

// ---- The sections a drawer knows.

// One section as the shared drawing path sees it.
struct SectionDrawer::Section {
  Position position = Position::kRow;
  int row = 0;          // the logical row drawn; 0 in header and footer
  bool opens = false;   // nothing is drawn above the section's first line
  bool closes = false;  // nothing is drawn below its last line
};

const CellConfig& SectionDrawer::sectionConfig(Position position) const {
  switch (position) {
    case Position::kHeader: return config_.Header;
    case Position::kFooter: return config_.Footer;
    case Position::kRow: break;
  }
  return config_.Row;
}

const SectionDrawer::SectionStyles& SectionDrawer::styles(Position position) {
  const auto i = static_cast<std::size_t>(position == Position::kHeader ? 0
                                          : position == Position::kRow  ? 1
                                                                        : 2);
  if (!styles_[i]) {
    const CellConfig& section = sectionConfig(position);
    styles_[i] = SectionStyles{
        buildAligns(section, ctx_.numCols),
        buildPadding(section.Padding.Global, section.Padding.PerColumn, ctx_.numCols)};
  }
  return *styles_[i];
}

// Blank continuation lines of a row are dropped when lines are trimmed. A
// cell that continues a vertical or hierarchical merge is drawn blank.
bool SectionDrawer::skipsLine(Position position, int row, RowLines::Line source) const {
  if (position != Position::kRow || !config_.Behavior.TrimLine.Enabled()) return false;
  const MergeMap& merges = RowMerges(mctx_, row);
  for (std::size_t c = 0; c < source.size(); ++c) {
    if (Trimmer(source[c], config_.Behavior).empty()) continue;
    const MergeState* m = merges.Empty() ? nullptr : FindColumn(merges, static_cast<int>(c));
    const bool continued = m != nullptr && ((m->Vertical.Present && !m->Vertical.Start) ||
                                            (m->Hierarchical.Present && !m->Hierarchical.Start));
    if (!continued) return false;
  }
  return true;
}

// The widths a padding line's texts are filled to: in the header and the
// footer the content widths, in a row its own, so that the text of a
// horizontal merge spans its columns.
Widths SectionDrawer::paddingWidths(Position position, int row) const {
  if (position != Position::kRow) return ctx_.layout.ContentFor(position);
  const MergeMap& merges = RowMerges(mctx_, row);
  if (merges.Empty()) return ctx_.layout.row;
  return MergedWidths(ctx_.layout.row, merges, SeparatorWidth(&ctx_.cfg));
}

std::vector<std::string> SectionDrawer::bottomPaddingTexts(Position position, int row) const {
  const Widths padded = paddingWidths(position, row);
  const Widths* widths = &padded;
  const MergeMap& merges = MergesOf(mctx_, position, row);
  const CellConfig& section = sectionConfig(position);
  if (position == Position::kFooter) {
    return FooterBottomPaddingTexts(section, widths, ctx_.numCols, merges);
  }
  return buildPaddingLineContents(section.Padding.Global.Bottom, widths, ctx_.numCols, merges);
}

std::vector<std::string> SectionDrawer::topPaddingTexts(Position position, int row) const {
  const Widths padded = paddingWidths(position, row);
  return buildPaddingLineContents(sectionConfig(position).Padding.Global.Top, &padded, ctx_.numCols,
                                  MergesOf(mctx_, position, row));
}

// ---- Drawing one line.

void SectionDrawer::fillAround(const lineContext& line) {
  const SectionStyles& s = styles(line.position);
  buildCoreCellContexts(line.line, LineMerges(mctx_, line), SectionWidths(ctx_, line.position),
                        s.aligns, s.paddings, ctx_.numCols, f_.Row.Current);
  buildAdjacentCells(ctx_, mctx_, line, -1, f_.Row.Previous);
  buildAdjacentCells(ctx_, mctx_, line, +1, f_.Row.Next);
}

void SectionDrawer::fillNext(Position position, int row, RowLines::Line line) {
  const SectionStyles& s = styles(position);
  buildCoreCellContexts(line, MergesOf(mctx_, position, row), SectionWidths(ctx_, position),
                        s.aligns, s.paddings, ctx_.numCols, f_.Row.Next);
}

Error SectionDrawer::drawContentLine(const lineContext& line, const AlignMap& aligns,
                                     const PaddingMap& paddings, bool styles_set) {
  Formatting& f = f_;
  if (styles_set) {
    FillCells<Styles::kKeep>(line.line, LineMerges(mctx_, line), SectionWidths(ctx_, line.position),
                             nullptr, nullptr, ctx_.numCols, f.Row.Current);
  } else {
    buildCoreCellContexts(line.line, LineMerges(mctx_, line), SectionWidths(ctx_, line.position),
                          aligns, paddings, ctx_.numCols, f.Row.Current);
  }
  buildAdjacentCells(ctx_, mctx_, line, -1, f.Row.Previous);
  buildAdjacentCells(ctx_, mctx_, line, +1, f.Row.Next);

  const CellConfig& section = sectionConfig(line.position);
  f.Row.Position = line.position;
  f.Row.Location = line.location;
  AssignWidths(f.Row.Widths, &ctx_.layout.ContentFor(line.position));
  f.Row.ColMaxWidths = section.ColMaxWidths;
  f.Level = LevelOf(line.position);
  f.IsSubRow = line.lineIdx > 0 || IsPaddingLine(ctx_, section, line);
  f.HasFooter = line.position == Position::kRow && !ctx_.footerLines.empty();
  AssignWidths(f.NormalizedWidths, SectionWidths(ctx_, Position::kRow));

  if (!ctx_.renderer) return {};
  switch (line.position) {
    case Position::kRow: ctx_.renderer->Row(line.line, f); break;
    case Position::kFooter:
      ctx_.renderer->Footer(std::span<const CellLine>(&line.line, 1), f);
      break;
    case Position::kHeader:
      ctx_.renderer->Header(std::span<const CellLine>(&line.line, 1), f);
      break;
  }
  return {};
}

// Draws a content or padding line with its section's alignments and paddings.
Error SectionDrawer::drawSectionLine(const lineContext& line) {
  const bool row = line.position == Position::kRow;
  const SectionStyles& s = styles(line.position);
  // Every full fill of the current cells in the row section (content,
  // padding and separator lines alike) uses the row settings, so after the
  // first one they stay in place.
  Error err = drawContentLine(line, s.aligns, s.paddings, row && rowStylesSet_);
  if (row) rowStylesSet_ = true;
  return err;
}

void SectionDrawer::logPadding(std::string_view padding, Position position) const {
  if (!ctx_.logger.Enabled()) return;
  ctx_.logger.Log(std::string("padding line \"")
                      .append(padding)
                      .append("\" in ")
                      .append(renderer::String(position)));
}

Error SectionDrawer::drawBottomPadding(const lineContext& line) {
  if (line.position != Position::kFooter) {
    logPadding(sectionConfig(line.position).Padding.Global.Bottom, line.position);
    return drawSectionLine(line);
  }
  // The footer's cells are the filled texts themselves: no side padding,
  // nothing left to align.
  AlignMap plain;
  PaddingMap bare;
  for (int j = 0; j < ctx_.numCols; ++j) {
    plain.Set(j, Align(renderer::kAlignLeft));
    bare.Set(j, Padding{});
  }
  return drawContentLine(line, plain, bare, false);
}

void SectionDrawer::runHeaderCallbacks() const {
  const CellConfig& hc = config_.Header;
  if (hc.Callbacks.Global) hc.Callbacks.Global();
  for (int c = 0; c < Size(hc.Callbacks.PerColumn) && c < ctx_.numCols; ++c) {
    if (const auto& callback = hc.Callbacks.PerColumn[static_cast<std::size_t>(c)]) callback();
  }
}

// ---- The one drawing path: a section's top padding line, its content
// lines, its bottom padding line.

Error SectionDrawer::drawSection(const Section& s) {
  const CellConfig& section = sectionConfig(s.position);
  const std::string& top = section.Padding.Global.Top;
  const int count = LineCount(ctx_, s.position, s.row);
  const bool bottom = HasBottomPadding(s.position, section);
  // One cursor for every section and row, so that its line keeps its storage.
  lineContext& lc = cursor_;
  // A padding line's texts must outlive its drawing call: the cells view them.
  std::vector<std::string> pad_texts;
  if (!top.empty()) {
    pad_texts = topPaddingTexts(s.position, s.row);
    SetCursor(lc, s.position, s.row, -1, s.opens ? Location::kFirst : Location::kMiddle);
    AssignLine(lc.line, pad_texts);
    logPadding(top, s.position);
    if (Error err = drawSectionLine(lc)) return err;
  }
  for (int k = 0; k < count; ++k) {
    const RowLines::Line source = LineAt(ctx_, s.position, s.row, k);
    if (k > 0 && skipsLine(s.position, s.row, source)) continue;
    Location location = Location::kMiddle;
    if (k == 0 && top.empty() && s.opens) {
      location = Location::kFirst;
    } else if (k == count - 1 && !bottom && s.closes) {
      location = Location::kEnd;
    }
    if (s.position == Position::kRow && paints(s.row)) {
      paint(source);
      continue;
    }
    SetCursor(lc, s.position, s.row, k, location);
    AssignLine(lc.line, source, ctx_.numCols);
    if (s.position == Position::kHeader) runHeaderCallbacks();
    if (Error err = drawSectionLine(lc)) return err;
    if (s.position == Position::kRow) askForPainter(s.row);
  }
  if (!bottom) return {};
  pad_texts = bottomPaddingTexts(s.position, s.row);
  SetCursor(lc, s.position, s.row, count, s.closes ? Location::kEnd : Location::kMiddle);
  AssignLine(lc.line, pad_texts);
  return drawBottomPadding(lc);
}

bool SectionDrawer::paints(int row) const {
  return painter_ != nullptr && RowMerges(mctx_, row).Empty();
}

void SectionDrawer::askForPainter(int row) {
  // f_ now holds the Formatting of a row content line: the model of the rest.
  if (painterAsked_ || !ctx_.renderer || ctx_.logger.Enabled() || !RowMerges(mctx_, row).Empty()) {
    return;
  }
  painterAsked_ = true;
  painter_ = ctx_.renderer->Painter(f_);
}

bool SectionDrawer::paintRowLine(std::span<const std::string_view> texts,
                                 std::span<const int> widths) {
  if (painter_ == nullptr) return false;
  if (Size(texts) == ctx_.numCols) {
    painter_->Paint(texts, widths);
  } else {
    // A plain width reads the same as a LineView width code, and -1 as a
    // text to measure: the line is filled out to the columns as it stands.
    paint(LineView(texts, widths.data()));
  }
  return true;
}

void SectionDrawer::paint(const LineView& line) {
  const auto n = static_cast<std::size_t>(std::max(0, ctx_.numCols));
  const std::size_t given = std::min(n, line.size());
  paintTexts_.resize(std::max(n, line.size()));
  paintWidths_.resize(paintTexts_.size());
  line.Decode(paintTexts_.data(), paintWidths_.data());
  for (std::size_t i = 0; i < given; ++i) {
    if (paintWidths_[i] < 0) paintWidths_[i] = -1;  // not plain: the painter measures it
  }
  std::fill(paintTexts_.begin() + static_cast<std::ptrdiff_t>(given), paintTexts_.end(),
            std::string_view());
  std::fill(paintWidths_.begin() + static_cast<std::ptrdiff_t>(given), paintWidths_.end(), 0);
  paintTexts_.resize(n);
  paintWidths_.resize(n);
  painter_->Paint(paintTexts_, paintWidths_);
}

void SectionDrawer::lastLine(Position position, int row, lineContext& lc,
                             std::vector<std::string>& pad_texts) const {
  const int count = LineCount(ctx_, position, row);
  if (HasBottomPadding(position, sectionConfig(position))) {
    pad_texts = bottomPaddingTexts(position, row);
    SetCursor(lc, position, row, count, Location::kEnd);
    AssignLine(lc.line, pad_texts);
    return;
  }
  for (int k = count - 1; k >= 0; --k) {
    const RowLines::Line source = LineAt(ctx_, position, row, k);
    if (k > 0 && skipsLine(position, row, source)) continue;
    SetCursor(lc, position, row, k, Location::kEnd);
    AssignLine(lc.line, source, ctx_.numCols);
    return;
  }
  SetCursor(lc, position, row, -1, Location::kEnd);
  if (!sectionConfig(position).Padding.Global.Top.empty()) {
    pad_texts = topPaddingTexts(position, row);
    AssignLine(lc.line, pad_texts);
  } else {
    // A section without lines: the line below it sees empty cells.
    AssignLine(lc.line, RowLines::Line(), ctx_.numCols);
  }
}

void SectionDrawer::drawTopBorder(Position position, const RowLines::Line* first,
                                  const MergeMap& merges, const Widths* widths, int num_cols) {
  f_.Row.Current.Clear();
  f_.Row.Previous.Clear();
  if (first) {
    FillBareCells(*first, merges, widths, num_cols, f_.Row.Next);
  } else {
    f_.Row.Next.Clear();
  }
  DrawLine(ctx_, f_, position, Location::kFirst, Level::kHeader, SectionWidths(ctx_, position),
           nullptr, false);
  rowStylesSet_ = false;
}

// ---- Header.

Error SectionDrawer::renderHeader() {
  if (Error err = renderHeaderLines()) return err;
  return renderHeaderSeparator();
}

Error SectionDrawer::renderHeaderLines() {
  if (ctx_.headerLines.empty()) return {};
  rowStylesSet_ = false;
  if (TopBorderShown(ctx_.cfg)) {
    // The top border sees only the first header line's own cells.
    const RowLines::Line first = ctx_.headerLines.front();
    drawTopBorder(Position::kHeader, &first, mctx_.headerMerges, nullptr, Size(first));
  }
  return drawSection({Position::kHeader, 0, true, true});
}

Error SectionDrawer::renderHeaderSeparator() {
  if (ctx_.headerLines.empty()) return {};
  const renderer::Rendition& cfg = ctx_.cfg;
  // Without rows the footer section draws its own separator under the
  // header when it has one; drawing this one too would double the line.
  const bool footer_separator = cfg.Settings.Lines.ShowFooterLine.Enabled() &&
                                config_.Footer.Padding.Global.Top.empty() &&
                                !ctx_.footerLines.empty();
  if (!cfg.Settings.Lines.ShowHeaderLine.Enabled() ||
      !(!ctx_.rowLines.empty() || (!ctx_.footerLines.empty() && !footer_separator))) {
    return {};
  }
  rowStylesSet_ = false;
  lineContext lc;
  std::vector<std::string> pad_texts;
  lastLine(Position::kHeader, 0, lc, pad_texts);
  fillAround(lc);
  if (!ctx_.rowLines.empty()) {
    const RowLines::Row first = ctx_.rowLines.front();
    fillNext(Position::kRow, 0, first.empty() ? RowLines::Line() : first.front());
  } else {
    fillNext(Position::kFooter, 0, ctx_.footerLines.front());
  }
  DrawLine(ctx_, f_, Position::kHeader, Location::kMiddle, Level::kBody,
           SectionWidths(ctx_, Position::kRow), nullptr, false);
  return {};
}

// ---- Rows.

Error SectionDrawer::renderRow() {
  if (ctx_.rowLines.empty()) return {};
  if (Error err = renderRowTopBorder()) return err;
  const int rows = Size(ctx_.rowLines);
  const bool between = ctx_.cfg.Settings.Separators.BetweenRows.Enabled();
  for (int j = 0; j < rows; ++j) {
    if (Error err = renderRowLines(j)) return err;
    if (between && j < rows - 1) {
      if (Error err = renderRowSeparator(j)) return err;
    }
  }
  return {};
}

Error SectionDrawer::renderRowTopBorder() {
  // A table without header gets its top border here, also when a footer
  // follows: a box that is open at the top is no use to anyone.
  if (ctx_.rowLines.empty() || !ctx_.headerLines.empty() || !TopBorderShown(ctx_.cfg)) return {};
  const RowLines::Row first = ctx_.rowLines.front();
  const RowLines::Line line = first.empty() ? RowLines::Line() : first.front();
  drawTopBorder(Position::kRow, first.empty() ? nullptr : &line, RowMerges(mctx_, 0),
                SectionWidths(ctx_, Position::kRow), ctx_.numCols);
  return {};
}

Error SectionDrawer::renderRowLines(int j) {
  const bool last = j == Size(ctx_.rowLines) - 1;
  return drawSection({Position::kRow, j, j == 0 && ctx_.headerLines.empty(),
                      last && !HasFooterElements(ctx_, config_.Footer)});
}

Error SectionDrawer::renderRowSeparator(int j) {
  lineContext lc;
  std::vector<std::string> pad_texts;
  lastLine(Position::kRow, j, lc, pad_texts);
  fillAround(lc);
  // The line below is the next row's top padding line or its first line.
  std::vector<std::string> next_padding;
  CellLine next_line;
  if (!config_.Row.Padding.Global.Top.empty()) {
    next_padding = topPaddingTexts(Position::kRow, j + 1);
    AssignLine(next_line, next_padding);
    fillNext(Position::kRow, j + 1, next_line);
  } else {
    const RowLines::Row next = ctx_.rowLines[static_cast<std::size_t>(j) + 1];
    fillNext(Position::kRow, j + 1, next.empty() ? RowLines::Line() : next.front());
  }
  DrawLine(ctx_, f_, Position::kRow, Location::kMiddle, Level::kBody,
           SectionWidths(ctx_, Position::kRow), &config_.Row.ColMaxWidths,
           HasFooterElements(ctx_, config_.Footer));
  rowStylesSet_ = true;
  return {};
}

// ---- Footer.

// Points `lc` at the last content line above the footer: the last visual
// line of the last row or, without rows, the last header line. Padding
// lines are passed over.
void SectionDrawer::lastLineAboveFooter(lineContext& lc) const {
  if (!ctx_.rowLines.empty()) {
    const RowLines::Row lines = ctx_.rowLines.back();
    SetCursor(lc, Position::kRow, Size(ctx_.rowLines) - 1, Size(lines) - 1, Location::kEnd);
    AssignLine(lc.line, lines.empty() ? RowLines::Line() : lines.back(), ctx_.numCols);
    return;
  }
  SetCursor(lc, Position::kHeader, 0, Size(ctx_.headerLines) - 1, Location::kEnd);
  AssignLine(lc.line, ctx_.headerLines.back(), ctx_.numCols);
}

// The line under the rows (or, without rows, the header): the footer line
// when `into_footer`, else the bottom border of a table without footer.
void SectionDrawer::drawLineAboveFooter(bool into_footer) {
  lineContext lc;
  lastLineAboveFooter(lc);
  fillAround(lc);
  if (into_footer) {
    FillBareCells(ctx_.footerLines.front(), mctx_.footerMerges,
                  SectionWidths(ctx_, Position::kFooter), ctx_.numCols, f_.Row.Next);
  } else {
    f_.Row.Next.Clear();
  }
  DrawLine(ctx_, f_, lc.position, into_footer ? Location::kMiddle : Location::kEnd, Level::kFooter,
           SectionWidths(ctx_, Position::kRow), &config_.Footer.ColMaxWidths, into_footer);
}

// A footer alone gets the top border that no other section drew.
void SectionDrawer::drawFooterTopBorder() {
  std::vector<std::string> pad_texts;
  CellLine first;
  if (!config_.Footer.Padding.Global.Top.empty()) {
    pad_texts = topPaddingTexts(Position::kFooter, 0);
    AssignLine(first, pad_texts);
  } else if (!ctx_.footerLines.empty()) {
    first = ctx_.footerLines.front();
  }
  const RowLines::Line line = first;
  drawTopBorder(Position::kFooter, &line, mctx_.footerMerges,
                SectionWidths(ctx_, Position::kFooter), ctx_.numCols);
}

Error SectionDrawer::renderFooter() {
  rowStylesSet_ = false;
  const renderer::Rendition& cfg = ctx_.cfg;
  const bool content_above = !ctx_.rowLines.empty() || !ctx_.headerLines.empty();
  const bool closing_border =
      cfg.Borders.Bottom.Enabled() && cfg.Settings.Lines.ShowBottom.Enabled();
  if (!HasFooterElements(ctx_, config_.Footer)) {
    if (content_above && closing_border) drawLineAboveFooter(false);
    return {};
  }
  const bool footer_line = content_above && cfg.Settings.Lines.ShowFooterLine.Enabled();
  if (footer_line && config_.Footer.Padding.Global.Top.empty() && !ctx_.footerLines.empty()) {
    drawLineAboveFooter(true);
  }
  if (!content_above && TopBorderShown(cfg)) drawFooterTopBorder();
  if (Error err = drawSection({Position::kFooter, 0, !footer_line, true})) return err;
  if (closing_border) {
    lineContext lc;
    std::vector<std::string> pad_texts;
    lastLine(Position::kFooter, 0, lc, pad_texts);
    fillAround(lc);
    f_.Row.Next.Clear();
    DrawLine(ctx_, f_, Position::kFooter, Location::kEnd, Level::kFooter,
             SectionWidths(ctx_, Position::kRow), &config_.Footer.ColMaxWidths, false);
  }
  return {};
}

}  // namespace moravel::table::internal
