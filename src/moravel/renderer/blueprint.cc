#include "moravel/renderer/blueprint.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "moravel/base/bytes_internal.h"
#include "moravel/text/escape.h"
#include "moravel/text/width.h"

namespace moravel::table::renderer {
namespace {

State Over(State base, State given) { return given.value != 0 ? given : base; }

void AppendSpaces(std::string& out, int n) {
  if (n > 0) out.append(static_cast<std::size_t>(n), ' ');
}

// Appends `fill` k times; returns the width appended.
int AppendFill(std::string& out, std::string_view fill, int fill_width, int k) {
  if (fill.size() == 1 && k > 0) {
    out.append(static_cast<std::size_t>(k), fill.front());  // a space, mostly: one append
  } else {
    for (int i = 0; i < k; ++i) out.append(fill);
  }
  return k > 0 ? k * fill_width : 0;
}

// The fill before the text: `fill` k times, unless a fill wider than one
// column would then leave the text less than `budget` columns, pushing it out
// of the cell when the result is cut back. Then the k repetitions count as k
// columns: whole repetitions while they fit, spaces for the rest.
int AppendLeadingFill(std::string& out, std::string_view fill, int fill_width, int k, int budget) {
  if (k < 1) return 0;
  if (fill_width <= 1 || k * fill_width <= budget) return AppendFill(out, fill, fill_width, k);
  const int whole = k / fill_width;
  AppendFill(out, fill, fill_width, whole);
  AppendSpaces(out, k - whole * fill_width);
  return k;
}

// A lone control character measures one column on its own but none inside a
// longer text, so a cell holding one is measured as assembled.
bool LoneControl(std::string_view s) {
  if (s.size() != 1) return false;
  const unsigned char c = static_cast<unsigned char>(s[0]);
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

bool ContainsTotal(std::string_view text) {
  constexpr std::string_view kTotal = "total";
  if (text.size() < kTotal.size()) return false;
  for (std::size_t i = 0; i + kTotal.size() <= text.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; k < kTotal.size() && match; ++k) {
      char c = text[i + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      match = c == kTotal[k];
    }
    if (match) return true;
  }
  return false;
}

std::string_view SectionAlign(Position position) {
  switch (position) {
    case Position::kHeader: return kAlignCenter;
    case Position::kFooter: return kAlignRight;
    case Position::kRow: break;
  }
  return kAlignLeft;
}

enum class Placement { kLeft, kRight, kCenter };

Placement PlacementOf(std::string_view align) {
  if (align == kAlignRight || align == kAlignDecimal) return Placement::kRight;
  if (align == kAlignCenter) return Placement::kCenter;
  return Placement::kLeft;
}

// A cell's padding with what placing a text between it needs, measured once.
struct MeasuredPadding {
  std::string_view left, right;
  int lw = 0, rw = 0;
  // An empty padding string fills with spaces.
  std::string_view fill_l, fill_r;
  int fill_lw = 1, fill_rw = 1;
  bool lone_control = false;
};

MeasuredPadding Measure(const Padding& padding) {
  MeasuredPadding m;
  m.left = padding.Left;
  m.right = padding.Right;
  m.lw = text::Width(padding.Left);
  m.rw = text::Width(padding.Right);
  m.fill_l = padding.Left.empty() ? std::string_view(" ") : m.left;
  m.fill_lw = padding.Left.empty() ? 1 : m.lw;
  m.fill_r = padding.Right.empty() ? std::string_view(" ") : m.right;
  m.fill_rw = padding.Right.empty() ? 1 : m.rw;
  m.lone_control = LoneControl(padding.Left) || LoneControl(padding.Right);
  return m;
}

// The fill columns on each side of a text placed in a cell, given `spare`,
// the columns the text and the paddings (`lw`, `rw` wide) leave of the cell
// (none when negative). The fills repeat the paddings, so a left-placed text's
// trailing fill covers the right padding's columns and a right-placed text's
// leading fill the left padding's; a centred text has the odd column after it.
struct Spread {
  int before = 0;
  int after = 0;
};

constexpr Spread SpreadFill(Placement placement, int spare, int lw, int rw) {
  switch (placement) {
    case Placement::kLeft: return {0, spare + rw};
    case Placement::kRight: return {spare + lw, 0};
    case Placement::kCenter: break;
  }
  return {spare / 2, spare - spare / 2};
}

// Appends `text`, sealed and `cw` columns wide, placed in a cell of `width`
// columns (see formatCell).
void AppendMeasured(std::string& out, std::string_view text, int cw, int width,
                    const MeasuredPadding& pad, Placement placement) {
  const int room = std::max(0, width - pad.lw - pad.rw);
  std::string cut;
  if (cw > room) {
    cut = text::Truncate(text, room);
    text = cut;
    cw = text::Width(text);
  }
  const int spare = std::max(0, width - cw) - pad.lw - pad.rw;
  const Spread fill = SpreadFill(placement, spare, pad.lw, pad.rw);

  const std::size_t start = out.size();
  int produced = 0;
  if (placement == Placement::kRight) {
    produced += AppendLeadingFill(out, pad.fill_l, pad.fill_lw, fill.before, width - cw - pad.rw);
    out.append(text).append(pad.right);
    produced += cw + pad.rw;
  } else if (placement == Placement::kCenter) {
    produced += AppendLeadingFill(out, pad.fill_l, pad.fill_lw, fill.before, spare);
    out.append(pad.left).append(text).append(pad.right);
    produced += pad.lw + cw + pad.rw;
    produced += AppendFill(out, pad.fill_r, pad.fill_rw, fill.after);
  } else {
    out.append(pad.left).append(text);
    produced += pad.lw + cw;
    produced += AppendFill(out, pad.fill_r, pad.fill_rw, fill.after);
  }

  if (LoneControl(text) || pad.lone_control) {
    produced = text::Width(std::string_view(out).substr(start));
  }
  if (produced > width) {
    const std::string whole = out.substr(start);
    out.resize(start);
    const std::string fitted = text::Truncate(whole, width);
    out.append(fitted);
    produced = text::Width(fitted);
  }
  AppendSpaces(out, width - produced);
}

// Appends `text` placed in a cell of `width` columns (see formatCell).
void AppendCell(std::string& out, std::string_view text, int width, const MeasuredPadding& pad,
                Placement placement) {
  if (width < 1) return;
  // A stray ESC would take the fill and border after the cell into an escape
  // sequence on the terminal, and a cut character at the cell's end could
  // join with the next cell's first bytes.
  std::string sealed;
  if (!text::IsSealed(text)) {
    sealed = text::SealText(text);
    text = sealed;
  }
  AppendMeasured(out, text, text::Width(text), width, pad, placement);
}

void AppendCell(std::string& out, std::string_view text, int width, const Padding& padding,
                std::string_view align) {
  if (width < 1) return;
  AppendCell(out, text, width, Measure(padding), PlacementOf(align));
}

// A cell's alignment: its own, else its section's; a merged cell without one
// in the footer, or after a "total" label, is right-aligned.
std::string_view CellAlign(const RowContext& row, const CellContext& cell, int col,
                           bool merge_start) {
  std::string_view align = cell.Align;
  if (align.empty() || align == kAlignNone) align = SectionAlign(row.Position);
  if (cell.Align == kAlignNone && merge_start) {
    const CellContext* left = col > 0 ? row.Current.Find(col - 1) : nullptr;
    if (row.Position == Position::kFooter || (left && ContainsTotal(left->Data))) {
      align = kAlignRight;
    }
  }
  return align;
}

// The columns a content line spans: up to the last one with a width.
int ColumnCount(const Widths& widths) {
  return widths.Empty() ? 0 : std::max(0, std::prev(widths.end())->first + 1);
}

// The frame every content line is written in: the left border, a separator
// between each two drawn cells, the right border and the line feed. Row,
// Header, Footer and a painter's line all write their cells through Put; the
// painter's fast case builds its fixed bytes from Opening, Between and Ending.
class LineFrame {
 public:
  LineFrame(const Rendition& config, const MeasuredGlyphs& glyphs) {
    const std::string_view separator = glyphs.Text(GlyphSlot::kColumn);
    if (config.Borders.Left.Enabled()) opening_ = separator;
    if (config.Borders.Right.Enabled()) ending_ = separator;
    if (config.Settings.Separators.BetweenColumns.Enabled()) {
      between_ = separator;
      between_width_ = glyphs.Width(GlyphSlot::kColumn);
    }
  }

  // The bytes before the first cell, between two cells and after the last.
  std::string_view Opening() const { return opening_; }
  std::string_view Between() const { return between_; }
  std::string_view Ending() const { return ending_; }
  // The display width between two drawn cells, as a merged cell covers it.
  int BetweenWidth() const { return between_width_; }

  void Open(std::string& line) {
    line.assign(opening_);
    drawn_ = false;
  }
  // Appends a cell `width` columns wide showing `text`, measured and sealed
  // unless `text_width` says it is plain, placed by `placement` between
  // `padding`; spaces only when `padding` is null (no cell).
  void Put(std::string& line, int width, const MeasuredPadding* padding, Placement placement,
           std::string_view text, text::MeasuredWidth text_width) {
    // A separator goes before a cell only once some cell has been drawn,
    // the same rule the horizontal lines follow for their junctions, so a
    // hidden column between two drawn ones does not shift the vertical lines.
    if (drawn_) line.append(between_);
    drawn_ = true;
    if (padding == nullptr) {
      AppendSpaces(line, width);
    } else if (text_width.Plain()) {
      AppendMeasured(line, text, text_width.Width(), width, *padding, placement);
    } else {
      AppendCell(line, text, width, *padding, placement);
    }
  }
  void Close(std::string& line) const {
    line.append(ending_);
    line.push_back('\n');
  }

 private:
  std::string_view opening_, between_, ending_;
  int between_width_ = 0;
  bool drawn_ = false;  // a cell of the line has been put
};

// One drawn cell of a content line, as LayOut finds it.
struct LaidCell {
  int column = 0;                     // the first column it covers
  int width = 0;                      // display columns: a merge's whole span
  const CellContext* cell = nullptr;  // null: spaces only
  Placement placement = Placement::kLeft;
  bool blank = false;  // a merge's continuation: the cell shows no text
};

// The one layout of a content line: calls `put` with each drawn cell, in
// order. A hidden column is skipped unless a horizontal merge starts there;
// a merge's later columns are skipped, its cell covers them.
template <typename Put>
void LayOut(const Formatting& ctx, const LineFrame& frame, Put&& put) {
  const RowContext& row = ctx.Row;
  const Widths& widths = row.Widths;
  const int n = ColumnCount(widths);
  for (int i = 0; i < n;) {
    const CellContext* cell = row.Current.Find(i);
    const MergeStateOption* horizontal = cell ? &cell->Merge.Horizontal : nullptr;
    const bool merge_start = horizontal && horizontal->Present && horizontal->Start;
    const bool merge_continues = horizontal && horizontal->Present && !horizontal->Start;
    const int width = widths.Get(i);
    if ((width <= 0 && !merge_start) || merge_continues) {
      ++i;
      continue;
    }
    LaidCell laid{.column = i, .width = width, .cell = cell};
    int span = 1;
    if (merge_start) {
      // A span below 1 would never advance; it covers its own column. A span
      // past the last column ends there, which also keeps i + span in range.
      span = std::clamp(horizontal->Span, 1, n - i);
      if (row.Position == Position::kRow) {
        laid.width = SpanWidth(ctx.NormalizedWidths, i, span, frame.BetweenWidth());
      }
    }
    laid.width = std::max(0, laid.width);
    if (cell != nullptr) {
      laid.placement = PlacementOf(CellAlign(row, *cell, i, merge_start));
      const MergeState& m = cell->Merge;
      laid.blank = (m.Vertical.Present && !m.Vertical.Start) ||
                   (m.Hierarchical.Present && !m.Hierarchical.Start);
    }
    put(laid);
    i += span;
  }
}

// A line of a Markdown table other than a content line: only the delimiter
// row, which stands right under the header (its separator, or the closing
// line of a table without rows).
bool DelimiterRow(const Formatting& ctx) {
  return ctx.Row.Position == Position::kHeader && ctx.Row.Location != Location::kFirst;
}

// Appends the delimiter row's run for a column `width` columns wide aligned
// by `align`: ":---" left, "---:" right, ":---:" center, hyphens alone
// unset. A column too narrow for its colons and one hyphen gets hyphens.
void AppendDelimiter(std::string& out, int width, std::string_view align) {
  const bool left = align == kAlignLeft || align == kAlignCenter;
  const bool right = align == kAlignRight || align == kAlignCenter;
  const int colons = (left ? 1 : 0) + (right ? 1 : 0);
  if (colons == 0 || width < colons + 1) {
    out.append(static_cast<std::size_t>(std::max(1, width)), '-');
    return;
  }
  if (left) out.push_back(':');
  out.append(static_cast<std::size_t>(width - colons), '-');
  if (right) out.push_back(':');
}

// Appends the delimiter row of a Markdown table: a run per drawn column, as
// wide as the column, framed by the borders and separators the content
// lines have. A column's alignment is the one of its cell below, in the
// first row. The characters are GitHub's, whatever the glyphs.
void AppendDelimiterRow(const Rendition& config, const Formatting& ctx, std::string& out) {
  const bool between = config.Settings.Separators.BetweenColumns.Enabled();
  if (config.Borders.Left.Enabled()) out.push_back('|');
  bool drawn = false;
  for (const auto& [col, width] : ctx.Row.Widths) {
    if (width <= 0) continue;
    if (drawn && between) out.push_back('|');
    drawn = true;
    const CellContext* below = ctx.Row.Next.Find(col);
    AppendDelimiter(out, width, below != nullptr ? std::string_view(below->Align) : "");
  }
  if (config.Borders.Right.Enabled()) out.push_back('|');
  out.push_back('\n');
}

using PaintWidths = std::span<const text::MeasuredWidth>;

}  // namespace

Rendition defaultBlueprint() {
  return Rendition{
      .Borders = {.Left = kOn, .Right = kOn, .Top = kOn, .Bottom = kOn, .Overwrite = false},
      .Symbols = NewSymbols(2),
      .Settings = {.Separators = {.ShowHeader = kOn,
                                  .ShowFooter = kOn,
                                  .BetweenRows = kOff,
                                  .BetweenColumns = kOn},
                   .Lines = {.ShowTop = kOn,
                             .ShowBottom = kOn,
                             .ShowHeaderLine = kOn,
                             .ShowFooterLine = kOn},
                   .CompactMode = kOff},
      .Streaming = true,
  };
}

Settings mergeSettings(const Settings& defaults, const Settings& given) {
  Settings s = defaults;
  s.Separators.ShowHeader = Over(s.Separators.ShowHeader, given.Separators.ShowHeader);
  s.Separators.ShowFooter = Over(s.Separators.ShowFooter, given.Separators.ShowFooter);
  s.Separators.BetweenRows = Over(s.Separators.BetweenRows, given.Separators.BetweenRows);
  s.Separators.BetweenColumns = Over(s.Separators.BetweenColumns, given.Separators.BetweenColumns);
  s.Lines.ShowTop = Over(s.Lines.ShowTop, given.Lines.ShowTop);
  s.Lines.ShowBottom = Over(s.Lines.ShowBottom, given.Lines.ShowBottom);
  s.Lines.ShowHeaderLine = Over(s.Lines.ShowHeaderLine, given.Lines.ShowHeaderLine);
  s.Lines.ShowFooterLine = Over(s.Lines.ShowFooterLine, given.Lines.ShowFooterLine);
  s.CompactMode = Over(s.CompactMode, given.CompactMode);
  return s;
}

std::string formatCell(std::string_view text, int width, const Padding& padding,
                       std::string_view align) {
  std::string out;
  AppendCell(out, text, width, padding, align);
  return out;
}

Blueprint::Blueprint(Rendition config) : config_(std::move(config)) {
  if (!config_.Symbols) config_.Symbols = NewSymbols(2);
  glyphs_ = MeasuredGlyphs::Measure(*config_.Symbols);
  markdown_ = config_.Symbols->Name() == Style(kMarkdownStyle).Name();
  logger_ = base::Logger().Named("blueprint");
}

base::Error Blueprint::Close() { return {}; }

Rendition Blueprint::Config() const { return config_; }

void Blueprint::Footer(std::span<const CellLine>, const Formatting& ctx) { renderLine(ctx); }
void Blueprint::Header(std::span<const CellLine>, const Formatting& ctx) { renderLine(ctx); }
void Blueprint::Row(const CellLine&, const Formatting& ctx) { renderLine(ctx); }

void Blueprint::Line(const Formatting& ctx) {
  line_.clear();
  if (markdown_) {
    if (DelimiterRow(ctx)) AppendDelimiterRow(config_, ctx, line_);
  } else {
    AppendLine(*config_.Symbols, glyphs_, config_, ctx, logger_, line_);
  }
  if (!line_.empty()) Emit();
}

void Blueprint::Logger(const base::Logger& logger) { logger_ = logger.Named("blueprint"); }

base::Error Blueprint::Start(base::Writer& w) {
  w_ = &w;
  return {};
}

void Blueprint::Emit() {
  if (w_ != nullptr) w_->Write(line_);
}

void Blueprint::renderLine(const Formatting& ctx) {
  if (logger_.Enabled()) {
    std::string msg = "content: ";
    msg += String(ctx.Row.Position);
    msg += " ";
    msg += String(ctx.Row.Location);
    logger_.Log(msg);
  }
  // Written as it is laid out: a line with merges is drawn once.
  LineFrame frame(config_, glyphs_);
  frame.Open(line_);
  LayOut(ctx, frame, [&](const LaidCell& laid) {
    if (laid.cell == nullptr || laid.width < 1) {
      frame.Put(line_, laid.width, nullptr, laid.placement, {}, {});
      return;
    }
    const MeasuredPadding padding = Measure(laid.cell->Padding);
    // Every text is measured as the cell draws it.
    frame.Put(line_, laid.width, &padding, laid.placement,
              laid.blank ? std::string_view() : laid.cell->Data, {});
  });
  frame.Close(line_);
  Emit();
}

// A painter's line laid out once, from `like`, by the layout Row follows:
// which columns are drawn, how wide, with which padding and placement; a
// line then only places its texts, through the frame or, in the common case,
// with the frame's and the paddings' bytes prepared.
class Blueprint::ContentPainter final : public LinePainter {
 public:
  ContentPainter(Blueprint& owner, const Formatting& like)
      : owner_(owner), frame_(owner.config_, owner.glyphs_) {
    LayOut(like, frame_, [this](const LaidCell& laid) {
      Column column;
      column.index = static_cast<std::size_t>(laid.column);
      column.width = laid.width;
      column.placement = laid.placement;
      if (laid.cell != nullptr) {
        column.padding = laid.cell->Padding;
        column.has_cell = true;
      }
      columns_.push_back(std::move(column));
    });
    std::string_view before = frame_.Opening();
    // The measured paddings view the columns' own copies, now in place.
    for (Column& column : columns_) {
      const MeasuredPadding& m = column.measured = Measure(column.padding);
      column.room = std::max(0, column.width - m.lw - m.rw);
      const auto single = [](std::string_view bytes, int width) {
        return bytes.empty() || (bytes.size() == 1 && width == 1);
      };
      // A column narrower than its paddings is cut back like an overflowing
      // text; only the general placement does that.
      column.single_byte_fills = !m.lone_control && single(m.left, m.lw) && single(m.right, m.rw) &&
                                 m.fill_l.size() == 1 && m.fill_r.size() == 1 &&
                                 column.width >= m.lw + m.rw;
      SetPieces(column, before);
      before = frame_.Between();
    }
    // A line without columns still has its left border.
    std::string after(columns_.empty() ? before : std::string_view());
    after.append(frame_.Ending());
    after.push_back('\n');
    end_ = Piece(after);
    for (const Column& column : columns_) {
      fixed_bytes_ += column.lead.size + column.mid.size + column.tail.size;
      if (!column.has_cell) {
        fixed_bytes_ += static_cast<std::size_t>(column.width);
        continue;
      }
      fitting_possible_ = fitting_possible_ && column.single_byte_fills;
      fits_.push_back({column.index, column.room, column.fills});
      cells_end_ = column.index + 1;
    }
    fixed_bytes_ += end_.size;
  }

