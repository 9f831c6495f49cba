// CellRow: the texts of one stored row.
//
// A table may hold millions of rows. Each row's texts and their boundaries
// are copied into one block of the table's TextArena, so storing a row costs
// no allocation of its own and memory stays near the size of the text.
#ifndef MORAVEL_TABLE_CELL_ROW_H_
#define MORAVEL_TABLE_CELL_ROW_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/text/text_arena.h"

namespace moravel::table {

class CellRow {
 public:
  CellRow() = default;

  // Copies the texts of `cells`, a range of things convertible to
  // string_view, into `arena`, which must outlive the row.
  template <typename Range>
  static CellRow Store(const Range& cells, text::TextArena& arena) {
    std::size_t total = 0;
    std::uint32_t count = 0;
    for (const auto& c : cells) {
      total += std::string_view(c).size();
      ++count;
    }
    CellRow row;
    row.count_ = count;
    if (count == 0) return row;
    // Layout: the end offset of every cell, then the texts back to back.
    char* block = arena.Allocate(count * sizeof(std::uint32_t) + total);
    char* text = block + count * sizeof(std::uint32_t);
    std::uint32_t end = 0;
    std::uint32_t i = 0;
    for (const auto& c : cells) {
      const std::string_view view(c);
      std::memcpy(text + end, view.data(), view.size());
      end += static_cast<std::uint32_t>(view.size());
      std::memcpy(block + i * sizeof(std::uint32_t), &end, sizeof end);
      ++i;
    }
    row.data_ = block;
    return row;
  }

  int size() const { return static_cast<int>(count_); }
  bool empty() const { return count_ == 0; }

  // Returns the text of cell `i`, 0 <= i < size().
  std::string_view operator[](int i) const {
    const auto index = static_cast<std::uint32_t>(i);
    const std::uint32_t begin = index == 0 ? 0 : End(index - 1);
    return {data_ + count_ * sizeof(std::uint32_t) + begin, End(index) - begin};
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
  std::uint32_t End(std::uint32_t index) const {
    std::uint32_t end;
    std::memcpy(&end, data_ + index * sizeof(std::uint32_t), sizeof end);
    return end;
  }

  const char* data_ = nullptr;
  std::uint32_t count_ = 0;
};

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_CELL_ROW_H_
