// Row texts: the one form every Append input takes before the table stores
// or streams it.
//
// ConvertRow turns a row input (texts, values, a list, a record, a converted
// type, or several of them) into a RowTexts: a view of every cell's text and
// the storage of the texts that conversion made. Texts pass as they are when
// the table has no converters and the row no filters: several texts, a list
// of std::string or std::string_view, or a single text are viewed in place,
// with no copy. Anything else is converted value by value (convert.h: the
// rules; record.h: records; stringer.h: the caller's converters first) and
// the row filters applied to the result.
//
// Example:
//   RowTexts texts;
//   const std::vector<int> values = {1, -2};
//   ConvertRow(RowSettings{}, texts, values).Text() == "";
//   texts.Cells().size() == 2;
//   texts.Cells()[1] == "-2";
#ifndef MORAVEL_TABLE_ROW_TEXTS_H_
#define MORAVEL_TABLE_ROW_TEXTS_H_

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "moravel/config.h"
#include "moravel/convert.h"
#include "moravel/record.h"
#include "moravel/stringer.h"

namespace moravel::table {

// What converting a row takes from its table.
struct RowSettings {
  // The record tag kinds (Behavior.Structs.Tags); null for "json", "db".
  const std::vector<std::string>* tags = nullptr;
  // The caller's converters; null when there are none.
  const Stringers* stringers = nullptr;
  // The section's filters; null for none.
  const CellFilter* filter = nullptr;

  // True when texts pass as they are: no converters and no filter.
  bool PassesTexts() const {
    return stringers == nullptr && (filter == nullptr || !hasFilters(*filter));
  }
};

// The texts of one row: a view per cell, and the storage of the texts that
// conversion made (none when the cells view the caller's own texts).
// Note: it neither copies nor moves, as its views may point into itself.
class RowTexts {
 public:
  // The slots are left unset: most rows view the caller's texts and never
  // touch them, and Slots hands out only what it sets.
  RowTexts() {}  // NOLINT: the union's slots stay uninitialised on purpose
  RowTexts(const RowTexts&) = delete;
  RowTexts& operator=(const RowTexts&) = delete;

  // The cells' texts in order; valid while this object and the input it was
  // converted from live.
  std::span<const std::string_view> Cells() const { return cells_; }

  // Makes `cells` themselves the cells.
  void View(std::span<const std::string_view> cells) { cells_ = cells; }

  // Makes `n` cells and returns them to be filled.
  std::span<std::string_view> Slots(std::size_t n) {
    std::string_view* at = slots_;
    if (n > kSlots) {
      views_.resize(n);
      at = views_.data();
    }
    cells_ = {at, n};
    return {at, n};
  }

  // Keeps `texts` and makes them the cells.
  void Keep(std::vector<std::string> texts) {
    owned_ = std::move(texts);
    const std::span<std::string_view> slots = Slots(owned_.size());
    for (std::size_t i = 0; i < owned_.size(); ++i) slots[i] = owned_[i];
  }

 private:
  // Rows up to this many cells need no allocation for their views.
  static constexpr std::size_t kSlots = 16;

  union {
    std::string_view slots_[kSlots];
  };
  std::vector<std::string_view> views_;
  std::vector<std::string> owned_;
  std::span<const std::string_view> cells_;
};

namespace internal {

// ConvertRow for one row input, a std::tuple being the form several values
// take.
template <typename Input>
Error ConvertInput(Input&& input, const RowSettings& settings, RowTexts& out) {
  using V = std::remove_cvref_t<Input>;
  constexpr bool kTexts =
      (kIsTuple<V> && kAllText<V>) || ViewArray<V> || StringList<V> || TextLike<V>;
  if constexpr (kTexts) {
    if (settings.PassesTexts()) {
      if constexpr (kIsTuple<V>) {
        std::apply(
            [&](const auto&... texts) {
              const std::span<std::string_view> slots = out.Slots(sizeof...(texts));
              std::size_t i = 0;
              ((slots[i++] = TextView(texts)), ...);
            },
            input);
      } else if constexpr (ViewArray<V>) {
        out.View({std::ranges::data(input), std::ranges::size(input)});
      } else if constexpr (StringList<V>) {
        const auto n = static_cast<std::size_t>(std::ranges::distance(input));
        std::ranges::copy(input, out.Slots(n).begin());
      } else {
        out.Slots(1)[0] = TextView(input);
      }
      return {};
    }
  }
  Error err;
  const FieldContext ctx{settings.tags, settings.stringers, &err};
  std::vector<std::string> cells = RowCells(ctx, std::forward<Input>(input));
  if (err) {
    out.View({});
    return err;
  }
  if (settings.filter != nullptr) applyFilters(cells, *settings.filter);
  out.Keep(std::move(cells));
  return {};
}

}  // namespace internal

// Converts the row Append is given into `out` (rules in the file comment):
// a single value is the row input (a list gives a cell per element, a record
// one per kept field, see convert.h), several values or none give a cell
// each. Returns an error only for a converted type (stringer.h) met without
// its converter, and then leaves `out` empty.
// Note: `out` may view the values; use it before they change or go.
template <typename... Values>
Error ConvertRow(const RowSettings& settings, RowTexts& out, Values&&... values) {
  if constexpr (sizeof...(Values) == 1) {
    return internal::ConvertInput(std::forward<Values>(values)..., settings, out);
  } else {
    return internal::ConvertInput(std::forward_as_tuple(std::forward<Values>(values)...), settings,
                                  out);
  }
}

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_ROW_TEXTS_H_