  void Paint(std::span<const std::string_view> texts, PaintWidths widths) override {
    if (PaintFitting(texts, widths)) return;
    PaintCells(texts, widths);
    owner_.Emit();
  }

 private:
  // A few fixed bytes kept with room to spare behind them, so that they are
  // written with one 16-byte store into a line that has slack behind it.
  struct Piece {
    Piece() = default;
    explicit Piece(std::string_view text) : bytes(text), size(text.size()) {
      bytes.resize(size + kSlack);
    }
    char* Put(char* p) const {
      if (size <= kSlack) {
        std::memcpy(p, bytes.data(), kSlack);
      } else {
        std::memcpy(p, bytes.data(), size);
      }
      return p + size;
    }
    std::string bytes;
    std::size_t size = 0;
  };
  // How far a fitting line's stores may reach past its last byte.
  static constexpr std::size_t kSlack = 16;

  struct Column {
    std::size_t index = 0;
    int width = 0;
    bool has_cell = false;
    Padding padding{};
    MeasuredPadding measured{};
    Placement placement = Placement::kLeft;
    int room = 0;  // the text's room between the paddings
    // Every padding and fill is one byte wide one column, so a text that
    // fits needs no cutting and each column it leaves is one byte.
    bool single_byte_fills = false;
    // For a fitting line: the bytes before the fill that precedes the text
    // (the separator, and the left padding when the text goes left), those
    // between that fill and the text, and those after the text.
    Piece lead, mid, tail;
    std::uint64_t fill_l = 0, fill_r = 0;  // the fill bytes, eight of each
    int fills = 0;  // the fill bytes of an empty text: the width less the pieces' paddings
  };

