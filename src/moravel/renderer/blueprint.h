// Blueprint: the box-drawing renderer.
//
// A Blueprint draws every line the table engine hands it with the glyphs of
// one Symbols set: content lines (cells between vertical lines) through
// Header, Row and Footer, and horizontal lines (borders and separators)
// through Line. Each line is assembled in a reused buffer and handed to the
// writer given to Start in one Write, ending in "\n". It draws no colour.
//
// Every line of a table has one display width, whatever the style: a
// horizontal line is as wide as the content lines, whose vertical lines and
// cells are never widened. Junctions take the width of the vertical line
// (a glyph of another width gives way to the crossing or the line). An end
// glyph wider than the vertical line takes its extra columns from the
// segment along the column beside it; where that column is too narrow to
// give them all (an empty or one-character column, a table whose columns
// are all hidden), the end glyph gives up the rest from its inner side, so
// its outer character stays above the vertical line: style 5 draws
// "╔═╡═╗" over "╞ x ╞" and "╔══╗" over an empty "╞  ╞". Columns wide
// enough keep every glyph whole.
//
// The glyph set named "markdown" (style kMarkdownStyle) draws a GitHub
// Markdown table instead: the content lines as any style, and of the
// horizontal lines only the one right under the header, as the delimiter row
// (the header's separator, or the closing line of a table without rows). Its
// run over each column is ":---" for a column whose first row is aligned
// left, "---:" right, ":---:" center and "---" unset; no top or bottom
// border, no separator between rows or above the footer.
// Note: a Markdown table needs a header and the delimiter row under it, so
// the bottom border must stay on for a table without rows; and the cells'
// texts are drawn as they are given, so a caller writes them with
// text::MarkdownText (text/markdown.h) first. Nothing draws merged cells in
// Markdown, which has no merges.
//
// Example:
//   std::string out;
//   StringWriter sink(out);
//   auto bp = NewBlueprint(Rendition{.Symbols = NewSymbols(1)});
//   bp->Start(sink);
//   const Widths widths{{0, 6}, {1, 6}};
//   bp->Line(Formatting{.Row = {.Location = Location::kFirst, .Widths = widths}});
//   out == "+------+------+\n";
#ifndef MORAVEL_TABLE_RENDERER_BLUEPRINT_H_
#define MORAVEL_TABLE_RENDERER_BLUEPRINT_H_

#include <concepts>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "moravel/renderer/glyphs.h"
#include "moravel/renderer/junction.h"
#include "moravel/renderer/renderer.h"

namespace moravel::table::renderer {

// Returns the renderer defaults: every border, line and column separator on,
// no separators between rows, the "light" glyphs (style 2), streaming on.
Rendition defaultBlueprint();

// Returns `defaults` with each of the nine switches of `given` laid over it
// where the given value is set (not 0).
Settings mergeSettings(const Settings& defaults, const Settings& given);

// Returns `text` placed in a cell `width` display columns wide: padded with
// padding.Left and padding.Right, aligned by `align` ("left", "right",
// "center"; anything else counts as "left"), cut when it does not fit and
// filled with spaces to exactly `width` columns. A width below 1 gives "".
// Note: fills repeat the padding strings (an empty one counts as a space) and
// the result is cut back to `width`, so a two-column padding never overshoots.
std::string formatCell(std::string_view text, int width, const Padding& padding,
                       std::string_view align);

class Blueprint final : public Renderer {
 public:
  // Draws with `config` as given; NewBlueprint lays a caller's Rendition over
  // the defaults first. A missing glyph set means the default "light" set.
  explicit Blueprint(Rendition config);

  // Does nothing; one Blueprint can draw several tables in turn.
  base::Error Close() override;
  Rendition Config() const override;
  // Header, Row and Footer draw the content line described by ctx.Row.Current
  // and ctx.Row.Widths; their first argument is not read.
  void Footer(std::span<const CellLine> lines, const Formatting& ctx) override;
  void Header(std::span<const CellLine> lines, const Formatting& ctx) override;
  // Draws the border or separator line described by `ctx`.
  void Line(const Formatting& ctx) override;
  // Takes `logger`'s sub-logger named "blueprint". Nothing logged reaches the
  // output.
  void Logger(const base::Logger& logger) override;
  void Row(const CellLine& row, const Formatting& ctx) override;
  // Draws every later line to `w`; `w` must outlive the drawing calls.
  // Note: drawing calls made before Start write nothing.
  base::Error Start(base::Writer& w) override;
  // A painter for content lines like `like` without merges; it draws the
  // bytes Header, Row or Footer would. Null when a cell of `like` is merged
  // or the logger is on (each content line is logged).
  std::unique_ptr<LinePainter> Painter(const Formatting& like) override;

 private:
  class ContentPainter;

  // Draws the content line of `ctx`, merges and all.
  void renderLine(const Formatting& ctx);
  void Emit();

  Rendition config_;
  MeasuredGlyphs glyphs_;
  bool markdown_ = false;  // the glyph set is the "markdown" style
  base::Logger logger_;
  base::Writer* w_ = nullptr;
  std::string line_;  // the line being assembled, reused from line to line
};

// Returns a Blueprint with the defaults, or with the first of `renditions`
// laid over them: set borders, a set glyph set and set switches replace the
// defaults; Borders.Overwrite and Streaming are not taken. Further renditions
// are ignored.
std::shared_ptr<Blueprint> NewBlueprint(std::span<const Rendition> renditions = {});
std::shared_ptr<Blueprint> NewBlueprint(const Rendition& rendition);
template <std::same_as<Rendition>... Ignored>
std::shared_ptr<Blueprint> NewBlueprint(const Rendition& rendition, const Ignored&...) {
  return NewBlueprint(rendition);
}

}  // namespace moravel::table::renderer

#endif  // MORAVEL_TABLE_RENDERER_BLUEPRINT_H_
