#include "moravel/internal/stream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "moravel/base/bytes_internal.h"
#include "moravel/internal/caption.h"
#include "moravel/internal/fit.h"
#include "moravel/internal/layout.h"
#include "moravel/internal/plan.h"
#include "moravel/internal/prepare.h"
#include "moravel/text/inert.h"
#include "moravel/text/width.h"

namespace moravel::table::internal {
namespace {

int Size(const auto& container) { return static_cast<int>(container.size()); }

std::string WidthsText(const Widths& widths) {
  std::string out;
  for (const auto& [col, width] : widths) {
    if (!out.empty()) out += ' ';
    out += std::to_string(width);
  }
  return out;
}

}  // namespace

Stream::Stream(const StreamStart& in)
    : writer_(in.writer),
      logger_(in.logger),
      table_config_(in.config),
      table_width_(in.table_width),
      sample_(static_cast<std::size_t>(std::max(1, in.config.Stream.Sample))),
      headers_(in.headers),
      footers_(in.footers),
      header_pending_(in.header_pending),
      caption_(in.caption),
      new_line_(in.new_line),
      drawer_(ctx_, mctx_, plan_.settings) {
  // Until the plan is made, what it will work with: the configuration in
  // force (the budget, no hidden column) and the renderer.
  config_ = in.config;
  ctx_.renderer = in.renderer;
  ctx_.cfg = in.renderer ? in.renderer->Config() : renderer::Rendition{};
  ctx_.logger = in.logger;

  if (!headers_.empty()) declared_cols_ = Size(headers_.front());
  if (!footers_.empty()) declared_cols_ = std::max(declared_cols_, Size(footers_.front()));
  for (const auto& [col, width] : config_.Stream.Widths.PerColumn) {
    if (col >= 0) declared_cols_ = std::max(declared_cols_, col + 1);
  }
}

std::pair<std::unique_ptr<Stream>, Error> Stream::Start(const StreamStart& in) {
  std::unique_ptr<Stream> stream(new Stream(in));
  if (in.renderer) {
    if (Error err = in.renderer->Start(in.writer)) {
      return {nullptr, Error::Wrap("renderer start failed", err)};
    }
  }
  // Declared widths need no row, unless a sample was asked for: it also
  // finds the decimal points the numbers line up on.
  if (stream->WidthsDeclared() && stream->sample_ <= 1) {
    stream->LayOutSample(true);
  }
  return {std::move(stream), Error()};
}

bool Stream::WidthsDeclared() const {
  if (header_pending_ || declared_cols_ == 0) return false;
  for (int col = 0; col < declared_cols_; ++col) {
    const int* width = config_.Stream.Widths.PerColumn.Find(col);
    if (width == nullptr || *width < 0) return false;
  }
  return true;
}

bool Stream::ReplaceHeader(const std::vector<std::vector<std::string>>& headers) {
  if (laid_out_) return false;
  headers_ = headers;
  header_pending_ = false;
  if (!headers_.empty()) declared_cols_ = std::max(declared_cols_, Size(headers_.front()));
  return true;
}

void Stream::LayOutSample(bool full) {
  // The sample is planned as a batch render plans a table, under the
  // stream's widths and budget, with no column hidden (later rows may fill
  // it); that plan is the stream's.
  // The declared widths are the layout's; the stream's budget also limits
  // each cell, as a budget does.
  Config batch = table_config_;
  const CellWidth layout_widths = StreamLayoutWidths(table_config_);
  batch.Widths.Global = layout_widths.Global;
  // Later rows may fill a column the sample leaves empty: none is hidden
  // but when the whole table is known.
  if (full) batch.Behavior.AutoHide = kOff;
  std::vector<std::size_t> unplain;
  for (std::size_t r = 0; r < held_.size(); ++r) {
    if (!held_[r].Plain()) unplain.push_back(r);
  }
  const int columns = std::max(declared_cols_, held_cols_);
  plan_ = MakePlan(PlanInput{.config = batch,
                             .renderer = ctx_.renderer,
                             .table_width = table_width_,
                             .logger = logger_,
                             .header = headers_,
                             .footer = footers_,
                             .rows = &held_,
                             .unplain_rows = unplain,
                             .columns = columns,
                             .layout_widths = &layout_widths});
  // The rows are drawn from the window, not from the plan.
  ctx_.rowLines = RowLines();
  mctx_.rows = SectionMerges();
  // A column the full sample leaves empty still holds a character of the
  // rows to come; a declared width is taken as given.
  if (full) {
    for (int col = 0; col < ctx_.numCols; ++col) {
      if (layout_widths.PerColumn.Find(col) != nullptr) continue;
      const int least = plan_.settings.row.PaddingWidth(static_cast<std::size_t>(col)) + 1;
      for (Widths* widths : {&ctx_.layout.header, &ctx_.layout.row, &ctx_.layout.footer}) {
        int& w = widths->Slot(col);
        if (w > 0 && w < least) w = least;
      }
    }
  }
  widths_ = ctx_.layout.row;
  laid_out_ = true;
  SetRowFitting();
  if (logger_.Enabled()) {
    logger_.Log("stream: " + std::to_string(ctx_.numCols) + " columns, widths " +
                WidthsText(widths_) + " from a sample of " + std::to_string(held_.size()) +
                " rows");
  }
  // The caption goes where a batch render puts it: above the top border, or
  // below the bottom border at Close. A table with nothing in it has none.
  if (!caption_.Text.empty() && (!held_.empty() || !headers_.empty() || !footers_.empty())) {
    caption_lines_ = CaptionLines(caption_, DrawnWidth(widths_, plan_.settings.verticals));
    if (caption_.Spot == CaptionSpot::kTop) {
      WriteCaptionLines(writer_, caption_lines_, new_line_);
      caption_lines_.clear();
    }
  }
  drawer_.renderHeaderLines();
  std::vector<std::string_view> cells;
  for (const CellRow& held : held_) {
    held.Views(cells);
    Keep(cells);
    Draw(slots_[slot_]);
    ++rows_;
  }
  held_.clear();
  held_arena_.Clear();
  sample_drawn_ = true;
}

void Stream::SetRowFitting() {
  // A row cell is fitted by the tighter of its content limit and its room.
  room_ = contentRoom(widths_, plan_.settings.row.padding_widths, ctx_.numCols);
  const SectionSettings& row = plan_.settings.row;
  limits_ = row.limits;
  for (std::size_t col = 0; col < limits_.size(); ++col) {
    if (RoomFits(row.Wrap(col), room_[col], limits_[col])) limits_[col] = room_[col];
  }
  if (row.merge.Any()) {
    row_hidden_.clear();
    for (int col = 0; col < ctx_.numCols; ++col) row_hidden_.push_back(widths_.Get(col) <= 0);
    row_merges_.emplace(SectionMergeRules(row, plan_.settings, ctx_.numCols, row_hidden_, true));
    span_rules_ = SectionMergeRules(row, plan_.settings, ctx_.numCols, row_hidden_, true);
    span_rules_.by_row = nullptr;  // SpanWidths asks by the stream's own row number
  }
}

bool Stream::NeighboursMayMatch(std::span<const std::string_view> cells) const {
  // Without formatting, preparation trims a text, makes its controls and
  // bad bytes visible and expands its tabs; only the last two can make two
  // texts equal that were not once trimmed (bad bytes all show as U+FFFD).
  std::string_view previous;
  for (std::size_t col = 0; col < cells.size() && col < row_hidden_.size(); ++col) {
    if (cells[col].find('\t') != std::string_view::npos || !text::IsInert(cells[col])) {
      return true;
    }
    if (row_hidden_[col]) continue;
    const std::string_view text = plan_.settings.Trim(cells[col]);
    if (!text.empty() && text == previous) return true;
    previous = text;
  }
  return false;
}

bool Stream::SpanWidths(std::span<const std::string_view> cells) {
  if (!plan_.settings.row.merge.horizontal) return false;
  const Mapper<int, bool>& by_row = plan_.settings.row.merge_by_row;
  if (!by_row.Empty() &&
      (rows_ > std::numeric_limits<int>::max() || !by_row.Get(static_cast<int>(rows_)))) {
    return false;
  }
  if (!plan_.settings.row.auto_format && !NeighboursMayMatch(cells)) return false;
  // The runs the row's MergeWindow will find, found as it finds them, on the
  // texts as preparation gives them before the stream's widths fit them:
  // formatting may make texts equal that were not.
  span_arena_.Clear();
  RowLines natural;
  prepareContent(cells, plan_.settings.row, plan_.settings, span_arena_, natural);
  MergeScanner scan(span_rules_);
  scan.AddRow(natural.front());
  const SectionMerges merges = std::move(scan).Finish();
  if (!merges.HasHorizontal(0)) return false;
  span_room_ = SpanRoom(widths_, merges.Row(0), plan_.settings.row.padding_widths, ctx_.numCols,
                        plan_.settings.separator);
  return true;
}

bool Stream::MeasureUnchanged(std::span<const std::string_view> cells,
                              std::vector<text::MeasuredWidth>& widths) {
  if (!plan_.settings.row.Keeps() || cells.empty()) return false;
  widths.resize(cells.size());
  text::MeasuredWidth* out = widths.data();
  const SectionSettings& row = plan_.settings.row;
  for (std::size_t col = 0; col < cells.size(); ++col) {
    const text::MeasuredWidth width = widths_memo_.PlainWidth(cells[col]);
    if (!row.KeepsCell(width, limits_[col], col, cells[col])) return false;
    *out++ = width;
  }
  return true;
}

void Stream::AddLine(std::span<const std::string_view> cells,
                     const std::vector<text::MeasuredWidth>& widths, RowLines& out) {
  out.AddRow();
  out.AddLine(cells.size());
  std::copy(cells.begin(), cells.end(), out.MutableLine(0).begin());
  std::copy(widths.begin(), widths.end(), out.MutableWidths(0).begin());
}

Error Stream::CheckColumns(int count) const {
  if (laid_out_ && count == ctx_.numCols) return {};
  const bool strict = config_.Stream.StrictColumns;
  // Until the first row is drawn it may still add columns, unless the
  // columns are strict and something else has counted them.
  int columns = std::max(declared_cols_, count);
  if (laid_out_) {
    columns = ctx_.numCols;
  } else if (strict && declared_cols_ > 0) {
    columns = declared_cols_;
  }
  if (count <= columns && !(strict && count != columns)) return {};
  if (logger_.Enabled()) {
    logger_.Log("stream: row " + std::to_string(rows_) + " refused, " + std::to_string(count) +
                " cells");
  }
  return Error("row has " + std::to_string(count) + " cells, the stream has " +
               std::to_string(columns) + " columns" + (strict ? " (StrictColumns)" : ""));
}

std::span<const std::string_view> Stream::Keep(std::span<const std::string_view> cells) {
  // The row's texts are copied: the caller's may die before the next row
  // shows what is drawn below this one.
  slot_ ^= 1;
  Slot& slot = slots_[slot_];
  slot.arena.Clear();
  std::size_t size = 0;
  for (std::string_view cell : cells) size += cell.size();
  // The buffer only grows, so that rows of varying length fill no bytes.
  if (slot.texts.size() < size) slot.texts.resize(size + size / 2);
  slot.cells.resize(cells.size());
  char* at = slot.texts.data();
  std::string_view* kept = slot.cells.data();
  for (std::string_view cell : cells) {
    base::CopyBytes(at, cell.data(), cell.size());
    *kept++ = std::string_view(at, cell.size());
    at += cell.size();
  }
  return slot.cells;
}

bool Stream::PaintDirect(std::span<const std::string_view> cells) {
  // The first row is drawn in full: it opens the rows, and the renderer
  // offers its painter after it.
  if (!drawer_.PaintsRows() || !MeasureUnchanged(cells, direct_widths_)) return false;
  return drawer_.paintRowLine(cells, direct_widths_);
}

void Stream::PlacePainted() {
  // A renderer that paints reads no text of the lines above and below a
  // line (renderer.h), so the last rows painted stand in the window by
  // their places only: their cells and widths, with empty texts.
  for (long long i = std::min<long long>(painted_, 2); i > 0; --i) {
    window_.KeepLast();
    window_.AddRow();
    window_.AddLine(painted_cells_);
    std::fill(window_.MutableWidths(0).begin(), window_.MutableWidths(0).end(),
              text::MeasuredWidth::OfPlain(0));
  }
  painted_ = 0;
}

void Stream::Draw(Slot& slot) {
  // The window: the row before this one (its texts are in the other slot)
  // and this one.
  window_.KeepLast();
  // Missing cells are empty: the row is prepared as one of the stream's
  // column count, as its content limits are. A row of no cells stays one,
  // which gives no line, as in a batch render.
  if (!slot.cells.empty() && Size(slot.cells) < ctx_.numCols) {
    slot.cells.resize(static_cast<std::size_t>(ctx_.numCols));
  }
  if (SpanWidths(slot.cells)) {
    prepareContent(slot.cells, plan_.settings.row, plan_.settings, slot.arena, window_, span_room_,
                   Fit::kStream);
    CountCuts(slot.cells, span_room_);
  } else if (MeasureUnchanged(slot.cells, slot.widths)) {
    AddLine(slot.cells, slot.widths, window_);
  } else {
    prepareContent(slot.cells, plan_.settings.row, plan_.settings, slot.arena, window_, room_,
                   Fit::kStream);
    CountCuts(slot.cells, room_);
  }
  if (row_merges_) row_merges_->AddRow(window_.back(), window_merges_);
  const int j = Size(window_) - 1;
  if (rows_ == 0) {
    drawer_.renderHeaderSeparator(Window());
    drawer_.renderRowTopBorder(Window());
  } else if (plan_.settings.lines.between_rows) {
    drawer_.renderRowSeparator(Window(), j - 1);
  }
  drawer_.renderRowLines(Window(), j);
}

void Stream::CountCuts(std::span<const std::string_view> cells, std::span<const int> room) {
  // The sample was planned as a batch is: its rows are never cut.
  if (!sample_drawn_) return;
  // Every cut ends a line with the ellipsis; a row without one was not cut.
  const RowLines::Row fitted = window_.back();
  bool marked = false;
  for (std::size_t k = 0; k < fitted.size() && !marked; ++k) {
    for (std::string_view line : fitted[k]) {
      if (line.ends_with(kEllipsis)) {
        marked = true;
        break;
      }
    }
  }
  if (!marked) return;
  // A cell was cut where the stream's fitting differs from a batch
  // render's in the same room, which keeps what a batch makes room for.
  cut_arena_.Clear();
  cut_lines_.clear();
  prepareContent(cells, plan_.settings.row, plan_.settings, cut_arena_, cut_lines_, room,
                 Fit::kRoom);
  const RowLines::Row batch = cut_lines_.back();
  auto lines_of = [&](const RowLines::Row& row, std::size_t col) {
    cut_cell_.clear();
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (col < row[k].size() && !row[k][col].empty()) cut_cell_.push_back(row[k][col]);
    }
    return cut_cell_;
  };
  const std::size_t columns = fitted.empty() ? 0 : fitted.front().size();
  for (std::size_t col = 0; col < columns; ++col) {
    const std::vector<std::string_view> streamed = lines_of(fitted, col);
    if (streamed != lines_of(batch, col)) ++cut_cells_;
  }
}

