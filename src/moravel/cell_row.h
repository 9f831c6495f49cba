// CellRow: the texts of one stored row, measured once.
//
// A table may hold millions of rows. Each row's texts, their boundaries and
// their display widths are copied into one block of the table's TextArena,
// so storing a row costs no allocation of its own and memory stays near the
// size of the text: a row of seven short cells carries 16 bytes besides its
// text. The width is taken when the row is stored, so a render that draws a
// cell as it is never measures it again.
//
// A cell is plain when its text is plain (text::Scan: valid UTF-8 without
// control characters) and neither begins nor ends with white space. Only a
// plain cell keeps its width; the others read as of unknown width, and are
// prepared and measured at render time like any text.
#ifndef MORAVEL_TABLE_CELL_ROW_H_
#define MORAVEL_TABLE_CELL_ROW_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/text/measured_width.h"
#include "moravel/text/text_arena.h"
#include "moravel/text/utf8.h"

namespace moravel::table {

class CellRow {
 public:
  CellRow() = default;

  // Copies the texts of `cells`, a range of things convertible to
  // string_view, into `arena`, which must outlive the row.
  template <typename Range>
  static CellRow Store(const Range& cells, text::TextArena& arena) {
    std::size_t total = 0;
    std::size_t count = 0;
    for (const auto& c : cells) {
      total += std::string_view(c).size();
      ++count;
    }
    CellRow row;
    if (count == 0) return row;
    // Layout: a head byte (the size of a number, and whether every cell is
    // plain), the count, the end offset and the width of every cell, then
    // the texts back to back. Numbers take the fewest bytes that hold the
    // count and the text size; a plain text is never wider than it is long.
    const std::size_t unit = UnitFor(std::max(total, count));
    char* block = arena.Allocate(1 + unit * (1 + 2 * count) + total);
    Put(block + 1, unit, count);
    char* ends = block + 1 + unit;
    char* widths = ends + unit * count;
    char* text = widths + unit * count;
    std::size_t end = 0;
    std::size_t i = 0;
    bool plain = true;
    for (const auto& c : cells) {
      const std::string_view view(c);
      // An empty view may have no data at all, which memcpy must not see.
      if (!view.empty()) std::memcpy(text + end, view.data(), view.size());
      end += view.size();
      Put(ends + i * unit, unit, end);
      const text::MeasuredWidth width = PlainWidth(view);
      plain &= width.Plain();
      Put(widths + i * unit, unit,
          width.Plain() ? static_cast<std::size_t>(width.Width()) : Max(unit));
      ++i;
    }
    block[0] = static_cast<char>(unit | (plain ? kAllPlain : 0));
    row.data_ = block;
    return row;
  }

  int size() const { return data_ == nullptr ? 0 : static_cast<int>(Get(data_ + 1)); }
  bool empty() const { return data_ == nullptr; }

  // Returns the text of cell `i`, 0 <= i < size().
  std::string_view operator[](int i) const {
    const std::size_t unit = Unit();
    const std::size_t count = Get(data_ + 1);
    const auto index = static_cast<std::size_t>(i);
    const char* ends = data_ + 1 + unit;
    const std::size_t begin = index == 0 ? 0 : Get(ends + (index - 1) * unit);
    return {ends + 2 * unit * count + begin, Get(ends + index * unit) - begin};
  }

  // Returns the display width of cell `i` when the cell is plain, else
  // unknown.
  text::MeasuredWidth KnownWidth(int i) const {
    const std::size_t unit = Unit();
    const std::size_t count = Get(data_ + 1);
    const std::size_t width = Get(data_ + 1 + unit * (1 + count + static_cast<std::size_t>(i)));
    return Stored(width, Max(unit));
  }

  // Writes every cell's text to `texts` and its KnownWidth to `widths`, each
  // of size() entries: one walk over the row instead of one per cell.
  void Decode(std::string_view* texts, text::MeasuredWidth* widths) const {
    if (data_ == nullptr) return;
    switch (Unit()) {
      case 1: DecodeAs<std::uint8_t>(texts, widths); break;
      case 2: DecodeAs<std::uint16_t>(texts, widths); break;
      default: DecodeAs<std::uint32_t>(texts, widths); break;
    }
  }

  // The display width of `text` when it is a plain cell (see above), else
  // unknown.
  static text::MeasuredWidth PlainWidth(std::string_view text) {
    return text::IsPrintableAscii(text) ? PrintableWidth(text) : MeasurePlain(text);
  }
  // PlainWidth of a text of printable ASCII only, the common cell: as wide
  // as it is long. A text too long for its width to be an int has none.
  static text::MeasuredWidth PrintableWidth(std::string_view text) {
    if (text.size() >= 0x7FFFFFFF) return {};
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return {};
    return text::MeasuredWidth::OfPlain(static_cast<int>(text.size()));
  }
  // PlainWidth of any other text.
  static text::MeasuredWidth MeasurePlain(std::string_view text);

  // True when every cell is plain (a row of no cells too).
  bool Plain() const { return data_ == nullptr || (data_[0] & kAllPlain) != 0; }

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
  static constexpr char kAllPlain = 0x40;

  static std::size_t UnitFor(std::size_t largest) {
    if (largest < 0xFF) return 1;
    if (largest < 0xFFFF) return 2;
    return 4;
  }
  // A cell's width as stored: `max`, the unit's largest value, for a cell
  // that is not plain.
  static text::MeasuredWidth Stored(std::size_t width, std::size_t max) {
    return width == max ? text::MeasuredWidth::Unknown()
                        : text::MeasuredWidth::OfPlain(static_cast<int>(width));
  }
  static std::size_t Max(std::size_t unit) {
    return unit == 1 ? 0xFF : unit == 2 ? 0xFFFF : 0xFFFFFFFF;
  }
  std::size_t Unit() const { return static_cast<std::size_t>(data_[0] & 0x7); }

  template <typename U>
  void DecodeAs(std::string_view* texts, text::MeasuredWidth* widths) const {
    const std::size_t count = Read(data_ + 1, sizeof(U));
    const char* ends = data_ + 1 + sizeof(U);
    const char* width_at = ends + sizeof(U) * count;
    const char* text = width_at + sizeof(U) * count;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < count; ++i) {
      U end;
      U width;
      std::memcpy(&end, ends + i * sizeof(U), sizeof end);
      std::memcpy(&width, width_at + i * sizeof(U), sizeof width);
      texts[i] = std::string_view(text + begin, end - begin);
      widths[i] = Stored(width, static_cast<U>(~U{0}));
      begin = end;
    }
  }
  std::size_t Get(const char* at) const { return Read(at, Unit()); }

  static std::size_t Read(const char* at, std::size_t unit) {
    if (unit == 1) return static_cast<unsigned char>(*at);
    if (unit == 2) {
      std::uint16_t v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    std::uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  static void Put(char* at, std::size_t unit, std::size_t value) {
    if (unit == 1) {
      *at = static_cast<char>(value);
    } else if (unit == 2) {
      const auto v = static_cast<std::uint16_t>(value);
      std::memcpy(at, &v, sizeof v);
    } else {
      const auto v = static_cast<std::uint32_t>(value);
      std::memcpy(at, &v, sizeof v);
    }
  }

  const char* data_ = nullptr;
};

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_CELL_ROW_H_
