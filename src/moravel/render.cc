// The render pipeline: input conversion has stored the rows; a render
// prepares them into visual lines, lays the columns out and draws the
// sections, each stage a function of the one before (moravel/internal/).
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/counter.h"
#include "moravel/internal/caption.h"
#include "moravel/internal/draw.h"
#include "moravel/internal/layout.h"
#include "moravel/internal/prepare.h"
#include "moravel/internal/render_context.h"
#include "moravel/table.h"
#include "moravel/text/width.h"

namespace moravel::table {
namespace {

using internal::mergeContext;
using internal::renderContext;
using internal::VisualLines;

VisualLines ViewLines(const std::vector<std::vector<std::string>>& stored) {
  VisualLines lines;
  lines.reserve(stored.size());
  for (const auto& line : stored) lines.emplace_back(line.begin(), line.end());
  return lines;
}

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
// and Close; the first failure ends the drawing and is returned wrapped.
Error DrawSections(renderContext& ctx, mergeContext& mctx, const Config& config,
                   base::Writer& writer) {
  if (Error err = ctx.renderer->Start(writer)) return Error::Wrap("renderer start failed", err);

  internal::SectionDrawer drawer(ctx, mctx, config);
  using Section = Error (internal::SectionDrawer::*)();
  static constexpr std::pair<std::string_view, Section> kSections[] = {
      {"Header", &internal::SectionDrawer::renderHeader},
      {"Row", &internal::SectionDrawer::renderRow},
      {"Footer", &internal::SectionDrawer::renderFooter},
  };
  Error result;
  for (const auto& [name, section] : kSections) {
    if (Error err = (drawer.*section)()) {
      result = Error::Wrap("failed to render " + std::string(name) + " section", err);
      break;
    }
  }
  if (Error err = ctx.renderer->Close(); err && !result) {
    result = Error::Wrap("renderer close failed", err);
  }
  return result;
}

}  // namespace

int Table::maxColumns() const {
  int n = headers_.empty() ? 0 : static_cast<int>(headers_.front().size());
  n = std::max(n, rowColumns_);
  if (!footers_.empty()) n = std::max(n, static_cast<int>(footers_.front().size()));
  return n;
}

Error Table::Render() {
  ensureInitialized();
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
  const BudgetScope budget(*this);

  renderContext ctx;
  mergeContext mctx;
  prepareContexts(ctx, mctx);
  if (logger_.Enabled()) logger_.Log(RenderTrace(ctx, mctx));

  // The widths are known before the first line is drawn: a caption above
  // goes out first, and the table straight after it, unbuffered.
  std::vector<std::string> caption;
  if (!caption_.Text.empty() &&
      !(ctx.headerLines.empty() && ctx.rowLines.empty() && ctx.footerLines.empty())) {
    caption = internal::CaptionLines(caption_, internal::DrawnWidth(ctx.layout.row, ctx.cfg));
  }
  if (caption_.Spot == CaptionSpot::kTop) internal::WriteCaptionLines(*writer_, caption, newLine_);

  Error err = DrawSections(ctx, mctx, config_, *writer_);
  if (!err && caption_.Spot == CaptionSpot::kBottom)
    internal::WriteCaptionLines(*writer_, caption, newLine_);
  watch.Flush();
  if (!err) err = watch.Failure();
  if (!err) hasPrinted_ = true;
  return err;
}

// A width budget or a fixed width left some column narrower than its text:
// the rows are prepared again with each column's final room, the stored
// header and footer lines are fitted to it (a merged cell to its span's),
// each by its section's wrap mode (internal/fit.h).
void Table::refit(internal::renderContext& ctx, const internal::mergeContext& mctx,
                  const internal::LayoutInput& layout_input) {
  const renderer::Widths& widths = ctx.layout.row;
  const int separator = internal::SeparatorWidth(layout_input.rendition);
  const auto room = [&](const CellConfig& section, const internal::MergeMap& merges) {
    return internal::SpanRoom(widths, merges, section.Padding, ctx.numCols, separator);
  };
  const std::vector<int> row_room = room(config_.Row, {});
  // The rows are prepared afresh from what is stored, into an arena of their
  // own: the first preparation's texts, viewed by nothing else (the header
  // and footer lines view the table's storage), are freed.
  internal::RowLines rows;
  text::TextArena arena;
  std::vector<std::string_view> cells;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    rows_[r].Views(cells);
    const int at = static_cast<int>(r);
    if (mctx.rows.HasHorizontal(at)) {
      internal::prepareContent(cells, config_.Row, config_, arena, rows,
                               room(config_.Row, mctx.rows.Row(at)));
    } else {
      internal::prepareContent(cells, config_.Row, config_, arena, rows, row_room);
    }
  }
  ctx.rowLines = std::move(rows);
  ctx.arena = std::move(arena);
  ctx.headerLines = internal::refitLines(ctx.headerLines, config_.Header, config_,
                                         room(config_.Header, mctx.header.Row(0)), ctx.arena);
  ctx.footerLines = internal::refitLines(ctx.footerLines, config_.Footer, config_,
                                         room(config_.Footer, mctx.footer.Row(0)), ctx.arena);
  internal::widenToFit(ctx.layout, layout_input);
}