  // The pieces of `column` for a fitting line, `before` its separator.
  static void SetPieces(Column& column, std::string_view before) {
    const MeasuredPadding& m = column.measured;
    std::string lead(before);
    std::string_view mid, tail;
    column.fills = column.width;
    if (column.has_cell && column.single_byte_fills) {
      if (column.placement == Placement::kLeft) lead.append(m.left);
      if (column.placement == Placement::kCenter) mid = m.left;
      if (column.placement != Placement::kLeft) tail = m.right;
      column.fills -= static_cast<int>(lead.size() - before.size() + mid.size() + tail.size());
      column.fill_l = 0x0101010101010101ull * static_cast<unsigned char>(m.fill_l.front());
      column.fill_r = 0x0101010101010101ull * static_cast<unsigned char>(m.fill_r.front());
    } else {
      column.fill_l = column.fill_r = 0x0101010101010101ull * ' ';
    }
    column.lead = Piece(lead);
    column.mid = Piece(mid);
    column.tail = Piece(tail);
  }

  // Writes `n` copies of the byte in `pattern` at `p`, sixteen at a time,
  // the last store reaching up to fifteen bytes past them; returns p + n.
  static char* Fill(char* p, std::uint64_t pattern, std::size_t n) {
    const std::uint64_t two[2] = {pattern, pattern};
    std::memcpy(p, two, 16);  // most fills: one store
    for (std::size_t k = 16; k < n; k += 16) std::memcpy(p + k, two, 16);
    return p + n;
  }

