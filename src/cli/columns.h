// Columns: which input columns are shown, in which order, and what they
// hold.
//
// A column is named by its header title or by its 1-based number in the
// input; a title wins over a number, so a column titled "2" is that column.
// Titles are matched exactly. A number past the last column resolves here
// (and shows empty cells); the feed refuses it once the columns are known. With JSON Lines the
// header grows as keys appear, and a title is looked up again as it grows.
#ifndef MORAVEL_CLI_COLUMNS_H_
#define MORAVEL_CLI_COLUMNS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace moravel::cli {

// Returns the 0-based input column `ref` names under `header`, or nullopt
// when it names none (yet).
std::optional<std::size_t> FindColumn(const ColumnRef& ref, std::span<const std::string> header);

class ColumnMap {
 public:
  // Shows `selection` (empty: every column) after a row-number column when
  // `numbered`.
  ColumnMap(std::vector<ColumnRef> selection, bool numbered);

  // Resolves the selection against `header`; call again when it grows.
  void Resolve(std::span<const std::string> header);
  // The first selected title that names no column, or nullopt.
  std::optional<std::string> Unresolved() const;

  // Fills `out` with the shown cells of `raw`, after `number` when numbered.
  void Map(std::span<const std::string_view> raw, std::string_view number,
           std::vector<std::string_view>& out) const;
  // The shown titles of `header` ("#" over the numbers).
  std::vector<std::string> Titles(std::span<const std::string> header) const;
  // The output position of input column `input`, or nullopt when not shown.
  std::optional<int> Position(std::size_t input) const;
  bool numbered() const { return numbered_; }
  // True when every column is shown as it comes.
  bool all() const { return selection_.empty(); }

 private:
  std::vector<ColumnRef> selection_;
  std::vector<std::optional<std::size_t>> resolved_;
  bool numbered_;
};

}  // namespace moravel::cli

#endif  // MORAVEL_CLI_COLUMNS_H_
