// Drawing: the prepared sections of a table, laid out, handed line by line
// to the Renderer: header, rows, footer, each with its padding lines, and the
// borders and separators between them. This room holds the line order; the
// cells of a line are filled in cell_map.h, the lines around it found in
// neighbours.h and the texts of padding lines made in padding_lines.h.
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
#include <span>
#include <string_view>
#include <vector>

#include "moravel/internal/neighbours.h"
#include "moravel/internal/render_context.h"
#include "moravel/internal/settings.h"
#include "moravel/renderer/renderer.h"

namespace moravel::table::internal {

// Draws the sections of one render. Reads `ctx`, `mctx` and `settings` (a
// plan's, settings.h), which must outlive it; one Formatting is reused line
// after line, so a render allocates for its cell maps only while the first
// lines size them.
class SectionDrawer {
 public:
  // Draws the rows of `ctx` and `mctx` (a batch render's plan); a stream's
  // rows are handed to each call instead.
  SectionDrawer(const renderContext& ctx, const mergeContext& mctx, const Settings& settings)
      : ctx_(ctx), mctx_(mctx), settings_(settings), rows_(&ctx.rowLines), rowMerges_(&mctx.rows) {}

  // Drawing cannot fail here: a renderer's writer keeps its first failure
  // (base::FailureWatch), which the table returns.
  void renderHeader();
  void renderRow();
  void renderFooter();

  // The pieces of renderHeader and renderRow, for a stream that draws rows
  // as they come (stream.h). In batch order: the header's lines, the line
  // under the header, the top border of a table without header, then per
  // row j its lines and the separator between rows j and j + 1.
  // Each takes the rows it draws with, as a value: a stream hands the
  // window of the row drawn and the one before it (row j counts in it).
  void renderHeaderLines();
  void renderHeaderSeparator(DrawnRows rows);
  void renderRowTopBorder(DrawnRows rows);
  void renderRowLines(DrawnRows rows, int j);
  void renderRowSeparator(DrawnRows rows, int j);
  void renderFooter(DrawnRows rows);
  // Paints the one line of a row that is all that is drawn for it (no
  // separator between rows, no row padding line, no row merging) through
  // the renderer's painter, once one has been offered after a row drawn in
  // full (see Renderer::Painter); returns false, drawing nothing, otherwise.
  // The one place that decides when the painter applies. `widths` as
  // LinePainter takes them.
  bool paintRowLine(std::span<const std::string_view> texts,
                    std::span<const text::MeasuredWidth> widths);
  // Whether paintRowLine would paint a row now.
  bool PaintsRows() const { return painter_ != nullptr && rowIsOneLine_; }

 private:
  // Header, one row or footer: what the one drawing path needs to know.
  struct Section;

  // Draws a section's top padding line, content lines and bottom padding
  // line, each through the renderer's Header, Row or Footer.
  void drawSection(const Section& s);
  void drawSectionLine(const lineContext& line);
  void drawBottomPadding(const lineContext& line);
  // Fills the current cells (keeping their alignments and paddings when
  // `styles_set`) and the adjacent ones, then hands the line to the renderer.
  void drawContentLine(const lineContext& line, const AlignMap& aligns, const PaddingMap& paddings,
                       bool styles_set);

  // Horizontal lines: borders and separators, through the renderer's Line.
  void drawTopBorder(Position position, const RowLines::Line* first, const MergeMap& merges,
                     const Widths* widths, int num_cols);
  void drawLineAboveFooter(bool into_footer);
  void drawFooterTopBorder();

  // The cell maps of `line` and of the visual lines above and below it, with
  // the alignments and paddings of its section; an adjacent map is left
  // empty when there is no line on that side.
  void fillAround(const lineContext& line);
  // Refills the cells below with `line` of a section, with its styles.
  void fillNext(Position position, int row, RowLines::Line line);

  const SectionSettings& section(Position position) const { return settings_.For(position); }
  void logPadding(std::string_view padding, Position position) const;
  void runHeaderCallbacks() const;

  // Row content lines without merges go to the renderer's painter, when it
  // offers one, asked for after the first such line is drawn in full.
  bool paints(int row) const;
  void askForPainter(int row);
  void paint(const LineView& line);

  // The rows the current call draws, and what a drawing call sees.
  const RowLines& rows() const { return *rows_; }
  Sections sections() const { return Sections{ctx_, mctx_, *rows_, *rowMerges_}; }
  // Points the drawer at `rows` while it lives.
  class Handed {
   public:
    Handed(SectionDrawer& drawer, DrawnRows rows)
        : drawer_(drawer), lines_(drawer.rows_), merges_(drawer.rowMerges_) {
      drawer.rows_ = &rows.lines;
      drawer.rowMerges_ = &rows.merges;
    }
    ~Handed() {
      drawer_.rows_ = lines_;
      drawer_.rowMerges_ = merges_;
    }
    Handed(const Handed&) = delete;
    Handed& operator=(const Handed&) = delete;

   private:
    SectionDrawer& drawer_;
    const RowLines* lines_;
    const SectionMerges* merges_;
  };
  void renderHeaderSeparator();
  void renderRowTopBorder();
  void renderRowLines(int j);
  void renderRowSeparator(int j);

  const renderContext& ctx_;
  const mergeContext& mctx_;
  const Settings& settings_;
  const RowLines* rows_;
  const SectionMerges* rowMerges_;
  // A row's content line is all that is drawn for it: no separator between
  // rows, no padding line around it, no merge that could join it to its
  // neighbours. Then a row may be painted on its own. Decided when the
  // painter is asked for.
  static bool RowIsOneLine(const Settings& settings);
  bool rowIsOneLine_ = false;
  std::unique_ptr<renderer::LinePainter> painter_{};
  bool painterAsked_ = false;
  std::vector<std::string_view> paintTexts_{};
  std::vector<text::MeasuredWidth> paintWidths_{};
  renderer::Formatting f_{};
  // The current cells of f_ hold the row section's alignments and paddings.
  bool rowStylesSet_ = false;
  lineContext cursor_{};
};

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_DRAW_H_
