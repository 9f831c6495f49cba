// Preparation: the cell texts of one header, row or footer become visual
// lines, trimmed, tab-expanded, optionally title-formatted, split at line
// feeds and fitted to each column's content limit.
//
// Internal to the table engine: do not include from a public header.
//
// A prepared text that preparation left unchanged views the input; only a
// text it changed (tabs expanded, formatted, wrapped, cut) is stored, in the
// caller's arena.
//
// Once the widths are known, `room` fits the cells to their columns (see
// fit.h): a batch render prepares a row again when a width budget or a fixed
// width left its column narrower than the row's text, and a stream prepares
// every row with its fixed widths' room.
#ifndef MORAVEL_TABLE_INTERNAL_PREPARE_H_
#define MORAVEL_TABLE_INTERNAL_PREPARE_H_

#include <span>
#include <string_view>
#include <vector>

#include "moravel/config.h"
#include "moravel/internal/fit.h"
#include "moravel/internal/limits.h"
#include "moravel/internal/render_context.h"
#include "moravel/internal/settings.h"
#include "moravel/internal/trim.h"
#include "moravel/text/text_arena.h"

namespace moravel::table::internal {

// Appends to `out` one row: the visual lines of `cells` under the section
// settings `section` and the table settings `table`. Every line gets one
// text per cell, "" where a cell has fewer lines than the row; a row of no
// cells gets no line. `room`, when given, is each column's room for text
// (entries of 0 or less, and columns past its end, set none): a cell is
// fitted by the tighter of its content limit, under the limit's rules, and
// its room, under `room_fit`'s (fit.h). Where the two are equal (a fixed
// width is both) the room's rules apply, but a truncated cell keeps the
// limit's cut.
// Note: the lines view `cells` and `arena`; both must outlive `out`.
void prepareContent(std::span<const std::string_view> cells, const CellConfig& section,
                    const Config& table, text::TextArena& arena, RowLines& out,
                    std::span<const int> room = {}, Fit room_fit = Fit::kRoom);

// The same, with the settings resolved (settings.h): the plan's and the
// stream's way, which resolves them once rather than per row.
void prepareContent(std::span<const std::string_view> cells, const SectionSettings& section,
                    const Settings& settings, text::TextArena& arena, RowLines& out,
                    std::span<const int> room = {}, Fit room_fit = Fit::kRoom);

// The same, as a list of lines.
VisualLines prepareContent(std::span<const std::string_view> cells, const CellConfig& section,
                           const Config& table, text::TextArena& arena,
                           std::span<const int> room = {}, Fit room_fit = Fit::kRoom);

// Returns `text` padded on the right to a decimal part of `tail` columns
// when it is a number (text/number.h) with a narrower one; else `text`. A
// padded copy is stored in `arena`.
std::string_view PadDecimal(std::string_view text, int tail, text::TextArena& arena);

// Raises `section.decimal_tails` to the decimal parts of the numbers among
// `cells` (one row, untrimmed) in the columns aligned on the decimal point:
// what the plan does with every row it has before any is prepared.
void FindDecimalTails(std::span<const std::string_view> cells, const Settings& settings,
                      SectionSettings& section);

// Returns `lines`, already prepared, with each column's texts fitted again
// to `room` by the section's wrap mode as `fit` reads it (fit.h) wherever
// one is wider than the room; columns that fit are kept line for line. Used
// for the header and footer, which are prepared when they are stored, once
// the widths are final.
VisualLines refitLines(const VisualLines& lines, const SectionSettings& section,
                       const Settings& settings, std::span<const int> room, text::TextArena& arena,
                       Fit fit = Fit::kRoom);

// Makes `lines` rectangular: every line gets at least the first line's cell
// count (or the widest line's, or `num_cols`), extended with "". The merges
// themselves are found before the layout, by a MergeScanner (merge.h), so
// `merges` and `horizontal` stay empty here.
struct MergeResult {
  VisualLines lines;
  MergeMap merges;
  Mapper<int, bool> horizontal;
};
MergeResult prepareWithMerges(VisualLines lines, const SectionSettings& section, Position position,
                              int num_cols);

// The same, for the section `config` as it is configured.
MergeResult prepareWithMerges(VisualLines lines, const CellConfig& config, Position position,
                              int num_cols);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_PREPARE_H_
