// The render pipeline: input conversion has stored the rows; a render
// prepares them into visual lines, lays the columns out and draws the
// sections, each stage a function of the one before (moravel/internal/).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/counter.h"
#include "moravel/internal/caption.h"
#include "moravel/internal/draw.h"
#include "moravel/internal/input.h"
#include "moravel/internal/layout.h"
#include "moravel/internal/plan.h"
#include "moravel/internal/render_context.h"
#include "moravel/table.h"
#include "moravel/text/width.h"

namespace moravel::table {
namespace {

using internal::mergeContext;
using internal::renderContext;

// One trace line for a render: its size and the merges found, counted by
// the cells that start one.
std::string RenderTrace(const renderContext& ctx, const mergeContext& mctx) {
  int vertical = 0, horizontal = 0, hierarchical = 0;
  const auto count = [&](const internal::MergeMap& merges) {
    for (const auto& [col, m] : merges) {
      vertical += m.Vertical.Present && m.Vertical.Start;
      horizontal += m.Horizontal.Present && m.Horizontal.Start;
      hierarchical += m.Hierarchical.Present && m.Hierarchical.Start;
    }
  };
  count(mctx.headerMerges);
  if (!mctx.rows.Empty()) {
    for (std::size_t r = 0; r < ctx.rowLines.size(); ++r) count(mctx.rows.Row(static_cast<int>(r)));
  }
  count(mctx.footerMerges);
  return "render: " + std::to_string(ctx.numCols) + " columns, " +
         std::to_string(ctx.headerLines.size()) + " header lines, " +
         std::to_string(ctx.rowLines.size()) + " rows, " + std::to_string(ctx.footerLines.size()) +
         " footer lines; merges: " + std::to_string(vertical) + " vertical, " +
         std::to_string(horizontal) + " horizontal, " + std::to_string(hierarchical) +
         " hierarchical";
}

// Draws the header, the rows and the footer between the renderer's Start
// and Close; a failure of either is returned wrapped. A failed write is
// the writer's to report (base::FailureWatch).
Error DrawSections(const internal::Plan& plan, base::Writer& writer) {
  const renderContext& ctx = plan.ctx;
  if (Error err = ctx.renderer->Start(writer)) return Error::Wrap("renderer start failed", err);

  internal::SectionDrawer drawer(ctx, plan.merges, plan.settings);
  drawer.renderHeader();
  drawer.renderRow();
  drawer.renderFooter();
  if (Error err = ctx.renderer->Close()) return Error::Wrap("renderer close failed", err);
  return {};
}

}  // namespace

Error Table::Render() {
  if (config_.Stream.Enable || stream_) {
    writer_->Flush();
    return Error("render called in streaming mode; use Start/Append/Close");
  }

  // Whatever happens below, the table gets its writer back and buffered
  // output reaches its destination; the first write that failed is the
  // render's error.
  base::FailureWatch watch(*writer_);
  struct Restore {
    Table& table;
    base::Writer* writer;
    ~Restore() { table.writer_ = writer; }
  } restore{*this, writer_};
  writer_ = &watch;
  std::unique_ptr<CountingWriter> counting;
  if (!counters_.empty()) {
    counting = std::make_unique<CountingWriter>(watch, counters_);
    writer_ = counting.get();
  }
  internal::GrownWidths grown{.header = grown_.header, .row = grown_.row, .footer = grown_.footer};
  internal::Plan plan = internal::MakePlan({.config = config_,
                                            .renderer = renderer_,
                                            .table_width = tableWidth_,
                                            .logger = trace_.logger,
                                            .header = input_->headers,
                                            .footer = input_->footers,
                                            .rows = &input_->rows,
                                            .unplain_rows = input_->unplain_rows,
                                            .columns = input_->Columns(),
                                            .grown = &grown});
  const renderContext& ctx = plan.ctx;
  if (trace_.logger.Enabled()) trace_.logger.Log(RenderTrace(ctx, plan.merges));

  // The widths are known before the first line is drawn: a caption above
  // goes out first, and the table straight after it, unbuffered.
  std::vector<std::string> caption;
  if (!caption_.Text.empty() &&
      !(ctx.headerLines.empty() && ctx.rowLines.empty() && ctx.footerLines.empty())) {
    caption = internal::CaptionLines(caption_,
                                     internal::DrawnWidth(ctx.layout.row, plan.settings.verticals));
  }
  if (caption_.Spot == CaptionSpot::kTop) internal::WriteCaptionLines(*writer_, caption, kNewLine);

  Error err = DrawSections(plan, *writer_);
  if (!err && caption_.Spot == CaptionSpot::kBottom)
    internal::WriteCaptionLines(*writer_, caption, kNewLine);
  watch.Flush();
  if (!err) err = watch.Failure();
  return err;
}

}  // namespace moravel::table
