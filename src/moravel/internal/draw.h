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

#include <memory>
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
void buildCoreCellContexts(LineView line, const MergeMap& merges, const Widths* widths,
                           const AlignMap& aligns, const PaddingMap& paddings, int num_cols,
                           renderer::CellMap& out);

// Fills `out` with the cells of the visual line above (`direction` -1) or
// below (+1) `line`: texts, widths and merges, no alignment or padding.
// Returns false, leaving `out` empty, when there is no line on that side.
// Padding lines are not visual lines: the line above a row's top padding
// line is the previous row's last line.
bool buildAdjacentCells(const renderContext& ctx, const mergeContext& mctx, const lineContext& line,
                        int direction, renderer::CellMap& out);

// Draws the sections of one render. Reads `ctx`, `mctx` and `config`, which
// must outlive it; one Formatting is reused line after line, so a render
// allocates for its cell maps only while the first lines size them.
class SectionDrawer {
 public:
  SectionDrawer(const renderContext& ctx, const mergeContext& mctx, const Config& config)
      : ctx_(ctx), mctx_(mctx), config_(config) {}

  // Each returns the first error a drawing call reported.
  Error renderHeader();
  Error renderRow();
  Error renderFooter();

  // The pieces of renderHeader and renderRow, for a stream that draws rows
  // as they come (stream.h). In batch order: the header's lines, the line
  // under the header, the top border of a table without header, then per
  // row j its lines and the separator between rows j and j + 1.
  Error renderHeaderLines();
  Error renderHeaderSeparator();
  Error renderRowTopBorder();
  Error renderRowLines(int j);
  Error renderRowSeparator(int j);
  // Paints one row content line without merges through the renderer's
  // painter, once one has been offered (see Renderer::Painter); returns
  // false, drawing nothing, before that. `widths` as LinePainter takes them.
  bool paintRowLine(std::span<const std::string_view> texts, std::span<const int> widths);

 private:
  // Header, one row or footer: what the one drawing path needs to know.
  struct Section;
  struct SectionStyles {
    AlignMap aligns;
    PaddingMap paddings;
  };

  // Draws a section's top padding line, content lines and bottom padding
  // line, each through the renderer's Header, Row or Footer.
  Error drawSection(const Section& s);
  Error drawSectionLine(const lineContext& line);
  Error drawBottomPadding(const lineContext& line);
  // Fills the current cells (keeping their alignments and paddings when
  // `styles_set`) and the adjacent ones, then hands the line to the renderer.
  Error drawContentLine(const lineContext& line, const AlignMap& aligns, const PaddingMap& paddings,
                        bool styles_set);

  // Horizontal lines: borders and separators, through the renderer's Line.
  void drawTopBorder(Position position, const RowLines::Line* first, const MergeMap& merges,
                     const Widths* widths, int num_cols);
  void drawLineAboveFooter(bool into_footer);
  void drawFooterTopBorder();

  // Points `lc` at the last line drawn for a section: its bottom padding
  // line, its last content line, its top padding line, or an empty line.
  // `pad_texts` holds the texts a padding line views.
  void lastLine(Position position, int row, lineContext& lc,
                std::vector<std::string>& pad_texts) const;
  void lastLineAboveFooter(lineContext& lc) const;
  // The cell maps of `line` and of the visual lines above and below it, with
  // the alignments and paddings of its section; an adjacent map is left
  // empty when there is no line on that side.
  void fillAround(const lineContext& line);
  // Refills the cells below with `line` of a section, with its styles.
  void fillNext(Position position, int row, RowLines::Line line);

  const CellConfig& sectionConfig(Position position) const;
  // A section's alignments and paddings, built on first use: a stream draws
  // its rows one call at a time.
  const SectionStyles& styles(Position position);
  bool skipsLine(Position position, int row, RowLines::Line source) const;
  Widths paddingWidths(Position position, int row) const;
  std::vector<std::string> topPaddingTexts(Position position, int row) const;
  std::vector<std::string> bottomPaddingTexts(Position position, int row) const;
  void logPadding(std::string_view padding, Position position) const;
  void runHeaderCallbacks() const;

  // Row content lines without merges go to the renderer's painter, when it
  // offers one, asked for after the first such line is drawn in full.
  bool paints(int row) const;
  void askForPainter(int row);
  void paint(const LineView& line);

  const renderContext& ctx_;
  const mergeContext& mctx_;
  const Config& config_;
  std::unique_ptr<renderer::LinePainter> painter_{};
  bool painterAsked_ = false;
  std::vector<std::string_view> paintTexts_{};
  std::vector<int> paintWidths_{};
  renderer::Formatting f_{};
  // The current cells of f_ hold the row section's alignments and paddings.
  bool rowStylesSet_ = false;
  std::optional<SectionStyles> styles_[3];
  lineContext cursor_{};
};

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_DRAW_H_
