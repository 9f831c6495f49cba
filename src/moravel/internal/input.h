// The table's input store: the header and footer lines and the rows a batch
// render draws, as Header, Footer and Append leave them.
//
// Do not include from outside the table engine.
#ifndef MORAVEL_TABLE_INTERNAL_INPUT_H_
#define MORAVEL_TABLE_INTERNAL_INPUT_H_

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/cell_row.h"
#include "moravel/text/text_arena.h"

namespace moravel::table::internal {

// Header and footer lines are prepared when they are given; rows are kept as
// converted and prepared at render time. A render reads the store and never
// changes it.
struct Input {
  // Keeps one row of `cells`, copied into row_text, noting what a render
  // asks of all rows: the widest row and the rows that are not plain.
  void Store(std::span<const std::string_view> cells) {
    const CellRow row = CellRow::Store(cells, row_text);
    row_columns = std::max(row_columns, row.size());
    if (!row.Plain()) unplain_rows.push_back(rows.size());
    rows.push_back(row);
  }

  // The column count: the widest of the first header line, every row and
  // the first footer line.
  int Columns() const {
    int n = headers.empty() ? 0 : static_cast<int>(headers.front().size());
    n = std::max(n, row_columns);
    if (!footers.empty()) n = std::max(n, static_cast<int>(footers.front().size()));
    return n;
  }

  std::vector<std::vector<std::string>> headers;  // prepared header lines
  std::vector<std::vector<std::string>> footers;  // prepared footer lines
  text::TextArena row_text;                       // the texts of rows
  std::vector<CellRow> rows;
  int row_columns = 0;                    // the most cells of a row in rows
  std::vector<std::size_t> unplain_rows;  // the rows with a cell that is not plain
};

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_INPUT_H_
