// Section rendering: which lines a table has, in which order, and the
// Formatting each one is handed to the renderer with. The cells of a line
// come from cell_map.h, the lines around it from neighbours.h, the texts of
// padding lines from padding_lines.h.
//
// Every line of a render goes through the table's one reused Formatting: the
// cell maps are refilled in place, so drawing a line allocates nothing once
// the first line has sized the maps.
#include "moravel/internal/draw.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/internal/cell_map.h"
#include "moravel/internal/padding_lines.h"

namespace moravel::table::internal {
namespace {

using renderer::Formatting;
using renderer::Level;

int Size(const auto& container) { return static_cast<int>(container.size()); }

const Widths* SectionWidths(const renderContext& ctx, Position position) {
  return &ctx.layout.For(position);
}

const MergeMap& LineMerges(const Sections& s, const lineContext& line) {
  return MergesOf(s, line.position, line.rowIdx);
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

Level LevelOf(Position position) {
  switch (position) {
    case Position::kHeader: return Level::kHeader;
    case Position::kFooter: return Level::kFooter;
    case Position::kRow: break;
  }
  return Level::kBody;
}

// Whether the table has something to draw below the rows: footer lines or
// footer padding lines.
bool HasFooterElements(const renderContext& ctx, const Settings& settings) {
  return !ctx.footerLines.empty() || settings.footer.top_padding || settings.footer.bottom_padding;
}

// Whether a footer below content gets the footer line right above its
// first line: asked for, with footer lines and no top padding line between.
bool DrawsFooterLine(const renderContext& ctx, const Settings& settings) {
  return settings.lines.footer_line && !settings.footer.top_padding && !ctx.footerLines.empty();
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

}  // namespace

// ---- The sections a drawer knows.

// One section as the shared drawing path sees it.
struct SectionDrawer::Section {
  Position position = Position::kRow;
  int row = 0;          // the logical row drawn; 0 in header and footer
  bool opens = false;   // nothing is drawn above the section's first line
  bool closes = false;  // nothing is drawn below its last line
};

// ---- Drawing one line.

void SectionDrawer::fillAround(const lineContext& line) {
  const SectionSettings& s = section(line.position);
  buildCoreCellContexts(line.line, LineMerges(sections(), line), SectionWidths(ctx_, line.position),
                        s.aligns, s.paddings, ctx_.numCols, f_.Row.Current);
  buildAdjacentCells(sections(), line, -1, f_.Row.Previous);
  buildAdjacentCells(sections(), line, +1, f_.Row.Next);
}

void SectionDrawer::fillNext(Position position, int row, RowLines::Line line) {
  const SectionSettings& s = section(position);
  buildCoreCellContexts(line, MergesOf(sections(), position, row), SectionWidths(ctx_, position),
                        s.aligns, s.paddings, ctx_.numCols, f_.Row.Next);
}

void SectionDrawer::drawContentLine(const lineContext& line, const AlignMap& aligns,
                                    const PaddingMap& paddings, bool styles_set) {
  Formatting& f = f_;
  if (styles_set) {
    RefillCellTexts(line.line, LineMerges(sections(), line), SectionWidths(ctx_, line.position),
                    ctx_.numCols, f.Row.Current);
  } else {
    buildCoreCellContexts(line.line, LineMerges(sections(), line),
                          SectionWidths(ctx_, line.position), aligns, paddings, ctx_.numCols,
                          f.Row.Current);
  }
  buildAdjacentCells(sections(), line, -1, f.Row.Previous);
  buildAdjacentCells(sections(), line, +1, f.Row.Next);

  const SectionSettings& settings = section(line.position);
  f.Row.Position = line.position;
  f.Row.Location = line.location;
  AssignWidths(f.Row.Widths, &ctx_.layout.ContentFor(line.position));
  f.Row.ColMaxWidths = settings.col_max_widths;
  f.Level = LevelOf(line.position);
  f.IsSubRow = line.lineIdx > 0 || IsPaddingLine(sections(), settings, line);
  f.HasFooter = line.position == Position::kRow && !ctx_.footerLines.empty();
  AssignWidths(f.NormalizedWidths, SectionWidths(ctx_, Position::kRow));

  if (!ctx_.renderer) return;
  switch (line.position) {
    case Position::kRow: ctx_.renderer->Row(line.line, f); break;
    case Position::kFooter:
      ctx_.renderer->Footer(std::span<const CellLine>(&line.line, 1), f);
      break;
    case Position::kHeader:
      ctx_.renderer->Header(std::span<const CellLine>(&line.line, 1), f);
      break;
  }
  return;
}

// Draws a content or padding line with its section's alignments and paddings.
void SectionDrawer::drawSectionLine(const lineContext& line) {
  const bool row = line.position == Position::kRow;
  const SectionSettings& s = section(line.position);
  // Every full fill of the current cells in the row section (content,
  // padding and separator lines alike) uses the row settings, so after the
  // first one they stay in place.
  drawContentLine(line, s.aligns, s.paddings, row && rowStylesSet_);
  if (row) rowStylesSet_ = true;
}

void SectionDrawer::logPadding(std::string_view padding, Position position) const {
  if (!ctx_.logger.Enabled()) return;
  ctx_.logger.Log(std::string("padding line \"")
                      .append(padding)
                      .append("\" in ")
                      .append(renderer::String(position)));
}

void SectionDrawer::drawBottomPadding(const lineContext& line) {
  if (line.position != Position::kFooter) {
    logPadding(section(line.position).bottom_text, line.position);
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
  if (settings_.header.callbacks == nullptr) return;
  const CellCallbacks& callbacks = *settings_.header.callbacks;
  if (callbacks.Global) callbacks.Global();
  for (int c = 0; c < Size(callbacks.PerColumn) && c < ctx_.numCols; ++c) {
    if (const auto& callback = callbacks.PerColumn[static_cast<std::size_t>(c)]) callback();
  }
}

// ---- The one drawing path: a section's top padding line, its content
// lines, its bottom padding line.

void SectionDrawer::drawSection(const Section& s) {
  const SectionSettings& settings = section(s.position);
  const bool top = settings.top_padding;
  const int count = LineCount(sections(), s.position, s.row);
  const bool bottom = settings.bottom_padding;
  // One cursor for every section and row, so that its line keeps its storage.
  lineContext& lc = cursor_;
  // A padding line's texts must outlive its drawing call: the cells view them.
  std::vector<std::string> pad_texts;
  if (top) {
    pad_texts = TopPaddingTexts(sections(), settings_, s.position, s.row);
    SetCursor(lc, s.position, s.row, -1, s.opens ? Location::kFirst : Location::kMiddle);
    AssignLine(lc.line, pad_texts);
    logPadding(settings.top_text, s.position);
    drawSectionLine(lc);
  }
  for (int k = 0; k < count; ++k) {
    const RowLines::Line source = LineAt(sections(), s.position, s.row, k);
    if (k > 0 && SkipsLine(sections(), settings_, s.position, s.row, source)) continue;
    Location location = Location::kMiddle;
    if (k == 0 && !top && s.opens) {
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
    drawSectionLine(lc);
    if (s.position == Position::kRow) askForPainter(s.row);
  }
  if (!bottom) return;
  pad_texts = BottomPaddingTexts(sections(), settings_, s.position, s.row);
  SetCursor(lc, s.position, s.row, count, s.closes ? Location::kEnd : Location::kMiddle);
  AssignLine(lc.line, pad_texts);
  return drawBottomPadding(lc);
}

bool SectionDrawer::paints(int row) const {
  return painter_ != nullptr && RowMerges(sections(), row).Empty();
}

void SectionDrawer::askForPainter(int row) {
  // f_ now holds the Formatting of a row content line: the model of the rest.
  if (painterAsked_ || !ctx_.renderer || ctx_.logger.Enabled() ||
      !RowMerges(sections(), row).Empty()) {
    return;
  }
  painterAsked_ = true;
  painter_ = ctx_.renderer->Painter(f_);
  rowIsOneLine_ = RowIsOneLine(settings_);
}

bool SectionDrawer::RowIsOneLine(const Settings& settings) {
  return !settings.lines.between_rows && !settings.row.top_padding &&
         !settings.row.bottom_padding && settings.row.merge_mode == kMergeNone;
}

bool SectionDrawer::paintRowLine(std::span<const std::string_view> texts,
                                 std::span<const text::MeasuredWidth> widths) {
  if (!PaintsRows()) return false;
  if (Size(texts) == ctx_.numCols) {
    painter_->Paint(texts, widths);
  } else {
    // The line is filled out to the columns as it stands.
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
  std::fill(paintTexts_.begin() + static_cast<std::ptrdiff_t>(given), paintTexts_.end(),
            std::string_view());
  std::fill(paintWidths_.begin() + static_cast<std::ptrdiff_t>(given), paintWidths_.end(),
            text::MeasuredWidth::OfPlain(0));
  paintTexts_.resize(n);
  paintWidths_.resize(n);
  painter_->Paint(paintTexts_, paintWidths_);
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

void SectionDrawer::renderHeader() {
  renderHeaderLines();
  return renderHeaderSeparator();
}

void SectionDrawer::renderHeaderLines() {
  if (ctx_.headerLines.empty()) return;
  rowStylesSet_ = false;
  if (settings_.lines.top_border) {
    // The top border sees only the first header line's own cells.
    const RowLines::Line first = ctx_.headerLines.front();
    drawTopBorder(Position::kHeader, &first, mctx_.headerMerges, nullptr, Size(first));
  }
  return drawSection({Position::kHeader, 0, true, true});
}

void SectionDrawer::renderHeaderSeparator() {
  if (ctx_.headerLines.empty()) return;
  // Without rows the footer section draws its own separator under the
  // header when it has one; drawing this one too would double the line.
  const bool footer_separator = DrawsFooterLine(ctx_, settings_);
  if (!settings_.lines.header_line ||
      !(!rows().empty() || (!ctx_.footerLines.empty() && !footer_separator))) {
    return;
  }
  rowStylesSet_ = false;
  lineContext lc;
  std::vector<std::string> pad_texts;
  LastLine(sections(), settings_, Position::kHeader, 0, lc, pad_texts);
  fillAround(lc);
  if (!rows().empty()) {
    const RowLines::Row first = rows().front();
    fillNext(Position::kRow, 0, first.empty() ? RowLines::Line() : first.front());
  } else {
    fillNext(Position::kFooter, 0, ctx_.footerLines.front());
  }
  DrawLine(ctx_, f_, Position::kHeader, Location::kMiddle, Level::kBody,
           SectionWidths(ctx_, Position::kRow), nullptr, false);
  return;
}

// ---- Rows.

void SectionDrawer::renderRow() {
  if (rows().empty()) return;
  renderRowTopBorder();
  const int count = Size(rows());
  const bool between = settings_.lines.between_rows;
  for (int j = 0; j < count; ++j) {
    renderRowLines(j);
    if (between && j < count - 1) {
      renderRowSeparator(j);
    }
  }
  return;
}

void SectionDrawer::renderRowTopBorder() {
  // A table without header gets its top border here, also when a footer
  // follows: a box that is open at the top is no use to anyone.
  if (rows().empty() || !ctx_.headerLines.empty() || !settings_.lines.top_border) return;
  const RowLines::Row first = rows().front();
  const RowLines::Line line = first.empty() ? RowLines::Line() : first.front();
  drawTopBorder(Position::kRow, first.empty() ? nullptr : &line, RowMerges(sections(), 0),
                SectionWidths(ctx_, Position::kRow), ctx_.numCols);
  return;
}

void SectionDrawer::renderRowLines(int j) {
  const bool last = j == Size(rows()) - 1;
  return drawSection({Position::kRow, j, j == 0 && ctx_.headerLines.empty(),
                      last && !HasFooterElements(ctx_, settings_)});
}

void SectionDrawer::renderRowSeparator(int j) {
  lineContext lc;
  std::vector<std::string> pad_texts;
  LastLine(sections(), settings_, Position::kRow, j, lc, pad_texts);
  fillAround(lc);
  // The line below is the next row's top padding line or its first line.
  std::vector<std::string> next_padding;
  CellLine next_line;
  if (settings_.row.top_padding) {
    next_padding = TopPaddingTexts(sections(), settings_, Position::kRow, j + 1);
    AssignLine(next_line, next_padding);
    fillNext(Position::kRow, j + 1, next_line);
  } else {
    const RowLines::Row next = rows()[static_cast<std::size_t>(j) + 1];
    fillNext(Position::kRow, j + 1, next.empty() ? RowLines::Line() : next.front());
  }
  DrawLine(ctx_, f_, Position::kRow, Location::kMiddle, Level::kBody,
           SectionWidths(ctx_, Position::kRow), &settings_.row.col_max_widths,
           HasFooterElements(ctx_, settings_));
  rowStylesSet_ = true;
  return;
}

// ---- Footer.

// The line under the rows (or, without rows, the header): the footer line
// when `into_footer`, else the bottom border of a table without footer.
void SectionDrawer::drawLineAboveFooter(bool into_footer) {
  lineContext lc;
  LastLineAboveFooter(sections(), lc);
  fillAround(lc);
  if (into_footer) {
    FillBareCells(ctx_.footerLines.front(), mctx_.footerMerges,
                  SectionWidths(ctx_, Position::kFooter), ctx_.numCols, f_.Row.Next);
  } else {
    f_.Row.Next.Clear();
  }
  DrawLine(ctx_, f_, lc.position, into_footer ? Location::kMiddle : Location::kEnd, Level::kFooter,
           SectionWidths(ctx_, Position::kRow), &settings_.footer.col_max_widths, into_footer);
}

// A footer alone gets the top border that no other section drew.
void SectionDrawer::drawFooterTopBorder() {
  std::vector<std::string> pad_texts;
  CellLine first;
  if (settings_.footer.top_padding) {
    pad_texts = TopPaddingTexts(sections(), settings_, Position::kFooter, 0);
    AssignLine(first, pad_texts);
  } else if (!ctx_.footerLines.empty()) {
    first = ctx_.footerLines.front();
  }
  const RowLines::Line line = first;
  drawTopBorder(Position::kFooter, &line, mctx_.footerMerges,
                SectionWidths(ctx_, Position::kFooter), ctx_.numCols);
}

void SectionDrawer::renderFooter() {
  rowStylesSet_ = false;
  const LineSwitches& lines = settings_.lines;
  const bool content_above = !rows().empty() || !ctx_.headerLines.empty();
  const bool closing_border = lines.bottom_border;
  if (!HasFooterElements(ctx_, settings_)) {
    if (content_above && closing_border) drawLineAboveFooter(false);
    return;
  }
  const bool footer_line = content_above && lines.footer_line;
  if (content_above && DrawsFooterLine(ctx_, settings_)) {
    drawLineAboveFooter(true);
  }
  if (!content_above && lines.top_border) drawFooterTopBorder();
  drawSection({Position::kFooter, 0, !footer_line, true});
  if (closing_border) {
    lineContext lc;
    std::vector<std::string> pad_texts;
    LastLine(sections(), settings_, Position::kFooter, 0, lc, pad_texts);
    fillAround(lc);
    f_.Row.Next.Clear();
    DrawLine(ctx_, f_, Position::kFooter, Location::kEnd, Level::kFooter,
             SectionWidths(ctx_, Position::kRow), &settings_.footer.col_max_widths, false);
  }
  return;
}

void SectionDrawer::renderHeaderSeparator(DrawnRows rows) {
  const Handed handed(*this, rows);
  return renderHeaderSeparator();
}

void SectionDrawer::renderRowTopBorder(DrawnRows rows) {
  const Handed handed(*this, rows);
  return renderRowTopBorder();
}

void SectionDrawer::renderRowLines(DrawnRows rows, int j) {
  const Handed handed(*this, rows);
  return renderRowLines(j);
}

void SectionDrawer::renderRowSeparator(DrawnRows rows, int j) {
  const Handed handed(*this, rows);
  return renderRowSeparator(j);
}

void SectionDrawer::renderFooter(DrawnRows rows) {
  const Handed handed(*this, rows);
  return renderFooter();
}

}  // namespace moravel::table::internal
