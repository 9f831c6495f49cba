// Renderer: the interface between the table engine and whatever draws it.
//
// The engine prepares every line and calls Start, then Header, Row, Footer
// for content lines and Line for horizontal lines, then Close. Each call
// carries a Formatting that says where the line stands and which cells lie
// around it. Rendition is the configuration a box-drawing renderer reads.
#ifndef MORAVEL_TABLE_RENDERER_RENDERER_H_
#define MORAVEL_TABLE_RENDERER_RENDERER_H_

#include <memory>
#include <span>
#include <string_view>

#include "moravel/base/error.h"
#include "moravel/base/logger.h"
#include "moravel/base/writer.h"
#include "moravel/renderer/symbols.h"
#include "moravel/renderer/types.h"
#include "moravel/text/measured_width.h"

namespace moravel::table::renderer {

// The four outer borders.
struct Border {
  State Left{};            // vertical border at the left end of every line
  State Right{};           // vertical border at the right end of every line
  State Top{};             // the line above the table
  State Bottom{};          // the line below the table
  bool Overwrite = false;  // carried; not read by the Blueprint
};

struct Separators {
  State ShowHeader{};      // carried; not read by the Blueprint
  State ShowFooter{};      // carried; not read by the Blueprint
  State BetweenRows{};     // a separator line after each logical row but the last
  State BetweenColumns{};  // a vertical line between columns, junctions in separator lines
};

struct Lines {
  State ShowTop{};         // the top border line
  State ShowBottom{};      // the bottom border line
  State ShowHeaderLine{};  // the separator under the header
  State ShowFooterLine{};  // the separator above the footer
};

struct Settings {
  renderer::Separators Separators{};
  renderer::Lines Lines{};
  State CompactMode{};  // carried; not read by the Blueprint
};

// The whole configuration of a box-drawing renderer. Zero fields mean "take
// the renderer's default" when given to NewBlueprint.
struct Rendition {
  Border Borders{};
  std::shared_ptr<const renderer::Symbols> Symbols{};
  renderer::Settings Settings{};
  bool Streaming = false;  // carried; not read by the Blueprint
};

// Where a line stands and the cells around it. An empty Previous or Next
// means there is no line on that side.
struct RowContext {
  renderer::Position Position = renderer::Position::kHeader;
  renderer::Location Location = renderer::Location::kFirst;
  CellMap Current{};
  CellMap Previous{};
  CellMap Next{};
  renderer::Widths Widths{};  // per column, padding included
  CellWidth ColMaxWidths{};   // carried; not read by the Blueprint
};

// The record that comes with every drawing call.
struct Formatting {
  RowContext Row{};
  renderer::Level Level = renderer::Level::kHeader;
  bool HasFooter = false;               // footer content follows below this line
  bool IsSubRow = false;                // a continuation or padding line
  renderer::Widths NormalizedWidths{};  // the row section's widths
};

// Draws content lines that differ from one another only in their texts, for
// a renderer that can do that faster than through Header, Row or Footer.
// Made by Renderer::Painter.
class LinePainter {
 public:
  virtual ~LinePainter() = default;
  // Draws one line: column i holds `texts[i]` ("" past the end). `widths[i]`
  // is what is known of that text's display width: a plain text (see
  // text::Scan) of known width is placed by it as it is; any other text, and
  // one without a width entry, the painter measures itself.
  virtual void Paint(std::span<const std::string_view> texts,
                     std::span<const text::MeasuredWidth> widths) = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Ends a table. Returns an error when the renderer failed.
  virtual base::Error Close() = 0;
  // Returns a copy of the renderer's configuration.
  virtual Rendition Config() const = 0;
  // Draws one footer content line; `lines` holds the line's cells.
  virtual void Footer(std::span<const CellLine> lines, const Formatting& ctx) = 0;
  // Draws one header content line; `lines` holds the line's cells.
  virtual void Header(std::span<const CellLine> lines, const Formatting& ctx) = 0;
  // Draws one horizontal line: a border or a separator.
  virtual void Line(const Formatting& ctx) = 0;
  // Takes the engine's debug logger.
  virtual void Logger(const base::Logger& logger) = 0;
  // Draws one row content line.
  virtual void Row(const CellLine& row, const Formatting& ctx) = 0;
  // Begins a table on `w`, which must outlive the drawing calls.
  virtual base::Error Start(base::Writer& w) = 0;
  // Returns a painter for content lines formatted like `like` but for their
  // cells' texts, or null (the default) to have every line drawn through
  // Header, Row and Footer. A renderer may offer one only when such a line's
  // drawing depends on nothing else: not on Location, IsSubRow, Previous or
  // Next; and when none of its lines depends on the texts of the lines
  // above and below it (Previous and Next still give their cells' widths,
  // alignments and merges). The engine asks once per render, with the
  // Formatting of a row content line without merges, and paints the other
  // such lines of the row section with it while the debug trace is off; it
  // need not keep a painted line's texts for its neighbours. The painter may
  // be used until the renderer's Close and must not outlive the renderer.
  virtual std::unique_ptr<LinePainter> Painter(const Formatting& like) {
    (void)like;
    return nullptr;
  }
};

}  // namespace moravel::table::renderer

#endif  // MORAVEL_TABLE_RENDERER_RENDERER_H_