void Table::findMerges(const internal::renderContext& ctx, internal::mergeContext& mctx) const {
  const int header_mode = internal::SectionMergeMode(config_.Header);
  const int row_mode = internal::SectionMergeMode(config_.Row);
  const int footer_mode = internal::SectionMergeMode(config_.Footer);
  if (header_mode == kMergeNone && row_mode == kMergeNone && footer_mode == kMergeNone) return;

  const int n = std::max(0, ctx.numCols);
  // Columns drawn without width take no part in a merge.
  std::vector<bool> empty;
  if (config_.Behavior.AutoHide.Enabled()) {
    empty = internal::getEmptyColumnInfo(ctx.rowLines, n, config_.Behavior).first;
  }
  const std::vector<bool> hidden = internal::ZeroWidthColumns(config_, empty, n);
  const auto scanner = [&](const CellConfig& section, bool rows) {
    return internal::MergeScanner(
        internal::SectionMergeRules(section, config_.Behavior, n, hidden, rows));
  };
  if (header_mode != kMergeNone && !ctx.headerLines.empty()) {
    internal::MergeScanner scan = scanner(config_.Header, false);
    scan.AddRow(ctx.headerLines);
    mctx.header = std::move(scan).Finish();
  }
  if (row_mode != kMergeNone) {
    internal::MergeScanner scan = scanner(config_.Row, true);
    for (std::size_t r = 0; r < ctx.rowLines.size(); ++r) scan.AddRow(ctx.rowLines[r]);
    mctx.rows = std::move(scan).Finish();
  }
  if (footer_mode != kMergeNone && !ctx.footerLines.empty()) {
    internal::MergeScanner scan = scanner(config_.Footer, false);
    scan.AddRow(ctx.footerLines);
    mctx.footer = std::move(scan).Finish();
  }
}

// Input (stored rows) -> visual lines -> layout -> merges. The column count
// is fixed here for the whole render.
void Table::prepareContexts(internal::renderContext& ctx, internal::mergeContext& mctx) {
  ctx.renderer = renderer_;
  ctx.numCols = maxColumns();
  ctx.cfg = renderer_ ? renderer_->Config() : renderer::Rendition{};
  ctx.logger = logger_;

  // A stored row that preparation would give back as it is stays where it
  // is; only the others are prepared, and only they take memory here.
  ctx.rowLines = internal::RowLines(rows_);
  std::vector<std::string_view> cells;
  const auto prepare = [&](std::size_t r) {
    rows_[r].Views(cells);
    ctx.rowLines.Replace(r);
    internal::prepareContent(cells, config_.Row, config_, ctx.arena, ctx.rowLines);
  };
  if (internal::PreparationKeeps(config_.Row, config_)) {
    for (std::size_t r : unplainRows_) prepare(r);
  } else {
    for (std::size_t r = 0; r < rows_.size(); ++r) prepare(r);
  }
  ctx.headerLines = ViewLines(headers_);
  ctx.footerLines = ViewLines(footers_);

  // Merges are found before the widths: a merged text counts once over the
  // columns it spans.
  findMerges(ctx, mctx);
  const internal::LayoutInput layout_input{.numCols = ctx.numCols,
                                           .headerLines = ctx.headerLines,
                                           .rowLines = ctx.rowLines,
                                           .footerLines = ctx.footerLines,
                                           .config = config_,
                                           .rendition = renderer_ ? &ctx.cfg : nullptr,
                                           .logger = logger_,
                                           .headerMerges = &mctx.header,
                                           .rowMerges = &mctx.rows,
                                           .footerMerges = &mctx.footer};
  ctx.layout = internal::calculateAndNormalizeWidths(
      layout_input, {.header = headerWidths_, .row = rowWidths_, .footer = footerWidths_});
  if (ctx.layout.refit) refit(ctx, mctx, layout_input);

  internal::MergeResult header = internal::prepareWithMerges(
      std::move(ctx.headerLines), config_.Header, renderer::Position::kHeader, ctx.numCols);
  ctx.headerLines = std::move(header.lines);
  internal::MergeResult footer = internal::prepareWithMerges(
      std::move(ctx.footerLines), config_.Footer, renderer::Position::kFooter, ctx.numCols);
  ctx.footerLines = std::move(footer.lines);
  mctx.headerMerges = mctx.header.Row(0);
  mctx.footerMerges = mctx.footer.Row(0);
}

}  // namespace moravel::table
