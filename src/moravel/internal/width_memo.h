// A memo of the widths of the cells a stream measures, for the columns whose
// values repeat (names, states, categories).
//
// Internal to the table engine: do not include from a public header.
//
// Printable ASCII is measured by its length and needs no memo; text past it
// is walked character by character, which costs several times more. The
// memo keeps the last text of up to kMaxBytes bytes seen in each of its
// slots (chosen by a hash of the text) with its width, so a value that comes
// again is measured by one comparison. A longer text is always measured. One
// memo per stream: it is not safe to share between threads.
#ifndef MORAVEL_TABLE_INTERNAL_WIDTH_MEMO_H_
#define MORAVEL_TABLE_INTERNAL_WIDTH_MEMO_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "moravel/cell_row.h"
#include "moravel/text/measured_width.h"
#include "moravel/text/utf8.h"

namespace moravel::table::internal {

class WidthMemo {
 public:
  static constexpr std::size_t kMaxBytes = 24;
  static constexpr std::size_t kSlots = 256;

  // CellRow::PlainWidth(text), remembered for the texts past ASCII of up to
  // kMaxBytes bytes.
  text::MeasuredWidth PlainWidth(std::string_view text) {
    if (text::IsPrintableAscii(text)) return CellRow::PrintableWidth(text);
    const std::size_t n = text.size();
    if (n > kMaxBytes) return CellRow::MeasurePlain(text);
    Slot& slot = slots_[Index(text)];
    if (slot.size == n && Same(slot.bytes.data(), text.data(), n)) return slot.width;
    const text::MeasuredWidth width = CellRow::MeasurePlain(text);
    std::memcpy(slot.bytes.data(), text.data(), n);
    slot.size = static_cast<std::uint32_t>(n);
    slot.width = width;
    return width;
  }

 private:
  struct Slot {
    std::array<char, kMaxBytes> bytes{};
    std::uint32_t size = UINT32_MAX;  // UINT32_MAX: empty
    text::MeasuredWidth width{};
  };

  // Whether the `n` bytes (1 to kMaxBytes) at `a` and `b` are the same; the
  // common short text in a word or two rather than a call.
  static bool Same(const char* a, const char* b, std::size_t n) {
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    if (n < 8) return text::internal::LoadShort(pa, n) == text::internal::LoadShort(pb, n);
    if (n > 16) return std::memcmp(a, b, n) == 0;
    return text::internal::LoadWord(pa) == text::internal::LoadWord(pb) &&
           text::internal::LoadWord(pa + n - 8) == text::internal::LoadWord(pb + n - 8);
  }

  // The slot of a text of 1 to kMaxBytes bytes, from its first and last
  // eight bytes (all of them when it has fewer) and its size.
  static std::size_t Index(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::uint64_t head, tail;
    if (n >= 8) {
      head = text::internal::LoadWord(p);
      tail = text::internal::LoadWord(p + n - 8);
    } else {
      head = tail = text::internal::LoadShort(p, n);
    }
    std::uint64_t h = head ^ std::rotl(tail, 29) ^ n;
    h ^= h >> 32;
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 56) & (kSlots - 1);
  }

  std::array<Slot, kSlots> slots_{};
};

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_WIDTH_MEMO_H_
