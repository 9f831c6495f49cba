// The render pipeline: input conversion has stored the rows; a render
// prepares them into visual lines, lays the columns out and draws the
// sections, each stage a function of the one before (table/internal/).
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/counter.h"
#include "moravel/internal/draw.h"
#include "moravel/internal/layout.h"
#include "moravel/internal/prepare.h"
#include "moravel/internal/render_context.h"
#include "moravel/table.h"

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
  for (const auto& merges : mctx.rowMerges) count(merges);
  count(mctx.footerMerges);
  return "render: " + std::to_string(ctx.numCols) + " columns, " +
         std::to_string(ctx.headerLines.size()) + " header lines, " +
         std::to_string(ctx.rowLines.size()) + " rows, " +
         std::to_string(ctx.footerLines.size()) + " footer lines; merges: " +
         std::to_string(vertical) + " vertical, " + std::to_string(horizontal) +
         " horizontal, " + std::to_string(hierarchical) + " hierarchical";
}

}  // namespace

int Table::maxColumns() const {
  int n = headers_.empty() ? 0 : static_cast<int>(headers_.front().size());
  for (const CellRow& row : rows_) n = std::max(n, row.size());
  if (!footers_.empty()) n = std::max(n, static_cast<int>(footers_.front().size()));
  return n;
}

Error Table::Render() {
  ensureInitialized();

  // Whatever happens below, the table gets its writer back and buffered
  // output reaches its destination.
  struct Restore {
    Table& table;
    base::Writer* writer;
    ~Restore() {
      table.writer_ = writer;
      writer->Flush();
    }
  } restore{*this, writer_};

  std::unique_ptr<CountingWriter> counting;
  if (!counters_.empty()) {
    counting = std::make_unique<CountingWriter>(*restore.writer, counters_);
    writer_ = counting.get();
  }

  if (config_.Stream.Enable || stream_) {
    return Error("render called in streaming mode; use Start/Append/Close");
  }

  renderContext ctx;
  mergeContext mctx;
  prepareContexts(ctx, mctx);
  if (logger_.Enabled()) logger_.Log(RenderTrace(ctx, mctx));

  if (Error err = ctx.renderer->Start(*writer_)) return Error::Wrap("renderer start failed", err);

  internal::SectionDrawer drawer(ctx, mctx, config_);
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
  if (result) return result;

  hasPrinted_ = true;
  return {};
}

// A width budget left some column narrower than its text: the rows are
// prepared again with each column's final room as their limit, the stored
// header and footer lines are fitted to it, and a column whose text still
// does not fit (a word or character wider than the room) is widened.
void Table::refit(internal::renderContext& ctx, const internal::LayoutInput& layout_input) {
  const renderer::Widths& widths = ctx.layout.row;
  const std::vector<int> room = internal::contentRoom(widths, config_.Row.Padding, ctx.numCols);
  internal::RowLines rows;
  std::vector<std::string_view> cells;
  for (const CellRow& row : rows_) {
    row.Views(cells);
    internal::prepareContent(cells, config_.Row, config_, ctx.arena, rows, nullptr, room);
  }
  ctx.rowLines = std::move(rows);
  ctx.headerLines = internal::refitLines(
      ctx.headerLines, config_.Header, config_,
      internal::contentRoom(widths, config_.Header.Padding, ctx.numCols), ctx.arena);
  ctx.footerLines = internal::refitLines(
      ctx.footerLines, config_.Footer, config_,
      internal::contentRoom(widths, config_.Footer.Padding, ctx.numCols), ctx.arena);
  internal::widenToFit(ctx.layout, layout_input);
}

// Input (stored rows) -> visual lines -> layout -> merges. The column count
// is fixed here for the whole render.
void Table::prepareContexts(internal::renderContext& ctx, internal::mergeContext& mctx) {
  ctx.renderer = renderer_;
  ctx.numCols = maxColumns();
  ctx.cfg = renderer_ ? renderer_->Config() : renderer::Rendition{};
  ctx.logger = logger_;

  // Room for one line per row, the common case.
  ctx.rowLines.reserve(rows_.size(),
                       rows_.size() * static_cast<std::size_t>(std::max(0, ctx.numCols)));
  std::vector<std::string_view> cells;
  for (const CellRow& row : rows_) {
    row.Views(cells);
    internal::prepareContent(cells, config_.Row, config_, ctx.arena, ctx.rowLines);
  }
  ctx.headerLines = ViewLines(headers_);
  ctx.footerLines = ViewLines(footers_);

  const internal::LayoutInput layout_input{.numCols = ctx.numCols,
                                           .headerLines = ctx.headerLines,
                                           .rowLines = ctx.rowLines,
                                           .footerLines = ctx.footerLines,
                                           .config = config_,
                                           .rendition = renderer_ ? &ctx.cfg : nullptr,
                                           .logger = logger_};
  ctx.layout = internal::calculateAndNormalizeWidths(
      layout_input, {.header = headerWidths_, .row = rowWidths_, .footer = footerWidths_});
  if (ctx.layout.refit) refit(ctx, layout_input);

  internal::MergeResult header = internal::prepareWithMerges(
      std::move(ctx.headerLines), config_.Header, renderer::Position::kHeader, ctx.numCols);
  ctx.headerLines = std::move(header.lines);
  mctx.headerMerges = std::move(header.merges);
  // prepareContent gives every line of a row the same number of texts, which
  // prepareWithMerges passes through unless a merge mode is set.
  const bool row_merging =
      config_.Row.Merging.Mode != kMergeNone || config_.Row.Formatting.MergeMode != kMergeNone;
  if (row_merging) {
    internal::RowLines merged;
    for (std::size_t j = 0; j < ctx.rowLines.size(); ++j) {
      const internal::RowLines::Row lines = ctx.rowLines[j];
      VisualLines copy;
      copy.reserve(lines.size());
      for (std::size_t k = 0; k < lines.size(); ++k)
        copy.emplace_back(lines[k].begin(), lines[k].end());
      internal::MergeResult row = internal::prepareWithMerges(
          std::move(copy), config_.Row, renderer::Position::kRow, ctx.numCols);
      merged.push_back(row.lines);
      if (!row.merges.Empty()) {
        mctx.rowMerges.resize(ctx.rowLines.size());
        mctx.rowMerges[j] = std::move(row.merges);
      }
    }
    ctx.rowLines = std::move(merged);
  }
  internal::MergeResult footer = internal::prepareWithMerges(
      std::move(ctx.footerLines), config_.Footer, renderer::Position::kFooter, ctx.numCols);
  ctx.footerLines = std::move(footer.lines);
  mctx.footerMerges = std::move(footer.merges);
}

}  // namespace moravel::table
