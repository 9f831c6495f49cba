// CellRow: the texts of one stored row, kept in one buffer.
//
// A table may hold millions of rows; one allocation for the texts and one for
// their boundaries per row keeps memory near the size of the text itself.
#ifndef MORAVEL_TABLE_CELL_ROW_H_
#define MORAVEL_TABLE_CELL_ROW_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace moravel::table {

class CellRow {
 public:
  CellRow() = default;
  // Copies the texts of `cells`, a range of things convertible to string_view.
  template <typename Range>
  explicit CellRow(const Range& cells) {
    std::size_t total = 0;
    std::size_t count = 0;
    for (const auto& c : cells) {
      total += std::string_view(c).size();
      ++count;
    }
    text_.reserve(total);
    ends_.reserve(count);
    for (const auto& c : cells) {
      text_.append(std::string_view(c));
      ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
  }

  int size() const { return static_cast<int>(ends_.size()); }
  bool empty() const { return ends_.empty(); }

  // Returns the text of cell `i`, 0 <= i < size().
  std::string_view operator[](int i) const {
    std::uint32_t begin = i == 0 ? 0 : ends_[static_cast<std::size_t>(i) - 1];
    return std::string_view(text_).substr(begin, ends_[static_cast<std::size_t>(i)] - begin);
  }

  // Replaces the contents of `out` by views of every cell.
  void Views(std::vector<std::string_view>& out) const {
    out.clear();
    for (int i = 0; i < size(); ++i) out.push_back((*this)[i]);
  }

  std::vector<std::string> Strings() const {
    std::vector<std::string> out;
    for (int i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
    return out;
  }

 private:
  std::string text_;
  std::vector<std::uint32_t> ends_;
};

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_CELL_ROW_H_