  // The common line: every text plain and fitting a column whose fills are
  // single bytes. Its size is known up front, so it is written in one go,
  // straight into the writer's buffer when it lends room; false, writing
  // nothing, for any other line.
  bool PaintFitting(std::span<const std::string_view> texts, PaintWidths widths) {
    if (!fitting_possible_ || texts.size() < cells_end_ || widths.size() < cells_end_) return false;
    std::size_t size = fixed_bytes_;
    for (const Fit& fit : fits_) {
      const text::MeasuredWidth width = widths[fit.index];
      if (!width.Plain() || width.Width() > fit.room) return false;
      size += static_cast<std::size_t>(fit.fills - width.Width()) + texts[fit.index].size();
    }
    base::Writer* writer = owner_.w_;
    char* const lent = writer != nullptr ? writer->Reserve(size + kSlack) : nullptr;
    std::string& line = owner_.line_;
    if (lent == nullptr) line.resize(size + kSlack);
    char* p = lent != nullptr ? lent : line.data();
    for (const Column& column : columns_) {
      p = column.lead.Put(p);
      if (!column.has_cell) {
        p = Fill(p, column.fill_l, static_cast<std::size_t>(column.width));
        continue;
      }
      p = PlaceFitting(p, texts[column.index], widths[column.index].WidthOfPlain(), column);
    }
    end_.Put(p);
    if (lent != nullptr) {
      writer->Commit(size);
    } else {
      line.resize(size);
      owner_.Emit();
    }
    return true;
  }

