// Streaming: a table drawn row by row as the rows arrive, against column
// widths fixed once, with no row kept but the last.
//
// Internal to the table engine: do not include from a public header. The
// public rules are in table.h (Start, Append, Close).
//
// A stream holds its first rows (StreamConfig::Sample, at least one) and
// plans them as a batch render plans a table: the widths, the budget, the
// merges and the decimal points of the sample are the batch's. Then it
// draws them, and every later row as it comes, against those widths fixed.
// A column the full sample leaves empty keeps room for one character of the
// rows to come, and none is hidden (Behavior.AutoHide). A stream closed
// before its sample is full knows the whole table and draws the batch's
// bytes.
//
// A stream runs the batch stages on a window of at most two rows: the row
// just appended and the one before it, so the drawing stage sees the same
// neighbours as in a batch render wherever the drawn bytes depend on them
// (the separator between two rows, the line under the header, the footer
// separator). A line that needs what comes below it waits for the next row
// or for Close. Content lines see no line below them, which the Blueprint
// never reads. A row drawn straight through the renderer's painter is not
// kept at all: it stands in the window by its place, its texts empty, which
// a renderer that paints does not read (renderer.h).
//
// Row merges are found by a MergeWindow (merge.h) as the rows come, and its
// flags for the two rows of the window are the ones drawn; the header's and
// the footer's are found once, with the widths. Cells that merge
// horizontally are fitted to the width of their span rather than of their
// own columns, as the merged text is drawn across it.
#ifndef MORAVEL_TABLE_INTERNAL_STREAM_H_
#define MORAVEL_TABLE_INTERNAL_STREAM_H_

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/base/error.h"
#include "moravel/base/logger.h"
#include "moravel/base/writer.h"
#include "moravel/caption.h"
#include "moravel/cell_row.h"
#include "moravel/config.h"
#include "moravel/internal/draw.h"
#include "moravel/internal/merge.h"
#include "moravel/internal/plan.h"
#include "moravel/internal/render_context.h"
#include "moravel/internal/width_memo.h"
#include "moravel/renderer/renderer.h"
#include "moravel/text/text_arena.h"

namespace moravel::table::internal {

// What a stream is started with. The stream copies what it keeps.
struct StreamStart {
  const Config& config;
  std::shared_ptr<renderer::Renderer> renderer;
  base::Writer& writer;  // must outlive the stream
  const std::vector<std::vector<std::string>>& headers;
  const std::vector<std::vector<std::string>>& footers;
  // True when the first record appended may still name the columns
  // (Behavior.Structs.AutoHeader on and no header given).
  bool header_pending = false;
  base::Logger logger{};
  const Caption& caption;
  std::string_view new_line = "\n";
  // The whole drawn width to keep to (WithTableWidth); 0 for none.
  int table_width = 0;
};

class Stream {
 public:
  // Starts the renderer on `in.writer` and, when the widths are already
  // known, draws the top border and the header.
  static std::pair<std::unique_ptr<Stream>, Error> Start(const StreamStart& in);

  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // True until the first row (or Close) fixes the column count and widths.
  bool AwaitingLayout() const { return !laid_out_; }

  // Replaces the header while nothing is drawn yet; returns false otherwise.
  bool ReplaceHeader(const std::vector<std::vector<std::string>>& headers);

  // Draws one row of cell texts. On a column-count error nothing is drawn
  // and the stream goes on.
  Error Append(std::span<const std::string_view> cells);

  // Draws what is still owed (the header when no row came, the footer, the
  // closing border) and closes the renderer.
  Error Close();

  // The column widths fixed for the stream; empty before they are fixed.
  const Widths& StreamWidths() const { return widths_; }

  // How many row cells the fixed widths have cut so far: cells drawn with
  // fewer characters than a batch render's room would show (a line kept
  // whole by WrapNone, a number, a character wider than its column). Cells
  // of the sample, and cuts that WrapTruncate makes as it would in a batch,
  // are not counted.
  long long CutCells() const { return cut_cells_; }

 private:
  // A row slot; two are used in turn, so the texts of the last row stay
  // valid while the next one is drawn.
  struct Slot {
    std::string texts;
    std::vector<std::string_view> cells;
    std::vector<text::MeasuredWidth> widths;  // when unchanged, the cells' widths
    text::TextArena arena;
  };

  Stream(const StreamStart& in);

