// Drawing: the prepared sections of a table, laid out, handed line by line
// to the Renderer: header, rows, footer, each with its padding lines, and the
// borders and separators between them.
//
// Internal to the table engine: do not include from a public header.
//
// Every line goes through the renderer (Header, Row and Footer for content
// and padding lines, Line for borders and separators) with a Formatting that
// says where it stands and which cells lie around it. Cells carry the merge
// flags of mergeContext to the renderer unchanged, so merging plugs in by
// filling mergeContext and widening the Layout. A streamed table draws row
// by row against a fixed Layout: each row's lines, then its separator.
#ifndef MORAVEL_TABLE_INTERNAL_DRAW_H_
#define MORAVEL_TABLE_INTERNAL_DRAW_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/error.h"
#include "moravel/config.h"
#include "moravel/internal/render_context.h"
#include "moravel/renderer/renderer.h"

namespace moravel::table::internal {

// The cursor of one drawn line.
struct lineContext {
  Position position = Position::kHeader;
  int rowIdx = 0;   // logical row index; 0 in header and footer
  int lineIdx = 0;  // visual line in the row or section; -1 top padding, count for bottom padding
  Location location = Location::kFirst;
  CellLine line{};  // always numCols cells
};

// Returns `num_cols` texts: `padding` repeated to fill each column's width
// (none where `widths` is null or has no entry for the column, or a
// horizontal merge continues there).
std::vector<std::string> buildPaddingLineContents(std::string_view padding, const Widths* widths,
                                                  int num_cols, const MergeMap& merges);

// Fills `out` with exactly `num_cols` cells: the texts of `line` ("" beyond
// its end), the widths of `widths` (0 when absent), the flags of `merges`
// and the section's alignment and padding per column. `out` is refilled in
// place, keeping its storage.
void buildCoreCellContexts(std::span<const std::string_view> line, const MergeMap& merges,
                           const Widths* widths, const AlignMap& aligns,
                           const PaddingMap& paddings, int num_cols, renderer::CellMap& out);

// Fills `out` with the cells of the visual line above (`direction` -1) or
// below (+1) `line`: texts, widths and merges, no alignment or padding.
// Returns false, leaving `out` empty, when there is no line on that side.
// Padding lines are not visual lines: the line above a row's top padding
// line is the previous row's last line.
bool buildAdjacentCells(const renderContext& ctx, const mergeContext& mctx,
                        const lineContext& line, int direction, renderer::CellMap& out);

// Draws the sections of one render. Reads `ctx`, `mctx` and `config`, which
// must outlive it; one Formatting is reused line after line, so a render
// allocates for its cell maps only while the first lines size them.
class SectionDrawer {
 public:
  SectionDrawer(const renderContext& ctx, const mergeContext& mctx, const Config& config)
      : ctx_(ctx), mctx_(mctx), config_(config) {}

  // Each returns the first error a drawing call reported.
  Error renderHeader() { return renderHeader(ctx_, mctx_); }
  Error renderRow() { return renderRow(ctx_, mctx_); }
  Error renderFooter() { return renderFooter(ctx_, mctx_); }

  // The pieces of renderHeader and renderRow, for a stream that draws rows
  // as they come (stream.h). In batch order: the header's lines, the line
  // under the header, the top border of a table without header, then per
  // row j its lines and the separator between rows j and j + 1.
  Error renderHeaderLines();
  Error renderHeaderSeparator();
  Error renderRowTopBorder();
  Error renderRowLines(int j);
  Error renderRowSeparator(int j);

 private:
  Error renderHeader(const renderContext& ctx, const mergeContext& mctx);
  Error renderRow(const renderContext& ctx, const mergeContext& mctx);
  // Points `lc` at the last line drawn for row j: its bottom padding line,
  // its last content line, or an empty line when it drew none.
  void lastRowLine(int j, lineContext& lc) const;
  Error renderFooter(const renderContext& ctx, const mergeContext& mctx);
  // Draws one content line through the renderer's Header, Row or Footer.
  Error renderLine(const renderContext& ctx, const mergeContext& mctx, lineContext& line,
                   const AlignMap& aligns, const PaddingMap& paddings);
  // Draws a padding line whose cells already hold the padding texts.
  Error renderPadding(const renderContext& ctx, const mergeContext& mctx, lineContext& line,
                      std::string_view padding, const AlignMap& aligns,
                      const PaddingMap& paddings);
  // renderLine; with `styles_set` the current cells already hold `aligns`
  // and `paddings`, so only texts, widths and merges are refreshed.
  Error drawContentLine(const renderContext& ctx, const mergeContext& mctx, lineContext& line,
                        const AlignMap& aligns, const PaddingMap& paddings, bool styles_set);
  // The cell maps of a line and of the visual lines above and below it; an
  // adjacent map is left empty when there is no line on that side.
  void buildCellContexts(const renderContext& ctx, const mergeContext& mctx,
                         const lineContext& line, const AlignMap& aligns,
                         const PaddingMap& paddings, renderer::CellMap& current,
                         renderer::CellMap& previous, renderer::CellMap& next) const;

  const renderContext& ctx_;
  const mergeContext& mctx_;
  const Config& config_;
  renderer::Formatting f_{};
  // The current cells of f_ hold the row section's alignments and paddings.
  bool rowStylesSet_ = false;
  // The row section's alignments and paddings, built on first use: a stream
  // draws its rows one call at a time.
  const AlignMap& rowAligns();
  const PaddingMap& rowPaddings();
  std::optional<AlignMap> rowAligns_;
  std::optional<PaddingMap> rowPaddings_;
  lineContext rowCursor_{};
};

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_DRAW_H_
