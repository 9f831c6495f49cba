// Budget: how narrow a fixed or budgeted column may get, and how the columns
// of a table share a width budget (Widths.Global).
//
// Internal to the table engine: do not include from a public header.
//
// Part of the layout stage (layout.h), which measures the natural widths and
// asks here for the floors and for the widths under the budget. Every width
// here is a display width and includes the cell's left and right padding.
#ifndef MORAVEL_TABLE_INTERNAL_BUDGET_H_
#define MORAVEL_TABLE_INTERNAL_BUDGET_H_

#include <cstddef>
#include <string>
#include <vector>

#include "moravel/internal/layout.h"

namespace moravel::table::internal {

// Returns per column 0..n-1 the narrowest width that shows every cell of
// every section of `in` whole by its section's wrap mode (NarrowestRoom,
// fit.h), padding included, at least 1. A column that is not fixed
// (Widths.PerColumn) also holds its padding and one character wherever it
// shows text, and the row section always counts as showing text (a stream's
// rows are still to come). A horizontally merged text needs its room over
// the columns it spans, which widen for it as WidenForSpans (merge.h) says.
std::vector<int> ColumnFloors(const LayoutInput& in, std::size_t n);

// Returns the widths of the columns under Widths.Global: `natural` when it
// fits the budget with the column separators between the columns, else
// shrunk towards it by ShareBudget, never below `floor`. A header that is not
// wrapped (its mode neither WrapNormal nor WrapBreak) keeps its width
// (`header`, merged titles over their shown columns) as long as the budget
// allows. `zero` marks the columns drawn without width.
// Note: the budget never goes below one column per column.
std::vector<int> FitBudget(const LayoutInput& in, const std::vector<int>& natural,
                           const std::vector<int>& floor, const Widths& header,
                           const std::vector<bool>& zero);

// Returns per column a width so that all of them sum to `target` where the
// `minimum`s and `floor`s allow:
//   - when the minimums fit, each column gets its minimum and the rest goes
//     to the columns whose `natural` width is above their minimum, in
//     proportion to how far above; with none above, evenly, lowest columns
//     first. Rounding is settled one column at a time, lowest first;
//   - when they do not fit, the minimums are scaled down together, each
//     column keeping its `floor` and at least 1 while `target` is positive,
//     so the sum may stay above `target`;
//   - then every column below its `floor` is raised to it, and the columns
//     above theirs give up what that costs, in proportion to how far above.
//     Only when every column stands at its floor is the sum above `target`
//     for want of room. `at_floor`, when given, receives the columns left
//     at their floor when a floor was raised (none otherwise).
// All three vectors have one entry per column.
std::vector<int> ShareBudget(const std::vector<int>& natural, const std::vector<int>& minimum,
                             const std::vector<int>& floor, int target,
                             std::vector<std::size_t>* at_floor = nullptr);

// Returns `widths` as the debug trace writes them: the numbers, one space
// apart.
std::string JoinedWidths(const std::vector<int>& widths);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_BUDGET_H_