  // Writes at `p`, after the column's lead, the bytes AppendMeasured writes
  // for `text`, `cw` columns wide, that fits `column`; returns the end.
  static char* PlaceFitting(char* p, std::string_view text, int cw, const Column& column) {
    const MeasuredPadding& pad = column.measured;
    // The text fits, so every fill column is one fill byte.
    const Spread fill = SpreadFill(column.placement, column.room - cw, pad.lw, pad.rw);
    const auto before = static_cast<std::size_t>(fill.before);
    const auto after = static_cast<std::size_t>(fill.after);
    switch (column.placement) {
      case Placement::kLeft:
        p = base::CopyBytes(p, text.data(), text.size());
        return Fill(p, column.fill_r, after);
      case Placement::kRight:
        p = Fill(p, column.fill_l, before);
        p = base::CopyBytes(p, text.data(), text.size());
        return column.tail.Put(p);
      case Placement::kCenter:
        p = Fill(p, column.fill_l, before);
        p = column.mid.Put(p);
        p = base::CopyBytes(p, text.data(), text.size());
        p = column.tail.Put(p);
        return Fill(p, column.fill_r, after);
    }
    return p;
  }

  // Any line: cell after cell through the frame, each placed as Row would
  // place it.
  void PaintCells(std::span<const std::string_view> texts, PaintWidths widths) {
    std::string& line = owner_.line_;
    frame_.Open(line);
    for (const Column& column : columns_) {
      const std::size_t i = column.index;
      // A text without its width is measured.
      frame_.Put(line, column.width, column.has_cell ? &column.measured : nullptr, column.placement,
                 i < texts.size() ? texts[i] : std::string_view(),
                 i < texts.size() && i < widths.size() ? widths[i] : text::MeasuredWidth());
    }
    frame_.Close(line);
  }

