// Fitting: how one line of cell text is made to fit a width, by its
// section's wrap mode. Every wrap-mode rule and both markers live here.
//
// Internal to the table engine: do not include from a public header.
//
// A width means one of three things to a line (Fit):
//   kLimit   a content limit (ColMaxWidths, MaxWidth, Widths read as a
//            per-cell limit): the preparation rules as they always were. A
//            word wider than the limit widens the line under WrapNormal, a
//            cut line keeps its ellipsis inside the limit less the
//            ellipsis's width, a broken piece may be one character and its
//            marker. The layout then gives the column the room it needs.
//   kRoom    a column's final room in a batch render, once the widths are
//            final: a line that fits stays as it is, and no line comes out
//            wider than the room. WrapNormal wraps
//            at white space and breaks a word wider than the room at
//            grapheme boundaries (between CJK ideographs too); WrapBreak
//            breaks with "↩", and in a room of one column drops the marker
//            rather than the character; WrapTruncate keeps as many columns
//            of text as fit before "…" (a room of 4 shows "abc…"); WrapNone
//            keeps the line whole (the layout made room for it).
//   kStream  a stream's fixed room: as kRoom, but WrapNone, which a stream
//            cannot widen for, cuts with a visible "…"; and a grapheme wider
//            than the whole room (a wide character in a room of one column)
//            is shown as "…".
// Numbers (text/number.h) are atoms: WrapNormal never breaks a line that is
// a number (its spaces at either end aside). A batch render gives its column
// the number's whole width (NarrowestRoom); a stream that has no such room
// cuts it with a visible "…". WrapBreak and WrapTruncate keep their markers.
// Nothing but truncation ever removes a character.
#ifndef MORAVEL_TABLE_INTERNAL_FIT_H_
#define MORAVEL_TABLE_INTERNAL_FIT_H_

#include <string_view>
#include <vector>

#include "moravel/config.h"
#include "moravel/text/text_arena.h"

namespace moravel::table::internal {

// The markers, measured by display width where used.
inline constexpr std::string_view kEllipsis = "…";
inline constexpr std::string_view kBreakMarker = "↩";

// CellFormatting::AutoWrap as a value; any other integer reads as kNone.
enum class WrapMode { kNone, kNormal, kTruncate, kBreak };
WrapMode WrapModeOf(int auto_wrap);

enum class Fit { kLimit, kRoom, kStream };

// Appends to `out` the lines `line` (no line feed) becomes when fitted to
// `width` columns by `mode` as `fit` reads the width; `width` 0 or less is
// no width (the line as it is). `trim_all` is true when Behavior trims both
// spaces and tabs: WrapNormal then drops the line's edge white space, else
// keeps it on every line. `break_after` lists the characters a word wider
// than a room breaks after first (text::WrapRule). Texts made here are
// stored in `arena`.
// Note: under WrapBreak a line of width 0 gives no line at all.
void FitLine(std::string_view line, int width, WrapMode mode, Fit fit, bool trim_all,
             text::TextArena& arena, std::vector<std::string_view>& out,
             std::string_view break_after = {});

// Whether `line` is a number once the spaces at its ends are left out.
bool IsNumberLine(std::string_view line);

// Whether `mode` gives a long text more lines (WrapNormal, WrapBreak)
// rather than cutting it or keeping it whole. A header that does not wrap
// keeps its width as long as a width budget allows.
inline bool Wraps(WrapMode mode) { return mode == WrapMode::kNormal || mode == WrapMode::kBreak; }

// Whether a cell fitted by `mode` to a content limit drops its empty lines
// (WrapBreak does, whichever of limit and room then fits the cell).
inline bool DropsEmptyLines(WrapMode mode, int limit) {
  return mode == WrapMode::kBreak && limit > 0;
}

// Whether a column's room fits a cell rather than its content limit: the
// tighter of the two fits, and where they are equal the room, which never
// overflows, but for WrapTruncate, which keeps the limit's cut. 0 or less
// is none.
inline bool RoomFits(WrapMode mode, int room, int limit) {
  return room > 0 && (limit <= 0 || room < limit || (room == limit && mode != WrapMode::kTruncate));
}

// The narrowest room, padding not included, in which a batch render shows
// `line` by `mode` once fitted as kRoom: the whole line under WrapNone (never
// cut) and for a number under WrapNormal (never broken); under WrapNormal in
// a column with break points (`break_after`) its widest piece between white
// space and break points, as such a column breaks words only there; else
// its widest grapheme (one column for ASCII, two for a wide character).
int NarrowestRoom(std::string_view line, WrapMode mode, std::string_view break_after = {});

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_FIT_H_