  // Once the widths are fixed: each column's limit for row texts, whether a
  // row may pass unchanged or straight to the painter, and the row merges.
  void SetRowFitting();
  // Every column has a declared width and the count is known: no row needed.
  bool WidthsDeclared() const;
  // Plans the held rows as a batch render would, fixes the widths it gives
  // (raising an empty open column to one character when `full`, as later
  // rows may fill it), lays the stream out with them and draws the held
  // rows.
  void LayOutSample(bool full);
  // Refuses a row of `count` cells the stream has no room for.
  Error CheckColumns(int count) const;
  // Copies `cells` into the next slot; returns the copies.
  std::span<const std::string_view> Keep(std::span<const std::string_view> cells);
  // Writes to `widths` each cell's width when the row passes preparation
  // unchanged (SectionSettings::KeepsCell, with the stream's limits);
  // returns false otherwise.
  bool MeasureUnchanged(std::span<const std::string_view> cells,
                        std::vector<text::MeasuredWidth>& widths);
  // Appends `cells` to `out` as one line with `widths` (MeasureUnchanged).
  static void AddLine(std::span<const std::string_view> cells,
                      const std::vector<text::MeasuredWidth>& widths, RowLines& out);
  // Draws the row of `cells` straight through the painter when its line is
  // all that is drawn for it (no separator, padding line or merge, every
  // cell unchanged); the row is then left out of the window until another
  // row or Close needs its place there. Returns false, drawing nothing,
  // otherwise.
  bool PaintDirect(std::span<const std::string_view> cells);
  // Puts the places of the last rows painted (two at most) into the window.
  void PlacePainted();
  // Adds the row in `slot` to the window and draws it, with the lines owed
  // before it.
  void Draw(Slot& slot);
  // Counts the cells of `cells`, fitted to `room` as the last row of the
  // window, that the stream's fitting cut where a batch render's would not.
  void CountCuts(std::span<const std::string_view> cells, std::span<const int> room);
  // With horizontal merging on, sets `span_room_` to the room `cells` are
  // fitted to: the stream's, except that the columns of a run of cells that
  // will merge (equal once prepared) take their span's room. Returns false,
  // leaving `span_room_` as it was, when no cells of the row merge.
  bool SpanWidths(std::span<const std::string_view> cells);
  // False when, the rows being unformatted, no two neighbouring shown cells
  // can be equal once prepared, so that none of them merges.
  bool NeighboursMayMatch(std::span<const std::string_view> cells) const;

  base::Writer& writer_;
  base::Logger logger_;
  // The table's own configuration and width, which the sample is planned
  // with; the rows held until the sample is full.
  Config table_config_;
  int table_width_ = 0;
  std::size_t sample_ = 1;
  text::TextArena held_arena_;
  std::vector<CellRow> held_;
  int held_cols_ = 0;
  std::vector<std::vector<std::string>> headers_;
  std::vector<std::vector<std::string>> footers_;
  bool header_pending_ = false;
  Caption caption_;
  std::string new_line_;
  std::vector<std::string> caption_lines_;  // a caption below, owed at Close

  // The plan (plan.h), made once the widths can be known; until then its
  // configuration only.
  Plan plan_;
  Config& config_ = plan_.config;  // in force: the stream's budget, no hidden column
  renderContext& ctx_ = plan_.ctx;
  mergeContext& mctx_ = plan_.merges;
  SectionDrawer drawer_;
  // The rows the drawer is handed: the row drawn now and the one before it,
  // with their merge flags as the rows so far give them.
  RowLines window_;
  SectionMerges window_merges_;
  DrawnRows Window() const { return DrawnRows{window_, window_merges_}; }
  bool laid_out_ = false;
  int declared_cols_ = 0;  // the column count known at Start
  Widths widths_;
  std::vector<int> room_;    // per column, the room for a row cell's text
  std::vector<int> limits_;  // per column, the widest text a row cell may hold; 0: no limit
  std::optional<MergeWindow> row_merges_;  // while the row merge mode is set
  std::vector<bool> row_hidden_;           // per column, drawn with no width
  MergeRules span_rules_;                  // the row merge rules SpanWidths scans by
  text::TextArena span_arena_;             // a row's texts as SpanWidths reads them
  std::vector<int> span_room_;             // the room SpanWidths gives a merging row's cells
  long long painted_ = 0;                  // rows painted since the window last took a row
  std::size_t painted_cells_ = 0;          // their cell count
  std::vector<text::MeasuredWidth> direct_widths_;  // a painted row's widths
  WidthMemo widths_memo_;
  long long rows_ = 0;
  long long cut_cells_ = 0;
  bool sample_drawn_ = false;               // true once the held rows are drawn
  text::TextArena cut_arena_;               // CountCuts' texts
  RowLines cut_lines_;                      // CountCuts' batch fitting of a row
  std::vector<std::string_view> cut_cell_;  // CountCuts' lines of one cell

  std::array<Slot, 2> slots_;
  std::size_t slot_ = 0;
};

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_STREAM_H_
