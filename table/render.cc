// The render pipeline: fixes the column count, prepares every section into
// visual lines, has the widths computed and drives the renderer from Start to
// Close through the three section renderers.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/table.h"

namespace moravel::table {
namespace {

// Copies everything written to the table's output to each counter as well.
class CountingWriter final : public base::Writer {
 public:
  CountingWriter(base::Writer& out, const std::vector<std::shared_ptr<Counter>>& counters)
      : out_(out), counters_(counters) {}

  bool Write(std::string_view bytes) override {
    const bool ok = out_.Write(bytes);
    for (const auto& counter : counters_) {
      if (counter) counter->Write(bytes);
    }
    return ok;
  }
  bool Flush() override { return out_.Flush(); }

 private:
  base::Writer& out_;
  const std::vector<std::shared_ptr<Counter>>& counters_;
};

VisualLines ViewLines(const std::vector<std::vector<std::string>>& stored) {
  VisualLines lines;
  lines.reserve(stored.size());
  for (const auto& line : stored) lines.emplace_back(line.begin(), line.end());
  return lines;
}

}  // namespace

Error Table::Render() { return render(); }

Error Table::render() {
  ensureInitialized();

  // Whatever happens below, the table gets its writer back, the column count
  // is released and buffered output reaches its destination.
  struct Restore {
    Table& table;
    base::Writer* writer;
    ~Restore() {
      table.writer_ = writer;
      table.isBatchRenderNumColsSet_ = false;
      writer->Flush();
    }
  } restore{*this, writer_};

  std::unique_ptr<CountingWriter> counting;
  if (!counters_.empty()) {
    counting = std::make_unique<CountingWriter>(*restore.writer, counters_);
    writer_ = counting.get();
  }

  if (config_.Stream.Enable) {
    return Error("render called in streaming mode; use Start/Append/Close");
  }

  batchRenderNumCols_ = maxColumns();
  isBatchRenderNumColsSet_ = true;

  renderContext ctx;
  mergeContext mctx;
  if (Error err = prepareContexts(ctx, mctx)) {
    return Error::Wrap("failed to prepare table contexts", err);
  }

  if (Error err = ctx.renderer->Start(*writer_)) return Error::Wrap("renderer start failed", err);

  using Section = Error (Table::*)(renderContext&, mergeContext&);
  static constexpr std::pair<std::string_view, Section> kSections[] = {
      {"Header", &Table::renderHeader},
      {"Row", &Table::renderRow},
      {"Footer", &Table::renderFooter},
  };
  Error result;
  for (const auto& [name, section] : kSections) {
    if (Error err = (this->*section)(ctx, mctx)) {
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

Error Table::prepareContexts(renderContext& ctx, mergeContext& mctx) {
  ctx.table = this;
  ctx.renderer = renderer_;
  // During a render this is the count fixed at its start, which spares a
  // second scan of every row; otherwise the same maxColumns.
  ctx.numCols = getNumColsToUse();
  ctx.cfg = renderer_ ? renderer_->Config() : renderer::Rendition{};
  ctx.logger = logger_;
  ctx.widths.Set(Position::kHeader, Widths{});
  ctx.widths.Set(Position::kRow, Widths{});
  ctx.widths.Set(Position::kFooter, Widths{});

  ctx.rowLines.clear();
  // Room for one line per row, the common case.
  ctx.rowLines.reserve(rows_.size(),
                       rows_.size() * static_cast<std::size_t>(std::max(0, ctx.numCols)));
  std::vector<std::string_view> cells;
  for (const CellRow& row : rows_) {
    row.Views(cells);
    prepareContent(cells, config_.Row, ctx.arena, ctx.rowLines);
  }

  auto [empty_columns, visible] = getEmptyColumnInfo(ctx.rowLines, ctx.numCols);
  ctx.emptyColumns = std::move(empty_columns);
  ctx.visibleColCount = visible;

  mctx.headerMerges.Clear();
  mctx.footerMerges.Clear();
  // Rows without merges get no entry: a missing entry reads as "no merge",
  // and a table of a million rows is spared a million empty maps.
  mctx.rowMerges.clear();
  mctx.horzMerges = {};

  ctx.headerLines = ViewLines(headers_);
  ctx.footerLines = ViewLines(footers_);

  if (Error err = calculateAndNormalizeWidths(ctx)) {
    ctx = renderContext{};
    mctx = mergeContext{};
    return err;
  }

  MergeResult header =
      prepareWithMerges(std::move(ctx.headerLines), config_.Header, Position::kHeader);
  ctx.headerLines = std::move(header.lines);
  mctx.headerMerges = std::move(header.merges);
  // prepareContent gives every line of a row the same number of texts, which
  // prepareWithMerges passes through unless a merge mode is set.
  const bool row_merging =
      config_.Row.Merging.Mode != kMergeNone || config_.Row.Formatting.MergeMode != kMergeNone;
  if (row_merging) {
    RowLines merged;
    for (std::size_t j = 0; j < ctx.rowLines.size(); ++j) {
      const RowLines::Row lines = ctx.rowLines[j];
      VisualLines copy;
      copy.reserve(lines.size());
      for (std::size_t k = 0; k < lines.size(); ++k)
        copy.emplace_back(lines[k].begin(), lines[k].end());
      MergeResult row = prepareWithMerges(std::move(copy), config_.Row, Position::kRow);
      merged.push_back(row.lines);
      if (!row.merges.Empty()) {
        mctx.rowMerges.resize(ctx.rowLines.size());
        mctx.rowMerges[j] = std::move(row.merges);
      }
    }
    ctx.rowLines = std::move(merged);
  }

  prepareFooter(ctx, mctx);

  if (config_.Behavior.AutoHide.Enabled() &&
      static_cast<int>(ctx.emptyColumns.size()) == ctx.numCols) {
    for (int col = 0; col < ctx.numCols; ++col) {
      if (!ctx.emptyColumns[static_cast<std::size_t>(col)]) continue;
      for (auto& [position, widths] : ctx.widths) widths.Set(col, 0);
    }
  }
  return {};
}

std::pair<std::vector<bool>, int> Table::getEmptyColumnInfo(const RowLines& row_lines,
                                                            int num_cols) const {
  const auto n = static_cast<std::size_t>(num_cols > 0 ? num_cols : 0);
  std::vector<bool> empty(n, true);
  if (config_.Behavior.AutoHide.Disabled()) {
    empty.assign(n, false);
    return {std::move(empty), num_cols};
  }
  std::size_t remaining = n;
  for (std::size_t r = 0; r < row_lines.size(); ++r) {
    const RowLines::Row lines = row_lines[r];
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const RowLines::Line line = lines[k];
      for (std::size_t col = 0; col < line.size() && col < n; ++col) {
        if (empty[col] && !Trimmer(line[col]).empty()) {
          empty[col] = false;
          --remaining;
        }
      }
      if (remaining == 0) return {std::move(empty), num_cols};
    }
  }
  return {std::move(empty), static_cast<int>(n - remaining)};
}

}  // namespace moravel::table