Error Stream::Append(std::span<const std::string_view> cells) {
  // The common row has the stream's column count.
  if (!laid_out_ || Size(cells) != ctx_.numCols) {
    if (Error err = CheckColumns(Size(cells))) return err;
  }
  if (laid_out_ && PaintDirect(cells)) {
    // Nothing of the row is kept: the next row drawn in full, or Close, puts
    // its place in the window first.
    ++painted_;
    painted_cells_ = cells.size();
    ++rows_;
    return {};
  }
  if (!laid_out_) {
    // Held until the sample is full; the rows so far may still add columns.
    held_.push_back(CellRow::Store(cells, held_arena_));
    held_cols_ = std::max(held_cols_, Size(cells));
    if (held_.size() >= sample_) LayOutSample(true);
    return {};
  }
  PlacePainted();
  Keep(cells);
  Draw(slots_[slot_]);
  ++rows_;
  return {};
}

Error Stream::Close() {
  PlacePainted();
  if (!laid_out_) LayOutSample(false);
  if (rows_ == 0) drawer_.renderHeaderSeparator(Window());
  drawer_.renderFooter(Window());
  Error result;
  if (ctx_.renderer) {
    if (Error err = ctx_.renderer->Close()) result = Error::Wrap("renderer close failed", err);
  }
  WriteCaptionLines(writer_, caption_lines_, new_line_);
  writer_.Flush();
  if (logger_.Enabled()) logger_.Log("stream: closed after " + std::to_string(rows_) + " rows");
  return result;
}

}  // namespace moravel::table::internal
