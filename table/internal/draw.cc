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
#include "moravel/internal/prepare.h"
#include "moravel/text/width.h"

namespace moravel::table::internal {
namespace {

using renderer::CellContext;
using renderer::CellMap;
using renderer::Formatting;
using renderer::Level;

// The static map lives for the rest of the program, so callers may keep a reference or pointer to
// it in place of a row's own merges.
const MergeMap& EmptyMerges() {
  static const MergeMap kEmpty;
  return kEmpty;
}

// The count is signed so that it compares correctly with the cursor values used here: a padding
// line above a section has index -1, which would turn into a huge number in an unsigned
// comparison.
int Size(const auto& container) { return static_cast<int>(container.size()); }

bool InRange(int i, int size) { return i >= 0 && i < size; }

// The maps of a render are keyed 0..n-1 almost always, so look at slot i first.
template <typename V>
const V* FindColumn(const Mapper<int, V>& map, int i) {
  // With the keys 0, 1 and 3, a lookup of 1 is settled by slot 1. A lookup of 2 sees key 3 in slot
  // 2 and goes on to Find, and so does a lookup of 3, which is beyond the length of 3. A gap in
  // the keys therefore costs a search but not a wrong answer.
  if (InRange(i, map.Len())) {
    const auto& entry = *std::next(map.begin(), i);
    if (entry.first == i) return &entry.second;
  }
  return map.Find(i);
}

// A row outside the merge table counts as a row without merges, so rowMerges may be shorter than
// the list of rows. The result refers into `mctx` or to the static empty map and must not outlive
// `mctx`.
const MergeMap& RowMerges(const mergeContext& mctx, int row) {
  return InRange(row, Size(mctx.rowMerges)) ? mctx.rowMerges[static_cast<std::size_t>(row)]
                                            : EmptyMerges();
}

// Only a row cursor needs rowIdx here. The header and the footer each have one merge map for all
// their lines, and their cursors carry row 0.
const MergeMap& SectionMerges(const mergeContext& mctx, const lineContext& line) {
  switch (line.position) {
    case Position::kHeader:
      return mctx.headerMerges;
    case Position::kFooter:
      return mctx.footerMerges;
    case Position::kRow:
      break;
  }
  return RowMerges(mctx, line.rowIdx);
}

// The pointer is never null. It is a pointer because the fill and draw helpers take null to mean
// that there are no widths.
const Widths* SectionWidths(const renderContext& ctx, Position position) {
  return &ctx.layout.For(position);
}

void AssignWidths(Widths& out, const Widths* widths) {
  if (widths) {
    out = *widths;
  } else {
    // The target is reused from line to line, so missing widths have to erase what the line before
    // left there.
    out.Clear();
  }
}

void ClearCellWidth(CellWidth& width) {
  width.Global = 0;
  width.PerColumn.Clear();
}

void ClearPadding(Padding& padding) {
  // The tests keep a string that is already empty from being written to, in line with the assign
  // helpers below.
  if (!padding.Left.empty()) padding.Left.clear();
  if (!padding.Right.empty()) padding.Right.clear();
  if (!padding.Top.empty()) padding.Top.clear();
  if (!padding.Bottom.empty()) padding.Bottom.clear();
  padding.Overwrite = false;
}

// Makes `out` hold exactly the keys 0..n-1. Entries that stay keep their
// storage, which is what lets the per-line maps be refilled without allocating.
void EnsureColumns(CellMap& out, int n) {
  // A negative count has to become 0 here, or the shrinking loop would never end: the length of an
  // empty map is still greater than -1.
  n = std::max(n, 0);
  // The keys are distinct and ascending, so a first key of 0 and a last key of length - 1 leave no
  // room for a gap. The keys 0, 1, 3 fail because 3 is not 2, and the map is rebuilt. The loops
  // that follow add and remove at the end, which keeps the map gapless.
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
  // A null map leaves both iterators in their initial, equal state, so At finds nothing for any
  // column and callers need no test of their own.
  explicit ColumnCursor(const Mapper<int, V>* map) {
    if (map) {
      it_ = map->begin();
      end_ = map->end();
    }
  }
  // Columns must be asked for in ascending order, because the cursor does not go back. With the
  // keys 1 and 3, At(0) yields null and stays on 1, At(1) hits, At(2) moves on to 3 and yields
  // null, and At(3) hits. Asking for the same column twice is fine.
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
  // From here on the keys of `out` are exactly 0..n-1, so the counter of the loop below is also
  // the column of the entry, and each cursor is asked in the ascending order it needs.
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
    // The cell only views the text. Whatever owns the text of `line` has to stay alive and
    // unchanged until the renderer has been called with this map.
    cell.Data = i < size ? line[i] : std::string_view{};
    const int* width = width_at.At(col);
    cell.Width = width ? *width : 0;
    if (const MergeState* merge = merge_at.At(col)) {
      cell.Merge = *merge;
    } else {
      // Entries are reused, so a column without merges must be reset, or it would keep the flags
      // of the line drawn before.
      cell.Merge = MergeState{};
    }
    // The choice is made at compile time. With kKeep neither branch is compiled in, and the
    // alignment and padding in the map stay as the previous fill left them.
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
      // The alignment and padding of a reused entry may stem from an earlier full fill, for
      // example of a separator's lower line, so they are removed here.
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
  // A source longer than `num_cols` is copied whole; the fill later ignores the cells beyond the
  // column count. The copied cells are views, so the source's texts must outlive `out`.
  out.assign(source.begin(), source.end());
  if (Size(out) < num_cols) out.resize(static_cast<std::size_t>(num_cols));
}

// No extension is needed here, as the padding texts passed in already have one entry per column.
// The cells of `out` view these strings, so `texts` must not be destroyed or rebuilt while the
// line is in use.
void AssignLine(CellLine& out, const std::vector<std::string>& texts) {
  out.assign(texts.begin(), texts.end());
}

// The cells of the cursor are left alone, so every SetCursor has to be paired with an AssignLine
// before the line is drawn. Line index -1 stands for the padding line above a block of lines, and
// the number of lines for the one below it.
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

std::optional<AdjacentLine> FindAdjacent(const renderContext& ctx, const mergeContext& mctx,
                                         const lineContext& lc, int direction) {
  // The padding positions work without a special case. In a row of 2 lines, the top padding at -1
  // steps down to 0, the first line, and the bottom padding at 2 steps up to 1, the last line.
  const int t = lc.lineIdx + direction;
  const bool above = direction < 0;
  const auto at = [](const auto& lines, int i) -> RowLines::Line {
    return lines[static_cast<std::size_t>(i)];
  };
  const auto first_footer = [&]() -> std::optional<AdjacentLine> {
    if (ctx.footerLines.empty()) return std::nullopt;
    return AdjacentLine{ctx.footerLines.front(), Position::kFooter, &mctx.footerMerges};
  };

  switch (lc.position) {
    case Position::kRow: {
      const int r = lc.rowIdx;
      // A row cursor that points at no existing row has no neighbours, and the index below relies
      // on this test.
      if (!InRange(r, Size(ctx.rowLines))) return std::nullopt;
      const RowLines::Row lines = ctx.rowLines[static_cast<std::size_t>(r)];
      if (InRange(t, Size(lines)))
        return AdjacentLine{at(lines, t), Position::kRow, &RowMerges(mctx, r)};
      if (above) {
        // The step up can end at or beyond the row's line count only if the cursor stood past the
        // bottom padding position, which is no place next to a line.
        if (t >= Size(lines)) return std::nullopt;
        if (r > 0) {
          const RowLines::Row prev = ctx.rowLines[static_cast<std::size_t>(r) - 1];
          // A previous row without lines ends the search; it does not go on to the row or header
          // above it.
          if (prev.empty()) return std::nullopt;
          return AdjacentLine{prev.back(), Position::kRow, &RowMerges(mctx, r - 1)};
        }
        if (ctx.headerLines.empty()) return std::nullopt;
        return AdjacentLine{ctx.headerLines.back(), Position::kHeader, &mctx.headerMerges};
      }
      if (t < 0) return std::nullopt;
      if (InRange(r + 1, Size(ctx.rowLines)) &&
          !ctx.rowLines[static_cast<std::size_t>(r) + 1].empty()) {
        return AdjacentLine{ctx.rowLines[static_cast<std::size_t>(r) + 1].front(), Position::kRow,
                            &RowMerges(mctx, r + 1)};
      }
      return first_footer();
    }
    case Position::kFooter: {
      const VisualLines& lines = ctx.footerLines;
      if (InRange(t, Size(lines)))
        return AdjacentLine{at(lines, t), Position::kFooter, &mctx.footerMerges};
      // Nothing lies below the footer, so a step down past its last line finds nothing. A step up
      // past its first line goes on to the last row or, in a table without rows, to the header.
      if (!above || t >= Size(lines)) return std::nullopt;
      if (!ctx.rowLines.empty()) {
        const RowLines::Row last = ctx.rowLines.back();
        if (last.empty()) return std::nullopt;
        return AdjacentLine{last.back(), Position::kRow, &RowMerges(mctx, Size(ctx.rowLines) - 1)};
      }
      if (ctx.headerLines.empty()) return std::nullopt;
      return AdjacentLine{ctx.headerLines.back(), Position::kHeader, &mctx.headerMerges};
    }
    case Position::kHeader: {
      const VisualLines& lines = ctx.headerLines;
      if (InRange(t, Size(lines)))
        return AdjacentLine{at(lines, t), Position::kHeader, &mctx.headerMerges};
      // Nothing lies above the header. A step down past its last line goes on to the first row, or
      // to the footer when there is no row line to show.
      if (above || t < 0) return std::nullopt;
      if (!ctx.rowLines.empty() && !ctx.rowLines.front().empty()) {
        return AdjacentLine{ctx.rowLines.front().front(), Position::kRow, &RowMerges(mctx, 0)};
      }
      return first_footer();
    }
  }
  return std::nullopt;
}

Level LevelOf(Position position) {
  switch (position) {
    case Position::kHeader:
      return Level::kHeader;
    case Position::kFooter:
      return Level::kFooter;
    case Position::kRow:
      break;
  }
  return Level::kBody;
}

// One column with a bottom padding is enough, because the footer's bottom padding line is built
// column by column. The header and row sections look at their global bottom padding alone.
bool HasFooterBottomPadding(const CellConfig& footer) {
  if (!footer.Padding.Global.Bottom.empty()) return true;
  return std::any_of(footer.Padding.PerColumn.begin(), footer.Padding.PerColumn.end(),
                     [](const Padding& p) { return !p.Bottom.empty(); });
}

// Whether the table has something to draw below the rows: footer lines or
// footer padding lines.
bool HasFooterElements(const renderContext& ctx, const CellConfig& footer) {
  // A top padding set for single columns does not count: the footer draws a top padding line only
  // for the global text.
  return !ctx.footerLines.empty() || !footer.Padding.Global.Top.empty() ||
         HasFooterBottomPadding(footer);
}

// True for a cell covered by a merge that started in a column further left. The cell where the
// merge starts is not a continuation and still gets its own text.
bool ContinuesHorizontalMerge(const MergeMap& merges, int col) {
  const MergeState* m = FindColumn(merges, col);
  return m && m->Horizontal.Present && !m->Horizontal.Start;
}

int WidthOf(const Widths* widths, int col) {
  const int* w = widths ? FindColumn(*widths, col) : nullptr;
  return w ? *w : 0;
}

}  // namespace

// ---- Cell maps.

void buildCoreCellContexts(RowLines::Line line, const MergeMap& merges, const Widths* widths,
                                  const AlignMap& aligns, const PaddingMap& paddings, int num_cols,
                                  CellMap& out) {
  FillCells<Styles::kSet>(line, merges, widths, &aligns, &paddings, num_cols, out);
}

bool buildAdjacentCells(const renderContext& ctx, const mergeContext& mctx,
                               const lineContext& line, int direction, CellMap& out) {
  const std::optional<AdjacentLine> found = FindAdjacent(ctx, mctx, line, direction);
  if (!found) {
    // The map is cleared because it still holds the neighbour of the line drawn before. An empty
    // map is how the renderer sees that there is no line on this side.
    out.Clear();
    return false;
  }
  const MergeMap& merges = found->merges ? *found->merges : EmptyMerges();
  // The widths are those of the section the neighbour belongs to, not of the drawn line: the last
  // header line above row 0 carries header widths.
  FillBareCells(found->line, merges, SectionWidths(ctx, found->section), ctx.numCols, out);
  return true;
}

void SectionDrawer::buildCellContexts(const renderContext& ctx, const mergeContext& mctx,
                              const lineContext& line, const AlignMap& aligns,
                              const PaddingMap& paddings, CellMap& current, CellMap& previous,
                              CellMap& next) const {
  // The results of the two neighbour lookups can be ignored, since a missing neighbour already
  // shows as an empty map. Separator code calls this first and then replaces the lower cells with
  // ones that carry alignment and padding, so that order matters there.
  buildCoreCellContexts(line.line, SectionMerges(mctx, line), SectionWidths(ctx, line.position),
                        aligns, paddings, ctx.numCols, current);
  buildAdjacentCells(ctx, mctx, line, -1, previous);
  buildAdjacentCells(ctx, mctx, line, +1, next);
}

std::vector<std::string> buildPaddingLineContents(std::string_view padding,
                                                         const Widths* widths, int num_cols,
                                                         const MergeMap& merges) {
  // Returns one text per column; columns without width and cells continuing a horizontal merge
  // stay "". The caller must keep the result alive until the line is drawn, because the cells only
  // view it.
  std::vector<std::string> texts(static_cast<std::size_t>(std::max(num_cols, 0)));
  // A padding text that takes no columns on screen counts as 1, which also avoids a division by
  // zero below.
  const int pad_width = std::max(1, text::Width(padding));
  for (int i = 0; i < num_cols; ++i) {
    if (ContinuesHorizontalMerge(merges, i)) continue;
    const int w = WidthOf(widths, i);
    if (w < 1) continue;
    std::string& out = texts[static_cast<std::size_t>(i)];
    // Whole copies only, and at least one. "-" in a width of 5 gives 5 copies; "ab" gives 5 / 2 =
    // 2, so "abab" is one column short; "abc" in a width of 2 gives 0, raised to 1, and is wider
    // than the column.
    for (int k = std::max(1, w / pad_width); k > 0; --k) out.append(padding);
  }
  return texts;
}

// ---- Drawing one line.

Error SectionDrawer::renderLine(const renderContext& ctx, const mergeContext& mctx, lineContext& line,
                        const AlignMap& aligns, const PaddingMap& paddings) {
  // Passing false asks for a full fill, so this works whatever the shared Formatting held before.
  // Header, footer and padding lines come this way.
  return drawContentLine(ctx, mctx, line, aligns, paddings, false);
}

// Fills the shared Formatting for the line at the cursor and hands both to the renderer.
// `styles_set` may be true only if the current cells already hold the alignment and padding of
// this line's section; `aligns` and `paddings` are then not read.
Error SectionDrawer::drawContentLine(const renderContext& ctx, const mergeContext& mctx, lineContext& line,
                             const AlignMap& aligns, const PaddingMap& paddings, bool styles_set) {
  Formatting& f = f_;
  if (styles_set) {
    // Texts, widths and merges are replaced while the styles stay, which saves comparing the
    // alignment and four padding texts of each cell for every row line.
    FillCells<Styles::kKeep>(line.line, SectionMerges(mctx, line),
                             SectionWidths(ctx, line.position), nullptr, nullptr, ctx.numCols,
                             f.Row.Current);
    buildAdjacentCells(ctx, mctx, line, -1, f.Row.Previous);
    buildAdjacentCells(ctx, mctx, line, +1, f.Row.Next);
  } else {
    buildCellContexts(ctx, mctx, line, aligns, paddings, f.Row.Current, f.Row.Previous, f.Row.Next);
  }

  const CellConfig* section = &config_.Row;
  int line_count = 0;
  switch (line.position) {
    case Position::kHeader:
      section = &config_.Header;
      line_count = Size(ctx.headerLines);
      break;
    case Position::kFooter:
      section = &config_.Footer;
      line_count = Size(ctx.footerLines);
      break;
    case Position::kRow:
      // A row that does not exist has no lines; the padding test below leaves such a cursor out as
      // well.
      line_count = InRange(line.rowIdx, Size(ctx.rowLines))
                       ? Size(ctx.rowLines[static_cast<std::size_t>(line.rowIdx)])
                       : 0;
      break;
  }
  const Padding& global = section->Padding.Global;
  bool padding_line = false;
  if (line.position != Position::kRow || InRange(line.rowIdx, Size(ctx.rowLines))) {
    // This has to match what each section draws: the footer gets a bottom padding line from a
    // single column's setting, while the others need the global one.
    const bool bottom = line.position == Position::kFooter ? HasFooterBottomPadding(*section)
                                                           : !global.Bottom.empty();
    padding_line =
        (line.lineIdx == -1 && !global.Top.empty()) || (line.lineIdx == line_count && bottom);
  }

  f.Row.Position = line.position;
  f.Row.Location = line.location;
  AssignWidths(f.Row.Widths, SectionWidths(ctx, line.position));
  f.Row.ColMaxWidths = section->ColMaxWidths;
  f.Level = LevelOf(line.position);
  // Only the first text line of a row or section is a line of its own. For a row of 2 lines with
  // padding on both sides, the indices -1, 1 and 2 are marked and 0 is not; -1 needs the padding
  // test because it is not above 0.
  f.IsSubRow = line.lineIdx > 0 || padding_line;
  // Set for row lines alone, and from the footer's text lines alone: a footer made up of nothing
  // but padding leaves it false.
  f.HasFooter = line.position == Position::kRow && !ctx.footerLines.empty();
  // These are the row section's widths whatever section is drawn, so a header or footer line gives
  // the renderer both its own widths and those of the rows.
  AssignWidths(f.NormalizedWidths, SectionWidths(ctx, Position::kRow));

  // Without a renderer the line counts as drawn. The cells were filled all the same, so what
  // rowStylesSet_ says about them stays true.
  if (!ctx.renderer) return {};
  switch (line.position) {
    case Position::kRow:
      ctx.renderer->Row(line.line, f);
      break;
    case Position::kFooter:
      // The renderer takes a list of lines, but gets a list of one: the Formatting describes a
      // single line with its own position and neighbours.
      ctx.renderer->Footer(std::span<const CellLine>(&line.line, 1), f);
      break;
    case Position::kHeader:
      ctx.renderer->Header(std::span<const CellLine>(&line.line, 1), f);
      break;
  }
  return {};
}

Error SectionDrawer::renderPadding(const renderContext& ctx, const mergeContext& mctx, lineContext& line,
                           std::string_view padding, const AlignMap& aligns,
                           const PaddingMap& paddings) {
  // The message is put together only when someone will read it, as padding lines can occur in
  // every row.
  if (ctx.logger.Enabled()) {
    ctx.logger.Log(std::string("padding line \"")
                    .append(padding)
                    .append("\" in ")
                    .append(renderer::String(line.position)));
  }
  // The padding text itself serves the log message. What is drawn are the texts the caller has
  // already placed in `line`, at index -1 or at the line count.
  return renderLine(ctx, mctx, line, aligns, paddings);
}

namespace {

// Hands one horizontal line to the renderer. The caller has filled Current,
// Previous and Next of `f`.
void DrawLine(const renderContext& ctx, Formatting& f, Position position, Location location, Level level,
              const Widths* widths, const CellWidth* col_max_widths, bool has_footer) {
  // Every field apart from the three cell maps is set here, since the Formatting still holds the
  // values of the last line drawn through it.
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
  // Content lines fill these widths, so they have to be emptied for a horizontal line.
  f.NormalizedWidths.Clear();
  if (ctx.renderer) ctx.renderer->Line(f);
}

}  // namespace

// ---- Sections.

Error SectionDrawer::renderHeader(const renderContext&, const mergeContext&) {
  // The arguments are unused: both steps read the drawer's own contexts and can be called one at a
  // time. The separator comes last because it belongs below the header's bottom padding.
  if (Error err = renderHeaderLines()) return err;
  return renderHeaderSeparator();
}

Error SectionDrawer::renderHeaderLines() {
  const renderContext& ctx = ctx_;
  const mergeContext& mctx = mctx_;
  // Padding alone does not make a header: without text lines neither its padding lines nor its
  // border are drawn.
  if (ctx.headerLines.empty()) return {};
  // The current cells are about to take the header's styles. If the flag stayed true, the next row
  // line would keep them instead of loading its own.
  rowStylesSet_ = false;
  const CellConfig& hc = config_.Header;
  const AlignMap aligns = buildAligns(hc, ctx.numCols);
  const PaddingMap paddings = buildPadding(hc.Padding.Global, hc.Padding.PerColumn, ctx.numCols);
  const renderer::Rendition& cfg = ctx.cfg;
  Formatting& f = f_;
  const Widths* header_widths = SectionWidths(ctx, Position::kHeader);
  const int n = ctx.numCols;
  const int count = Size(ctx.headerLines);
  const std::string& top = hc.Padding.Global.Top;
  const std::string& bottom = hc.Padding.Global.Bottom;

  if (cfg.Borders.Top.Enabled() && cfg.Settings.Lines.ShowTop.Enabled()) {
    // The top border sees only the first header line's own cells.
    const CellLine& first = ctx.headerLines.front();
    f.Row.Current.Clear();
    f.Row.Previous.Clear();
    // The cells get width 0 and number as many as the line itself has, which may differ from the
    // column count. The widths to draw with reach the renderer through the line's own width map.
    FillBareCells(first, mctx.headerMerges, nullptr, Size(first), f.Row.Next);
    DrawLine(ctx, f, Position::kHeader, Location::kFirst, Level::kHeader, header_widths, nullptr,
             false);
  }

  lineContext lc;
  std::vector<std::string> pad_texts;
  if (!top.empty()) {
    pad_texts = buildPaddingLineContents(top, header_widths, n, mctx.headerMerges);
    SetCursor(lc, Position::kHeader, 0, -1, Location::kFirst);
    AssignLine(lc.line, pad_texts);
    if (Error err = renderPadding(ctx, mctx, lc, top, aligns, paddings)) return err;
  }

  for (int i = 0; i < count; ++i) {
    // Three lines without padding become first, middle and end. A single line is first, since that
    // test comes before the one for the end; with top padding set, the padding line is first and a
    // single text line becomes the end.
    Location location = Location::kMiddle;
    if (i == 0 && top.empty()) {
      location = Location::kFirst;
    } else if (i == count - 1 && bottom.empty()) {
      location = Location::kEnd;
    }
    SetCursor(lc, Position::kHeader, 0, i, location);
    AssignLine(lc.line, ctx.headerLines[static_cast<std::size_t>(i)], n);
    // The callbacks run before each visual line, so a header wrapped to two lines calls them
    // twice. The global one goes first, then those of the columns that exist, skipping unset
    // entries.
    if (hc.Callbacks.Global) hc.Callbacks.Global();
    for (int c = 0; c < Size(hc.Callbacks.PerColumn) && c < n; ++c) {
      if (const auto& callback = hc.Callbacks.PerColumn[static_cast<std::size_t>(c)]) callback();
    }
    if (Error err = renderLine(ctx, mctx, lc, aligns, paddings)) return err;
  }

  if (!bottom.empty()) {
    pad_texts = buildPaddingLineContents(bottom, header_widths, n, mctx.headerMerges);
    SetCursor(lc, Position::kHeader, 0, count, Location::kEnd);
    AssignLine(lc.line, pad_texts);
    if (Error err = renderPadding(ctx, mctx, lc, bottom, aligns, paddings)) return err;
  }
  return {};
}

Error SectionDrawer::renderHeaderSeparator() {
  const renderContext& ctx = ctx_;
  const mergeContext& mctx = mctx_;
  if (ctx.headerLines.empty()) return {};
  const renderer::Rendition& cfg = ctx.cfg;
  // Without rows the footer section draws its own separator under the
  // header when it has one; drawing this one too would double the line.
  const bool footer_separator = cfg.Settings.Lines.ShowFooterLine.Enabled() &&
                                config_.Footer.Padding.Global.Top.empty() &&
                                !ctx.footerLines.empty();
  // A line is drawn when rows follow, or when a footer follows that does not bring its own. With
  // header and footer only, the footer line enabled and no footer top padding, this returns early
  // and renderFooter draws the line. With footer top padding, the line is drawn here.
  if (!cfg.Settings.Lines.ShowHeaderLine.Enabled() ||
      !(!ctx.rowLines.empty() || (!ctx.footerLines.empty() && !footer_separator))) {
    return {};
  }
  rowStylesSet_ = false;
  const CellConfig& hc = config_.Header;
  const int n = ctx.numCols;
  const int count = Size(ctx.headerLines);
  Formatting& f = f_;

  // The last header line drawn: the bottom padding line when there is one.
  lineContext lc;
  // The cells of the shared Formatting view these texts, so they live in the function's scope and
  // not in the branch that builds them.
  std::vector<std::string> pad_texts;
  const std::string& bottom = hc.Padding.Global.Bottom;
  if (!bottom.empty()) {
    pad_texts = buildPaddingLineContents(bottom, SectionWidths(ctx, Position::kHeader), n,
                                         mctx.headerMerges);
    SetCursor(lc, Position::kHeader, 0, count, Location::kEnd);
    AssignLine(lc.line, pad_texts);
  } else {
    SetCursor(lc, Position::kHeader, 0, count - 1, Location::kEnd);
    AssignLine(lc.line, ctx.headerLines.back(), n);
  }
  // This also looks up the line below, but without alignment and padding. The lower cells are
  // filled again further down with the settings of the section that follows.
  buildCellContexts(ctx, mctx, lc, buildAligns(hc, n),
                    buildPadding(hc.Padding.Global, hc.Padding.PerColumn, n), f.Row.Current,
                    f.Row.Previous, f.Row.Next);
  const CellLine empty_line;
  if (!ctx.rowLines.empty()) {
    const CellConfig& rc = config_.Row;
    const RowLines::Row first = ctx.rowLines.front();
    buildCoreCellContexts(first.empty() ? RowLines::Line(empty_line) : first.front(),
                          RowMerges(mctx, 0), SectionWidths(ctx, Position::kRow),
                          buildAligns(rc, n), buildPadding(rc.Padding.Global, rc.Padding.PerColumn, n),
                          n, f.Row.Next);
  } else {
    // Without rows, the early return above leaves only the case where the footer has lines, so
    // taking its first one is valid.
    const CellConfig& fc = config_.Footer;
    buildCoreCellContexts(ctx.footerLines.front(), mctx.footerMerges,
                          SectionWidths(ctx, Position::kFooter), buildAligns(fc, n),
                          buildPadding(fc.Padding.Global, fc.Padding.PerColumn, n), n, f.Row.Next);
  }
  // The line counts as part of the header but is drawn with the row section's widths.
  DrawLine(ctx, f, Position::kHeader, Location::kMiddle, Level::kBody,
           SectionWidths(ctx, Position::kRow), nullptr, false);
  return {};
}

Error SectionDrawer::renderRow(const renderContext& ctx, const mergeContext&) {
  // The helpers index the rows without checking, so this test keeps an empty table away from them.
  if (ctx.rowLines.empty()) return {};
  if (Error err = renderRowTopBorder()) return err;
  const int rows = Size(ctx.rowLines);
  const bool between = ctx.cfg.Settings.Separators.BetweenRows.Enabled();
  for (int j = 0; j < rows; ++j) {
    if (Error err = renderRowLines(j)) return err;
    // A separator needs a row below it, as renderRowSeparator reads row j + 1. Three rows get
    // separators after rows 0 and 1.
    if (between && j < rows - 1) {
      if (Error err = renderRowSeparator(j)) return err;
    }
  }
  return {};
}

// Built on first use and then kept, so that drawing many rows costs one build. Later changes to
// the row settings or the column count are not picked up. The cached map has to agree with the
// styles already held in the shared cells.
const AlignMap& SectionDrawer::rowAligns() {
  if (!rowAligns_) rowAligns_ = buildAligns(config_.Row, ctx_.numCols);
  return *rowAligns_;
}

const PaddingMap& SectionDrawer::rowPaddings() {
  if (!rowPaddings_) {
    rowPaddings_ = buildPadding(config_.Row.Padding.Global, config_.Row.Padding.PerColumn,
                                ctx_.numCols);
  }
  return *rowPaddings_;
}

Error SectionDrawer::renderRowTopBorder() {
  const renderContext& ctx = ctx_;
  const renderer::Rendition& cfg = ctx.cfg;
  // A table without header gets its top border here, also when a footer
  // follows: a box that is open at the top is no use to anyone.
  if (ctx.rowLines.empty() || !ctx.headerLines.empty() || !cfg.Borders.Top.Enabled() ||
      !cfg.Settings.Lines.ShowTop.Enabled()) {
    return {};
  }
  Formatting& f = f_;
  const Widths* row_widths = SectionWidths(ctx, Position::kRow);
  const RowLines::Row first = ctx.rowLines.front();
  f.Row.Current.Clear();
  f.Row.Previous.Clear();
  if (first.empty()) {
    f.Row.Next.Clear();
  } else {
    // The first text line stands below the border, with its widths but without alignment or
    // padding, as in other borders that show a bare neighbour.
    FillBareCells(first.front(), RowMerges(mctx_, 0), row_widths, ctx.numCols, f.Row.Next);
  }
  DrawLine(ctx, f, Position::kRow, Location::kFirst, Level::kHeader, row_widths, nullptr, false);
  // The current cells were emptied for the border. Keeping their styles for the next row line
  // would draw it without alignment and padding, so a full fill is forced.
  rowStylesSet_ = false;
  return {};
}

// Draws row `j`, which must exist: top padding, text lines, bottom padding. lastRowLine repeats
// the choice of lines made here, so a change to what is skipped has to be made in both.
Error SectionDrawer::renderRowLines(int j) {
  const renderContext& ctx = ctx_;
  const mergeContext& mctx = mctx_;
  const CellConfig& rc = config_.Row;
  const AlignMap& aligns = rowAligns();
  const PaddingMap& paddings = rowPaddings();
  const Widths* row_widths = SectionWidths(ctx, Position::kRow);
  const int n = ctx.numCols;
  const int rows = Size(ctx.rowLines);
  const bool has_header = !ctx.headerLines.empty();
  const bool footer_elements = HasFooterElements(ctx, config_.Footer);
  const std::string& top = rc.Padding.Global.Top;
  const std::string& bottom = rc.Padding.Global.Bottom;
  const bool trim_line = config_.Behavior.TrimLine.Enabled();

  const RowLines::Row lines = ctx.rowLines[static_cast<std::size_t>(j)];
  const int count = Size(lines);
  const MergeMap& merges = RowMerges(mctx, j);
  // One cursor for every row, so that its line keeps its storage.
  lineContext& lc = rowCursor_;
  // The shared cursor outlives these strings. What its line views after this call may be gone, so
  // each use has to assign the line anew before drawing it.
  std::vector<std::string> pad_texts;

  if (!top.empty()) {
    pad_texts = buildPaddingLineContents(top, row_widths, n, merges);
    // The padding line opens the table only in the first row of a table without header.
    SetCursor(lc, Position::kRow, j, -1,
              j > 0 || has_header ? Location::kMiddle : Location::kFirst);
    AssignLine(lc.line, pad_texts);
    if (Error err = renderPadding(ctx, mctx, lc, top, aligns, paddings)) return err;
    // renderPadding has just done a full fill with the row settings, so the text lines that follow
    // can keep the styles.
    rowStylesSet_ = true;
  }

  for (int k = 0; k < count; ++k) {
    const RowLines::Line source = lines[static_cast<std::size_t>(k)];
    if (trim_line && k > 0 &&
        std::all_of(source.begin(), source.end(), [this](std::string_view cell) {
          return Trimmer(cell, config_.Behavior).empty();
        })) {
      continue;
    }
    // The first test wins, so a table of one line is marked first and not end. The end mark is
    // kept for the last line of the last row with neither bottom padding nor any footer element
    // after it.
    Location location = Location::kMiddle;
    if (j == 0 && k == 0 && top.empty() && !has_header) {
      location = Location::kFirst;
    } else if (j == rows - 1 && k == count - 1 && bottom.empty() && !footer_elements) {
      location = Location::kEnd;
    }
    SetCursor(lc, Position::kRow, j, k, location);
    AssignLine(lc.line, source, n);
    // Every full fill of the current cells in this section (content,
    // padding and separator lines alike) uses the row settings, so after
    // the first one they stay in place.
    if (Error err = drawContentLine(ctx, mctx, lc, aligns, paddings, rowStylesSet_)) return err;
    rowStylesSet_ = true;
  }

  if (!bottom.empty()) {
    pad_texts = buildPaddingLineContents(bottom, row_widths, n, merges);
    // The line count as index makes the step up find the last text line and the step down the next
    // row or the footer.
    SetCursor(lc, Position::kRow, j, count,
              j == rows - 1 && !footer_elements ? Location::kEnd : Location::kMiddle);
    AssignLine(lc.line, pad_texts);
    if (Error err = renderPadding(ctx, mctx, lc, bottom, aligns, paddings)) return err;
    rowStylesSet_ = true;
  }
  return {};
}

// Finds the line of row `j` that was drawn last, in this order: bottom padding, the last text line
// that trimming keeps, top padding, nothing. For the two paddings only the cursor is set; the
// caller recognises them by the index and adds the texts.
void SectionDrawer::lastRowLine(int j, lineContext& lc) const {
  const RowLines::Row lines = ctx_.rowLines[static_cast<std::size_t>(j)];
  const int count = Size(lines);
  const CellConfig& rc = config_.Row;
  const int n = ctx_.numCols;
  if (!rc.Padding.Global.Bottom.empty()) {
    SetCursor(lc, Position::kRow, j, count, Location::kMiddle);
    return;  // the caller fills the padding texts
  }
  const bool trim_line = config_.Behavior.TrimLine.Enabled();
  for (int k = count - 1; k >= 0; --k) {
    const RowLines::Line source = lines[static_cast<std::size_t>(k)];
    if (k > 0 && trim_line && std::all_of(source.begin(), source.end(), [this](std::string_view cell) {
          return Trimmer(cell, config_.Behavior).empty();
        })) {
      continue;
    }
    SetCursor(lc, Position::kRow, j, k, Location::kMiddle);
    AssignLine(lc.line, source, n);
    return;
  }
  if (!rc.Padding.Global.Top.empty()) {
    SetCursor(lc, Position::kRow, j, -1, Location::kMiddle);
    return;  // the caller fills the padding texts
  }
  // A row without lines: the separator below it sees empty cells.
  SetCursor(lc, Position::kRow, j, -1, Location::kMiddle);
  AssignLine(lc.line, RowLines::Line(), n);
}

// Draws the line between rows `j` and `j` + 1, both of which must exist. The current cells are the
// last line drawn of the upper row, and the next cells the first line drawn of the lower one.
Error SectionDrawer::renderRowSeparator(int j) {
  const renderContext& ctx = ctx_;
  const mergeContext& mctx = mctx_;
  const CellConfig& rc = config_.Row;
  const AlignMap& aligns = rowAligns();
  const PaddingMap& paddings = rowPaddings();
  const Widths* row_widths = SectionWidths(ctx, Position::kRow);
  const int n = ctx.numCols;
  const std::string& top = rc.Padding.Global.Top;
  Formatting& f = f_;

  lineContext lc;
  lastRowLine(j, lc);
  // A padding line's texts must outlive the Line call: the cells view them.
  std::vector<std::string> pad_texts;
  // Index -1 alone is not enough: a row without lines and padding has it too, and its empty cells
  // are already in place. In a row without lines but with bottom padding the index is 0, equal to
  // the line count, and the second branch takes it.
  if (lc.lineIdx == -1 && !top.empty()) {
    pad_texts = buildPaddingLineContents(top, row_widths, n, RowMerges(mctx, j));
    AssignLine(lc.line, pad_texts);
  } else if (lc.lineIdx == Size(ctx.rowLines[static_cast<std::size_t>(j)])) {
    pad_texts = buildPaddingLineContents(rc.Padding.Global.Bottom, row_widths, n, RowMerges(mctx, j));
    AssignLine(lc.line, pad_texts);
  }
  // The lower cells from this call are only provisional: the neighbour lookup knows no padding
  // lines and sets no styles. They are filled again below.
  buildCellContexts(ctx, mctx, lc, aligns, paddings, f.Row.Current, f.Row.Previous, f.Row.Next);
  const RowLines::Row next_lines = ctx.rowLines[static_cast<std::size_t>(j) + 1];
  const MergeMap& next_merges = RowMerges(mctx, j + 1);
  std::vector<std::string> next_padding;
  CellLine next_padding_line;
  const CellLine empty_line;
  // If rows have top padding, the next row begins with its padding line, so that is what lies
  // under the separator, not the row's first text.
  if (!top.empty()) {
    next_padding = buildPaddingLineContents(top, row_widths, n, next_merges);
    AssignLine(next_padding_line, next_padding);
    buildCoreCellContexts(next_padding_line, next_merges, row_widths, aligns, paddings, n,
                          f.Row.Next);
  } else {
    buildCoreCellContexts(next_lines.empty() ? RowLines::Line(empty_line) : next_lines.front(),
                          next_merges, row_widths, aligns, paddings, n, f.Row.Next);
  }
  // Here a footer that consists of padding alone counts as a footer too, unlike in the flag set
  // for content lines.
  DrawLine(ctx, f, Position::kRow, Location::kMiddle, Level::kBody, row_widths, &rc.ColMaxWidths,
           HasFooterElements(ctx, config_.Footer));
  // buildCellContexts loaded the row styles into the current cells and drawing the line left them
  // there, so the next row can keep them.
  rowStylesSet_ = true;
  return {};
}

Error SectionDrawer::renderFooter(const renderContext& ctx, const mergeContext& mctx) {
  rowStylesSet_ = false;
  const CellConfig& fc = config_.Footer;
  const renderer::Rendition& cfg = ctx.cfg;
  Formatting& f = f_;
  const int n = ctx.numCols;
  const Widths* row_widths = SectionWidths(ctx, Position::kRow);
  const Widths* footer_widths = SectionWidths(ctx, Position::kFooter);
  const bool has_rows = !ctx.rowLines.empty();
  // True when rows or header lines were there to draw. The helper below takes the last header line
  // when there are no rows, so it may be called only if this holds.
  const bool content_above = has_rows || !ctx.headerLines.empty();
  const bool closing_border =
      cfg.Borders.Bottom.Enabled() && cfg.Settings.Lines.ShowBottom.Enabled();
  const bool footer_line_on = cfg.Settings.Lines.ShowFooterLine.Enabled();
  const CellLine empty_line;
  lineContext lc;

  // Points `lc` at the last line above the footer: the last visual line of
  // the last row or, without rows, the last header line. Returns the section
  // settings that line is drawn with.
  const auto last_line_above = [&]() -> const CellConfig& {
    if (has_rows) {
      const int r = Size(ctx.rowLines) - 1;
      const RowLines::Row lines = ctx.rowLines.back();
      SetCursor(lc, Position::kRow, r, lines.empty() ? -1 : Size(lines) - 1, Location::kEnd);
      AssignLine(lc.line, lines.empty() ? RowLines::Line(empty_line) : lines.back(), n);
      return config_.Row;
    }
    SetCursor(lc, Position::kHeader, 0, Size(ctx.headerLines) - 1, Location::kEnd);
    AssignLine(lc.line, ctx.headerLines.back(), n);
    return config_.Header;
  };
  // The argument is evaluated before the body runs. Passing last_line_above() therefore sets the
  // cursor first, and the cells are then built from it with the settings it returned.
  const auto current_and_previous = [&](const CellConfig& section) {
    buildCellContexts(ctx, mctx, lc, buildAligns(section, ctx.numCols),
                      buildPadding(section.Padding.Global, section.Padding.PerColumn, ctx.numCols),
                      f.Row.Current, f.Row.Previous, f.Row.Next);
  };

  // Without a footer the only thing left to draw is the border that closes the table, and only if
  // there is something above it. The border is attributed to the section it closes.
  if (!HasFooterElements(ctx, fc)) {
    if (content_above && closing_border) {
      current_and_previous(last_line_above());
      // The table ends here, so nothing may show below the border.
      f.Row.Next.Clear();
      DrawLine(ctx, f, has_rows ? Position::kRow : Position::kHeader, Location::kEnd,
               Level::kFooter, row_widths, &fc.ColMaxWidths, false);
    }
    return {};
  }

  const AlignMap aligns = buildAligns(fc, ctx.numCols);
  const PaddingMap paddings = buildPadding(fc.Padding.Global, fc.Padding.PerColumn, ctx.numCols);
  const std::string& top = fc.Padding.Global.Top;
  const bool bottom_padding = HasFooterBottomPadding(fc);
  const int count = Size(ctx.footerLines);

  // This is the counterpart of the test in renderHeaderSeparator. For a header directly followed
  // by a footer at most one of the two lines is drawn, because the header leaves its line out
  // under exactly these footer conditions.
  if (content_above && footer_line_on && top.empty() && count > 0) {
    current_and_previous(last_line_above());
    FillBareCells(ctx.footerLines.front(), mctx.footerMerges, footer_widths, n, f.Row.Next);
    DrawLine(ctx, f, has_rows ? Position::kRow : Position::kHeader, Location::kMiddle,
             Level::kFooter, row_widths, &fc.ColMaxWidths, true);
  }

  std::vector<std::string> pad_texts;
  if (!top.empty()) {
    // Built before the border because both the border's lower cells and the padding line itself
    // view these texts.
    pad_texts = buildPaddingLineContents(top, footer_widths, n, mctx.footerMerges);
  }

  // A footer alone gets the top border that no other section drew.
  if (!content_above && cfg.Borders.Top.Enabled() && cfg.Settings.Lines.ShowTop.Enabled()) {
    // If the footer has bottom padding only, this stays empty and the fill below yields one empty
    // cell per column.
    CellLine first;
    if (!top.empty()) {
      AssignLine(first, pad_texts);
    } else if (count > 0) {
      first = ctx.footerLines.front();
    }
    f.Row.Current.Clear();
    f.Row.Previous.Clear();
    FillBareCells(first, mctx.footerMerges, footer_widths, n, f.Row.Next);
    DrawLine(ctx, f, Position::kFooter, Location::kFirst, Level::kHeader, footer_widths, nullptr,
             false);
  }

  if (!top.empty()) {
    SetCursor(lc, Position::kFooter, 0, -1,
              content_above && footer_line_on ? Location::kMiddle : Location::kFirst);
    AssignLine(lc.line, pad_texts);
    if (Error err = renderPadding(ctx, mctx, lc, top, aligns, paddings)) return err;
  }

  for (int i = 0; i < count; ++i) {
    Location location = Location::kMiddle;
    // A separator above the first line means that it does not open the box. A single footer line
    // under a separator then goes to the next test and becomes the end, unless bottom padding
    // follows.
    if (i == 0 && top.empty() && !(content_above && footer_line_on)) {
      location = Location::kFirst;
    } else if (i == count - 1 && !bottom_padding) {
      location = Location::kEnd;
    }
    SetCursor(lc, Position::kFooter, 0, i, location);
    AssignLine(lc.line, ctx.footerLines[static_cast<std::size_t>(i)], n);
    if (Error err = renderLine(ctx, mctx, lc, aligns, paddings)) return err;
  }

  if (bottom_padding) {
    // Each column of the bottom padding line is filled with its padding
    // text to its exact width.
    pad_texts.assign(static_cast<std::size_t>(std::max(n, 0)), std::string());
    // Unlike buildPaddingLineContents, this fills each column exactly, and the text may differ by
    // column: the column's own padding first, then the global one, then a space.
    for (int j = 0; j < n; ++j) {
      const int w = WidthOf(footer_widths, j);
      if (w < 1 || ContinuesHorizontalMerge(mctx.footerMerges, j)) continue;
      std::string_view pad = " ";
      if (InRange(j, Size(fc.Padding.PerColumn)) &&
          !fc.Padding.PerColumn[static_cast<std::size_t>(j)].Bottom.empty()) {
        pad = fc.Padding.PerColumn[static_cast<std::size_t>(j)].Bottom;
      } else if (!fc.Padding.Global.Bottom.empty()) {
        pad = fc.Padding.Global.Bottom;
      }
      std::string& out = pad_texts[static_cast<std::size_t>(j)];
      // "ab" in a width of 5 gives 2 copies, "abab" with width 4, and one space is added at the
      // end. "abc" in a width of 2 gives 0, raised to 1 copy, whose width of 3 is then cut to 2.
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
    // The cells are the filled texts themselves: no side padding, nothing
    // left to align.
    AlignMap plain;
    PaddingMap bare;
    for (int j = 0; j < n; ++j) {
      plain.Set(j, Align(renderer::kAlignLeft));
      bare.Set(j, Padding{});
    }
    SetCursor(lc, Position::kFooter, 0, count, Location::kEnd);
    AssignLine(lc.line, pad_texts);
    // This full fill leaves plain styles in the current cells, so the border below builds them
    // again with the footer's own settings.
    if (Error err = renderLine(ctx, mctx, lc, plain, bare)) return err;
  }

  if (closing_border) {
    // The upper side of the border is the last footer line: the bottom padding, or else the last
    // text line. The final branch is a footer with nothing but top padding, for which the cells
    // stay empty.
    if (bottom_padding) {
      SetCursor(lc, Position::kFooter, 0, count, Location::kEnd);
      AssignLine(lc.line, pad_texts);
    } else if (count > 0) {
      SetCursor(lc, Position::kFooter, 0, count - 1, Location::kEnd);
      AssignLine(lc.line, ctx.footerLines.back(), n);
    } else {
      SetCursor(lc, Position::kFooter, 0, -1, Location::kEnd);
      AssignLine(lc.line, empty_line, n);
    }
    buildCellContexts(ctx, mctx, lc, aligns, paddings, f.Row.Current, f.Row.Previous, f.Row.Next);
    // Cleared after the build, which looks up a lower neighbour too: below the closing border
    // there is none.
    f.Row.Next.Clear();
    DrawLine(ctx, f, Position::kFooter, Location::kEnd, Level::kFooter, row_widths,
             &fc.ColMaxWidths, false);
  }
  return {};
}

}  // namespace moravel::table::internal