  Blueprint& owner_;
  LineFrame frame_;
  std::vector<Column> columns_;
  // What a fitting line checks of each column with a cell, packed.
  struct Fit {
    std::size_t index = 0;
    int room = 0;
    int fills = 0;
  };
  std::vector<Fit> fits_;
  bool fitting_possible_ = true;  // every column with a cell has single-byte fills
  std::size_t cells_end_ = 0;     // one past the last column with a cell
  Piece end_;                     // the right border and the line feed
  // The bytes of a fitting line besides its cells' texts and fills: borders,
  // separators, paddings, the line feed and the columns without a cell.
  std::size_t fixed_bytes_ = 0;
};

std::unique_ptr<LinePainter> Blueprint::Painter(const Formatting& like) {
  if (logger_.Enabled()) return nullptr;
  for (const auto& [col, cell] : like.Row.Current) {
    const MergeState& m = cell.Merge;
    if (m.Horizontal.Present || m.Vertical.Present || m.Hierarchical.Present) return nullptr;
  }
  return std::make_unique<ContentPainter>(*this, like);
}

std::shared_ptr<Blueprint> NewBlueprint(std::span<const Rendition> renditions) {
  Rendition config = defaultBlueprint();
  if (!renditions.empty()) {
    const Rendition& given = renditions.front();
    config.Borders.Left = Over(config.Borders.Left, given.Borders.Left);
    config.Borders.Right = Over(config.Borders.Right, given.Borders.Right);
    config.Borders.Top = Over(config.Borders.Top, given.Borders.Top);
    config.Borders.Bottom = Over(config.Borders.Bottom, given.Borders.Bottom);
    if (given.Symbols) config.Symbols = given.Symbols;
    config.Settings = mergeSettings(config.Settings, given.Settings);
  }
  return std::make_shared<Blueprint>(std::move(config));
}

std::shared_ptr<Blueprint> NewBlueprint(const Rendition& rendition) {
  return NewBlueprint(std::span<const Rendition>(&rendition, 1));
}

}  // namespace moravel::table::renderer
