#include "moravel/renderer/junction.h"

#include <algorithm>
#include <string>
#include <utility>

#include "moravel/text/width.h"

namespace moravel::table::renderer {
namespace {

LineKind KindOf(const Formatting& ctx) {
  const Location loc = ctx.Row.Location;
  if ((ctx.Level == Level::kHeader && loc == Location::kFirst) ||
      (ctx.Level == Level::kBody && loc == Location::kFirst && ctx.Row.Previous.Empty())) {
    return LineKind::kTop;
  }
  if ((ctx.Level == Level::kFooter && loc == Location::kEnd) ||
      (ctx.Level == Level::kBody && loc == Location::kEnd && !ctx.HasFooter)) {
    return LineKind::kBottom;
  }
  if (ctx.Level == Level::kFooter &&
      (ctx.Row.Position == Position::kRow || ctx.Row.Position == Position::kHeader)) {
    return LineKind::kFooterSeparator;
  }
  return LineKind::kMiddle;
}

const MergeState kNoMerge{};

// getMergeState without the copy.
const MergeState& MergeOf(const CellMap& cells, int i) {
  const CellContext* cell = i < 0 ? nullptr : cells.Find(i);
  return cell ? cell->Merge : kNoMerge;
}

// A horizontal merge that goes on past this cell.
bool SpansOn(const MergeState& m) { return m.Horizontal.Present && !m.Horizontal.End; }

std::string_view KindName(LineKind kind) {
  switch (kind) {
    case LineKind::kTop: return "top";
    case LineKind::kBottom: return "bottom";
    case LineKind::kFooterSeparator: return "footer separator";
    case LineKind::kMiddle: break;
  }
  return "middle";
}

bool AnyMerge(const CellMap& cells) {
  for (const auto& [col, cell] : cells) {
    const MergeState& m = cell.Merge;
    if (m.Vertical.Present || m.Horizontal.Present || m.Hierarchical.Present) return true;
  }
  return false;
}

void AppendSpaces(std::string& out, int n) {
  if (n > 0) out.append(static_cast<std::size_t>(n), ' ');
}

// Appends `room` columns along a column: whole `segment` glyphs, then a cut
// one or spaces for what they leave; spaces alone for kNone.
void AppendSegment(std::string& out, const MeasuredGlyphs& glyphs, GlyphSlot segment, int room) {
  if (room <= 0) return;
  const std::string_view seg = glyphs.Text(segment);
  if (seg.empty()) {
    AppendSpaces(out, room);
    return;
  }
  const int seg_width = glyphs.Width(segment);
  const int step = seg_width > 0 ? seg_width : 1;
  if (step > room) {
    // Even one segment is too wide: cut it and fill what the cut leaves.
    const std::string cut = text::Truncate(seg, room);
    out.append(cut);
    AppendSpaces(out, room - text::Width(cut));
    return;
  }
  const int repeats = step == 1 ? room : room / step;
  if (segment == GlyphSlot::kRow) {
    for (int left = repeats; left > 0; left -= MeasuredGlyphs::kRunLength) {
      const int n = left < MeasuredGlyphs::kRunLength ? left : MeasuredGlyphs::kRunLength;
      out.append(glyphs.row_run.data(), static_cast<std::size_t>(n) * seg.size());
    }
  } else {
    for (int k = 0; k < repeats; ++k) out.append(seg);
  }
  // A zero-width segment fills nothing; spaces make up the room.
  AppendSpaces(out, room - repeats * seg_width);
}

// The columns each end glyph of a line gives up.
struct EndCuts {
  int left = 0;
  int right = 0;
};

// `left_extra` and `right_extra` are the columns by which the end glyphs are
// wider than the vertical line (0 for an end not drawn). Each takes them from
// the column beside it, `first_width` and `last_width` wide, the same column
// when `shared`; what a column cannot give, its end glyph gives up, the two
// ends of a shared column evenly, the left one taking the odd column.
EndCuts CutEnds(int left_extra, int right_extra, int first_width, int last_width, bool shared) {
  if (!shared) {
    return {std::max(0, left_extra - first_width), std::max(0, right_extra - last_width)};
  }
  const int owed = left_extra + right_extra - first_width;
  if (owed <= 0) return {};
  const int left_max = std::max(0, left_extra);
  const int right_max = std::max(0, right_extra);
  EndCuts cuts;
  cuts.left = std::min(left_max, owed - owed / 2);
  cuts.right = std::min(right_max, owed - cuts.left);
  cuts.left = std::min(left_max, owed - cuts.right);
  return cuts;
}

// The start of an end glyph at most `width` columns wide.
std::string KeepHead(std::string_view glyph, int width) { return text::Truncate(glyph, width); }

// The end of an end glyph at most `width` columns wide, beginning at a
// character that takes room, so a mark or selector is never left leading.
std::string KeepTail(std::string_view glyph, int width) {
  for (std::size_t i = 1; i < glyph.size(); ++i) {
    if ((static_cast<unsigned char>(glyph[i]) & 0xC0) == 0x80) continue;  // inside a character
    const std::string_view tail = glyph.substr(i);
    if (text::Width(tail) > width) continue;
    std::size_t end = i + 1;
    while (end < glyph.size() && (static_cast<unsigned char>(glyph[end]) & 0xC0) == 0x80) ++end;
    if (text::Width(glyph.substr(i, end - i)) > 0) return std::string(tail);
  }
  return {};
}

}  // namespace

std::string Tint::Apply(std::string_view glyph) const {
  if (Empty() || glyph.empty()) return std::string(glyph);
  std::string out = "\x1b[";
  out += FG;
  if (!FG.empty() && !BG.empty()) out += ';';
  out += BG;
  out += 'm';
  out += glyph;
  out += "\x1b[0m";
  return out;
}

std::string_view GlyphText(const Symbols& symbols, GlyphSlot slot) {
  switch (slot) {
    case GlyphSlot::kNone: return {};
    case GlyphSlot::kTopLeft: return symbols.TopLeft();
    case GlyphSlot::kTopMid: return symbols.TopMid();
    case GlyphSlot::kTopRight: return symbols.TopRight();
    case GlyphSlot::kMidLeft: return symbols.MidLeft();
    case GlyphSlot::kCenter: return symbols.Center();
    case GlyphSlot::kMidRight: return symbols.MidRight();
    case GlyphSlot::kBottomLeft: return symbols.BottomLeft();
    case GlyphSlot::kBottomMid: return symbols.BottomMid();
    case GlyphSlot::kBottomRight: return symbols.BottomRight();
    case GlyphSlot::kRow: return symbols.Row();
    case GlyphSlot::kColumn: return symbols.Column();
  }
  return {};
}

MeasuredGlyphs MeasuredGlyphs::Measure(const Symbols& symbols) {
  MeasuredGlyphs m;
  for (std::size_t i = 0; i < m.text.size(); ++i) {
    m.text[i] = GlyphText(symbols, static_cast<GlyphSlot>(i));
    m.width[i] = text::Width(m.text[i]);
  }
  for (int k = 0; k < kRunLength; ++k) m.row_run.append(m.Text(GlyphSlot::kRow));
  return m;
}

MergeState getMergeState(const CellMap& cells, int i) { return MergeOf(cells, i); }

Junction::Junction(const Symbols& symbols, const Formatting& ctx, int column, Tint horizontal,
                   Tint vertical, base::Logger logger)
    : symbols_(symbols),
      ctx_(ctx),
      column_(column),
      horizontal_(std::move(horizontal)),
      vertical_(std::move(vertical)),
      logger_(std::move(logger)),
      kind_(KindOf(ctx)) {}

Junction NewJunction(const Symbols& symbols, const Formatting& ctx, int column, Tint horizontal,
                     Tint vertical, base::Logger logger) {
  return Junction(symbols, ctx, column, std::move(horizontal), std::move(vertical),
                  std::move(logger));
}

bool Junction::PassedThrough(int i) const {
  const MergeState& above = MergeOf(ctx_.Row.Current, i);
  const MergeState& below = MergeOf(ctx_.Row.Next, i);
  return (above.Vertical.Present && below.Vertical.Present && !above.Vertical.End &&
          !below.Vertical.Start) ||
         (above.Hierarchical.Present && below.Hierarchical.Present && !above.Hierarchical.End &&
          !below.Hierarchical.Start);
}

GlyphSlot Junction::LeftSlot() const {
  if (kind_ == LineKind::kTop) return GlyphSlot::kTopLeft;
  if (kind_ == LineKind::kBottom) return GlyphSlot::kBottomLeft;
  if (PassedThrough(0)) return GlyphSlot::kColumn;
  return GlyphSlot::kMidLeft;
}

GlyphSlot Junction::RightSlot(int last_column) const {
  if (last_column < 0) {
    if (ctx_.Level == Level::kHeader) return GlyphSlot::kTopRight;
    if (ctx_.Level == Level::kFooter) return GlyphSlot::kBottomRight;
    if (ctx_.Row.Location == Location::kFirst) return GlyphSlot::kTopRight;
    if (ctx_.Row.Location == Location::kEnd) return GlyphSlot::kBottomRight;
    return GlyphSlot::kMidRight;
  }
  if (kind_ == LineKind::kTop) return GlyphSlot::kTopRight;
  if (kind_ == LineKind::kBottom) return GlyphSlot::kBottomRight;
  if (PassedThrough(last_column)) return GlyphSlot::kColumn;
  return GlyphSlot::kMidRight;
}

GlyphSlot Junction::SegmentSlot() const {
  return PassedThrough(column_) ? GlyphSlot::kNone : GlyphSlot::kRow;
}

GlyphSlot Junction::JunctionSlot(int left, int right) const {
  const MergeState& above_l = MergeOf(ctx_.Row.Current, left);
  const MergeState& below_l = MergeOf(ctx_.Row.Next, left);
  const bool span_above = SpansOn(above_l);
  const bool span_below = SpansOn(below_l);

  if (kind_ == LineKind::kTop) return span_below ? GlyphSlot::kRow : GlyphSlot::kTopMid;

  const bool pass_l = PassedThrough(left);
  const bool pass_r = PassedThrough(right);
  if (pass_l && pass_r) return GlyphSlot::kColumn;
  if (pass_l) return GlyphSlot::kMidLeft;
  if (pass_r) return GlyphSlot::kMidRight;

  switch (kind_) {
    case LineKind::kBottom: return span_above ? GlyphSlot::kRow : GlyphSlot::kBottomMid;
    case LineKind::kMiddle:
      if (span_above && span_below) return GlyphSlot::kRow;
      if (span_above) return GlyphSlot::kTopMid;
      if (span_below) return GlyphSlot::kBottomMid;
      return GlyphSlot::kCenter;
    case LineKind::kFooterSeparator: {
      const MergeState& above_r = MergeOf(ctx_.Row.Current, right);
      if (above_l.Horizontal.Present && !above_l.Horizontal.End && above_r.Horizontal.Present) {
        return GlyphSlot::kBottomMid;
      }
      if (above_l.Horizontal.Present && above_l.Horizontal.End && !above_r.Horizontal.Present) {
        return GlyphSlot::kCenter;
      }
      if (span_below) return GlyphSlot::kBottomMid;
      if (span_above) return GlyphSlot::kTopMid;
      return GlyphSlot::kCenter;
    }
    case LineKind::kTop: break;
  }
  return GlyphSlot::kTopMid;
}

std::string Junction::Paint(GlyphSlot slot) const {
  // The vertical line only ever appears where a merge passes through.
  const Tint& tint = slot == GlyphSlot::kColumn ? vertical_ : horizontal_;
  return tint.Apply(GlyphText(symbols_, slot));
}

std::string Junction::RenderLeft() const { return Paint(LeftSlot()); }
std::string Junction::RenderRight(int last_column) const { return Paint(RightSlot(last_column)); }
std::string Junction::GetSegment() const { return Paint(SegmentSlot()); }
std::string Junction::RenderJunction(int left, int right) const {
  return Paint(JunctionSlot(left, right));
}

void AppendLine(const Symbols& symbols, const MeasuredGlyphs& glyphs, const Rendition& config,
                const Formatting& ctx, const base::Logger& logger, std::string& out) {
  // The Blueprint's junctions carry no tint, so the measured texts are drawn
  // as they are and no glyph is measured here.
  Junction junction(symbols, ctx, 0, Tint{}, Tint{}, logger.Enabled() ? logger : base::Logger{});
  const bool left_on = config.Borders.Left.Enabled();
  const bool right_on = config.Borders.Right.Enabled();
  const bool between = config.Settings.Separators.BetweenColumns.Enabled();
  const Widths& widths = ctx.Row.Widths;

  if (logger.Enabled()) {
    std::string msg = "line: ";
    msg += KindName(junction.Kind());
    msg += ", ";
    msg += std::to_string(widths.Len());
    msg += " columns";
    logger.Log(msg);
  }

  int first = -1;
  int last = -1;
  for (const auto& [col, width] : widths) {
    if (width <= 0) continue;
    if (first < 0) first = col;
    last = col;
  }

  const int column_width = glyphs.Width(GlyphSlot::kColumn);
  const GlyphSlot left_slot = junction.LeftSlot();
  const GlyphSlot right_slot = junction.RightSlot(last);
  std::string_view left = left_on ? glyphs.Text(left_slot) : std::string_view{};
  std::string_view right = right_on ? glyphs.Text(right_slot) : std::string_view{};
  // No column takes room: only the ends, and nothing at all without them.
  // A line whose columns all have width 0 is drawn like one without columns,
  // so that its right end lines up with the content lines'.
  if (first < 0 && left.empty() && right.empty()) return;

  // An end glyph wider than the vertical line takes its extra columns from
  // the segment beside it; a column too narrow to give them all (or no
  // column) leaves the rest to be cut from the glyph's inner side.
  const int first_width = first < 0 ? 0 : widths.Get(first);
  const int last_width = first < 0 ? 0 : widths.Get(last);
  const EndCuts cuts = CutEnds(left_on ? glyphs.Width(left_slot) - column_width : 0,
                               right_on ? glyphs.Width(right_slot) - column_width : 0, first_width,
                               last_width, first == last);
  std::string left_cut, right_cut;
  if (cuts.left > 0) left = left_cut = KeepHead(left, glyphs.Width(left_slot) - cuts.left);
  if (cuts.right > 0) right = right_cut = KeepTail(right, glyphs.Width(right_slot) - cuts.right);
  const int left_room =
      left_on ? column_width - (cuts.left > 0 ? text::Width(left) : glyphs.Width(left_slot)) : 0;
  const int right_room =
      right_on ? column_width - (cuts.right > 0 ? text::Width(right) : glyphs.Width(right_slot))
               : 0;

  out.append(left);
  if (first < 0) {
    AppendSegment(out, glyphs, GlyphSlot::kRow, left_room + right_room);
    out.append(right).push_back('\n');
    return;
  }

  // A junction always takes the width of the vertical line: a glyph of
  // another width gives way to the crossing, or failing that to the line.
  auto fitting = [&](GlyphSlot slot) {
    if (glyphs.Width(slot) == column_width) return slot;
    if (glyphs.Width(GlyphSlot::kCenter) == column_width) return GlyphSlot::kCenter;
    return GlyphSlot::kColumn;
  };
  // Without merge flags above or below, every column takes the plain segment
  // and every junction the same glyph; decide them once.
  const bool merged = AnyMerge(ctx.Row.Current) || AnyMerge(ctx.Row.Next);
  const GlyphSlot plain_junction = fitting(junction.JunctionSlot(first, last));

  int previous = -1;
  for (const auto& [col, width] : widths) {
    if (width <= 0) continue;
    if (previous >= 0 && between) {
      out.append(
          glyphs.Text(merged ? fitting(junction.JunctionSlot(previous, col)) : plain_junction));
    }
    previous = col;

    junction.SetColumn(col);
    int room = width;
    if (col == first) room += left_room;
    if (col == last) room += right_room;
    AppendSegment(out, glyphs, merged ? junction.SegmentSlot() : GlyphSlot::kRow, room);
  }

  out.append(right);
  out.push_back('\n');
}

}  // namespace moravel::table::renderer
