#include "moravel/internal/prepare.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/internal/fit.h"
#include "moravel/internal/limits.h"
#include "moravel/pad.h"
#include "moravel/text/colour.h"
#include "moravel/text/inert.h"
#include "moravel/text/number.h"
#include "moravel/text/tab_width.h"
#include "moravel/text/width.h"
#include "moravel/text/wrap.h"
#include "moravel/title.h"

namespace moravel::table::internal {
namespace {

std::string ExpandTabs(std::string_view text) {
  const std::string spaces(static_cast<std::size_t>(text::TabWidth()), ' ');
  std::string out;
  out.reserve(text.size() + spaces.size());
  for (char c : text) {
    if (c == '\t') {
      out += spaces;
    } else {
      out += c;
    }
  }
  return out;
}

// Title of the camel-case words joined with single spaces: the title rules
// see the joined text, so a "." between two words stays.
std::string AutoFormat(std::string_view text) {
  std::string joined;
  for (const std::string& word : SplitCamelCase(text)) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return Title(joined);
}

// Writes `lines` as the texts of column `col` of the last row of `out`,
// adding lines of `n` empty texts as needed.
void PlaceColumn(std::span<const std::string_view> lines, int col, int n, RowLines& out) {
  for (std::size_t m = out.LastRowLines(); m < lines.size(); ++m) {
    out.AddLine(static_cast<std::size_t>(n));
  }
  for (std::size_t m = 0; m < lines.size(); ++m) {
    out.MutableLine(m)[static_cast<std::size_t>(col)] = lines[m];
  }
}

// Fits each line of `lines` wider than `room` to it by `fit`'s rules, in
// place.
void RefitWider(std::vector<std::string_view>& lines, int room, WrapMode mode, Fit fit,
                bool trim_all, std::string_view break_after, text::TextArena& arena) {
  bool wider = false;
  for (std::string_view line : lines) wider |= text::Width(line) > room;
  if (!wider) return;
  std::vector<std::string_view> fitted;
  for (std::string_view line : lines) {
    if (text::Width(line) > room) {
      FitLine(line, room, mode, fit, trim_all, arena, fitted, break_after);
    } else {
      fitted.push_back(line);
    }
  }
  lines = std::move(fitted);
}

}  // namespace

std::string_view PadDecimal(std::string_view text, int tail, text::TextArena& arena) {
  if (!text::IsNumber(text)) return text;
  const int missing = tail - text::DecimalTail(text);
  if (missing <= 0) return text;
  std::string padded(text);
  padded.append(static_cast<std::size_t>(missing), ' ');
  return arena.Store(padded);
}

void FindDecimalTails(std::span<const std::string_view> cells, const Settings& settings,
                      SectionSettings& section) {
  if (!section.any_decimal) return;
  const std::size_t n = std::min(cells.size(), section.decimal.size());
  for (std::size_t col = 0; col < n; ++col) {
    if (!section.decimal[col]) continue;
    const std::string_view text = settings.Trim(cells[col]);
    if (text::IsNumber(text)) {
      section.decimal_tails[col] = std::max(section.decimal_tails[col], text::DecimalTail(text));
    }
  }
}

VisualLines prepareContent(std::span<const std::string_view> cells, const CellConfig& section,
                           const Config& table, text::TextArena& arena, std::span<const int> room,
                           Fit room_fit) {
  RowLines rows;
  prepareContent(cells, section, table, arena, rows, room, room_fit);
  const RowLines::Row row = rows.front();
  VisualLines lines;
  lines.reserve(row.size());
  for (std::size_t k = 0; k < row.size(); ++k) lines.emplace_back(row[k].begin(), row[k].end());
  return lines;
}

void prepareContent(std::span<const std::string_view> cells, const CellConfig& section,
                    const Config& table, text::TextArena& arena, RowLines& out,
                    std::span<const int> room, Fit room_fit) {
  const SectionSettings resolved = ResolveSection(section, table, static_cast<int>(cells.size()));
  prepareContent(cells, resolved, ResolveBehavior(table.Behavior), arena, out, room, room_fit);
}

void prepareContent(std::span<const std::string_view> cells, const SectionSettings& section,
                    const Settings& settings, text::TextArena& arena, RowLines& out,
                    std::span<const int> room, Fit room_fit) {
  const int n = static_cast<int>(cells.size());
  const bool trim_all = settings.TrimAll();

  out.AddRow();
  std::vector<std::string_view> produced;
  for (int i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const WrapMode mode = section.Wrap(at);
    const std::string_view break_after = section.BreakAfter(at);
    std::string_view content = settings.Trim(cells[at]);
    // Controls are shown, never acted on; CR LF breaks the line.
    if (!text::IsInert(content)) content = arena.Store(text::Inert(content));
    bool has_tab = false;
    bool has_newline = false;
    for (char c : content) {
      has_tab |= c == '\t';
      has_newline |= c == '\n';
    }
    if (has_tab) content = arena.Store(ExpandTabs(content));
    if (section.auto_format) {
      content = arena.Store(AutoFormat(content));
      has_newline = content.find('\n') != std::string_view::npos;
    }
    // A number of a column aligned on the decimal point is padded to the
    // column's widest decimal part, so that right-aligned the points line up.
    if (const int tail = section.DecimalTail(at); tail >= 0 && !has_newline) {
      content = PadDecimal(content, tail, arena);
    }

    // Most tables set no limit at all.
    int limit = section.Limit(i, n);
    // The content limit or the column's room fits the cell, each by its own
    // rules (fit.h).
    Fit fit = Fit::kLimit;
    const bool drop_empty = DropsEmptyLines(mode, limit);
    const int cell_room = at < room.size() ? room[at] : 0;
    if (RoomFits(mode, cell_room, limit)) {
      limit = cell_room;
      fit = room_fit;
    }

    // The common case, one line and no limit, keeps the text as it is (a
    // colour left open closed at its end).
    if (limit <= 0 && !has_newline) {
      if (out.LastRowLines() == 0) out.AddLine(static_cast<std::size_t>(n));
      text::ConfineColours(std::span<std::string_view>(&content, 1), arena);
      out.MutableLine(0)[at] = content;
      continue;
    }
    produced.clear();
    for (std::size_t start = 0;;) {
      const std::size_t nl = content.find('\n', start);
      const std::string_view line =
          content.substr(start, nl == std::string_view::npos ? nl : nl - start);
      if (!(drop_empty && fit != Fit::kLimit && text::Width(line) == 0)) {
        FitLine(line, limit, mode, fit, trim_all, arena, produced, break_after);
      }
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
    // A limit's rules may leave a line wider than the limit (a long word
    // under WrapNormal, anything under WrapNone); the room still holds.
    if (fit == Fit::kLimit && cell_room > 0)
      RefitWider(produced, cell_room, mode, room_fit, trim_all, break_after, arena);
    // A colour stays in its cell: closed at each line's end, reopened on the
    // next.
    text::ConfineColours(produced, arena);
    PlaceColumn(produced, i, n, out);
  }
  out.MeasureLastRow();
}

VisualLines refitLines(const VisualLines& lines, const SectionSettings& section,
                       const Settings& settings, std::span<const int> room, text::TextArena& arena,
                       Fit fit) {
  std::size_t n = 0;
  for (const CellLine& line : lines) n = std::max(n, line.size());
  const bool trim_all = settings.TrimAll();
  RowLines out;
  out.AddRow();
  std::vector<std::string_view> column;
  std::vector<std::string_view> produced;
  for (std::size_t i = 0; i < n; ++i) {
    column.clear();
    bool too_wide = false;
    for (const CellLine& line : lines) {
      column.push_back(i < line.size() ? line[i] : std::string_view());
      too_wide |= i < room.size() && room[i] > 0 && text::Width(column.back()) > room[i];
    }
    produced.clear();
    if (!too_wide) {
      produced = column;
    } else {
      // The empty texts that only filled the rectangle are dropped first.
      while (!column.empty() && column.back().empty()) column.pop_back();
      for (std::string_view line : column) {
        FitLine(line, room[i], section.Wrap(i), fit, trim_all, arena, produced,
                section.BreakAfter(i));
      }
      text::ConfineColours(produced, arena);
    }
    PlaceColumn(produced, static_cast<int>(i), static_cast<int>(n), out);
  }
  VisualLines result;
  const RowLines::Row row = out.front();
  for (std::size_t k = 0; k < row.size(); ++k) result.emplace_back(row[k].begin(), row[k].end());
  return result;
}

MergeResult prepareWithMerges(VisualLines lines, const CellConfig& /*config*/, Position position,
                              int num_cols) {
  // The section's settings play no part in making the lines rectangular.
  return prepareWithMerges(std::move(lines), SectionSettings{}, position, num_cols);
}

MergeResult prepareWithMerges(VisualLines lines, const SectionSettings& /*section*/,
                              Position /*position*/, int table_cols) {
  // The lines pass through, made rectangular so that every line has the
  // section's column count; merges are found elsewhere (merge.h).
  MergeResult result;
  if (lines.empty()) {
    result.lines = std::move(lines);
    return result;
  }
  std::size_t num_cols = lines.front().size();
  if (num_cols == 0) {
    for (const CellLine& line : lines) num_cols = std::max(num_cols, line.size());
  }
  if (num_cols == 0) num_cols = static_cast<std::size_t>(std::max(0, table_cols));
  if (num_cols > 0) {
    for (CellLine& line : lines) {
      if (line.size() < num_cols) line.resize(num_cols);
    }
  }
  result.lines = std::move(lines);
  return result;
}

}  // namespace moravel::table::internal
