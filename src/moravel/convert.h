// Input conversion: how the values given to Header, Append and Footer become
// cell texts.
//
// The conversion is chosen at compile time from the value's type:
//   - texts (std::string, std::string_view, C strings; a null C string is "")
//     stay as they are; a plain `char` is a one-character text;
//   - bool is "true" or "false"; integers of every width are decimal (an
//     int8_t of -5 is "-5"); float and double take the fewest digits that
//     read back as the same value, never with an exponent (1e21 gives
//     "1000000000000000000000");
//   - a byte string (a contiguous range of std::byte or unsigned char) is its
//     bytes taken as text when it is one value among others, but one decimal
//     cell per byte when it is the whole row;
//   - std::optional is its value's text, or "" when empty; std::nullptr_t and
//     std::monostate are "" (no value);
//   - a system_clock time point reads "2006-01-02 15:04:05.5 +0800 CST";
//   - a Formatter (a `Format()` member) gives its result, an input stream its
//     first 512 bytes (then "…"), an error (std::error_code, an exception or
//     std::exception_ptr) its message, a value with a `String()` member its
//     result;
//   - a record (record.h) is its listed fields' texts joined by spaces, and
//     so is a pointer to one (a null pointer is "");
//   - any other range is "[a b c]" from its elements, an enum its underlying
//     integer, and anything printable with `<<` its printed form.
// A type that none of these accept has no text form (HasTextForm):
// convertToString, Header and Footer do not compile for it, and Append takes
// its text from a converter alone (stringer.h). An Append that meets such a
// value (the row itself, one of several values, an element of a list or
// optional, or a record's field, at any depth) without a converter for its
// type stores nothing and returns an error naming the type, demangled where
// the compiler allows, and for a record's field the field and the record:
//   no converter registered for type "shop::Money"
//   no converter registered for type "shop::Money" of field "price" in
//   record "shop::Quote"
// (one line; the innermost record when records nest). So does a type
// declared with MORAVEL_TABLE_CONVERTED. These rules are written once, in
// internal::ValueText, which Append's row conversion (row_texts.h) calls with
// the table's converters and record tags.
//
// Example:
//   convertToString(2.5) == "2.5";
//   convertCellsToStrings(std::vector<int>{1, -2}, CellConfig{}).first == {"1", "-2"};
#ifndef MORAVEL_TABLE_CONVERT_H_
#define MORAVEL_TABLE_CONVERT_H_

#include <charconv>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <exception>
#include <istream>
#include <optional>
#include <ostream>
#include <ranges>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "moravel/config.h"

namespace moravel::table {

// A value that formats itself: `Format()` returns its text.
template <typename T>
concept Formatter = requires(const T& v) {
  { v.Format() } -> std::convertible_to<std::string>;
};

// A value with its own text form: `String()` returns it.
template <typename T>
concept Stringer = requires(const T& v) {
  { v.String() } -> std::convertible_to<std::string>;
};

// A text: anything that converts to std::string_view (but not nullptr). A
// type that formats itself (Formatter or Stringer) is not a text: its own
// text wins over the conversion.
template <typename T>
concept TextLike = !std::same_as<std::remove_cvref_t<T>, std::nullptr_t> &&
                   !Formatter<std::remove_cvref_t<T>> && !Stringer<std::remove_cvref_t<T>> &&
                   std::convertible_to<const std::remove_cvref_t<T>&, std::string_view>;

// A byte string: contiguous bytes that are not a text type.
template <typename T>
concept ByteString =
    !TextLike<T> && std::ranges::contiguous_range<std::remove_cvref_t<T>> &&
    (std::same_as<std::ranges::range_value_t<std::remove_cvref_t<T>>, std::byte> ||
     std::same_as<std::ranges::range_value_t<std::remove_cvref_t<T>>, unsigned char>);

// A list of values given as one row input: a range that is not a text.
template <typename T>
concept ValueList = !TextLike<T> && std::ranges::input_range<std::remove_cvref_t<T>>;

// A struct whose fields are listed with MORAVEL_TABLE_FIELDS (record.h).
template <typename T>
concept ListedRecord = requires(const T* record) {
  MoravelTableFields(record);
};

namespace internal {

template <typename T>
inline constexpr bool kIsOptional = false;
template <typename T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <typename T>
inline constexpr bool kIsTuple = false;
template <typename... T>
inline constexpr bool kIsTuple<std::tuple<T...>> = true;

// True for a tuple whose every element is a text.
template <typename T>
inline constexpr bool kAllText = false;
template <typename... T>
inline constexpr bool kAllText<std::tuple<T...>> = (TextLike<T> && ...);

template <typename T>
inline constexpr bool kIsSystemTime = false;
template <typename D>
inline constexpr bool kIsSystemTime<std::chrono::time_point<std::chrono::system_clock, D>> = true;

template <typename T>
concept ErrorValue = std::same_as<T, std::error_code> || std::same_as<T, std::error_condition> ||
    std::same_as<T, std::exception_ptr> || std::derived_from<T, std::exception>;

// A list of std::string or std::string_view that can be walked twice.
template <typename T>
concept StringList = ValueList<T> && std::ranges::forward_range<T> &&
    (std::same_as<std::ranges::range_value_t<T>, std::string> ||
     std::same_as<std::ranges::range_value_t<T>, std::string_view>);

// Views laid out one after another (an array, a vector or a span of them).
template <typename T>
concept ViewArray = std::ranges::contiguous_range<T> && std::ranges::sized_range<T> &&
    std::same_as<std::ranges::range_value_t<T>, std::string_view>;

template <typename T>
concept Streamable = requires(std::ostream& os, const T& v) {
  os << v;
};

template <typename T>
inline constexpr bool kAlwaysFalse = false;

template <typename T>
inline constexpr bool kIsMonostate = std::same_as<T, std::monostate>;

}  // namespace internal

// A type that convertToString has a rule for (the list in the file comment).
// A list or an optional counts whatever its elements are; an element without
// a text form of its own is converted by a table's converter (stringer.h).
template <typename T>
concept HasTextForm = std::same_as<T, std::nullptr_t> || internal::kIsMonostate<T> || TextLike<T> ||
    std::is_arithmetic_v<T> || ByteString<T> || internal::kIsOptional<T> ||
    internal::kIsSystemTime<T> || Formatter<T> || std::derived_from<T, std::istream> ||
    internal::ErrorValue<T> || Stringer<T> || ListedRecord<T> || std::ranges::input_range<T> ||
    std::is_enum_v<T> || internal::Streamable<T>;

// A type whose values only a converter turns into text (stringer.h): one
// without a text form of its own, or one declared with
// MORAVEL_TABLE_CONVERTED. A std::tuple is the form several values take,
// each converted on its own.
template <typename T>
concept Converted = (!HasTextForm<T> && !internal::kIsTuple<T>) || requires(const T* value) {
  MoravelTableConverted(value);
};

namespace internal {

template <typename T>
std::string_view TextView(const T& text) {
  if constexpr (std::is_pointer_v<T>) {
    return text == nullptr ? std::string_view() : std::string_view(text);
  } else {
    return std::string_view(text);
  }
}

template <std::integral T>
std::string FormatInt(T value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

// The fewest digits that read back as `value`, in plain decimal notation.
// Infinities read "+Inf" and "-Inf", not-a-number "NaN".
std::string FormatFloat(double value);
std::string FormatFloat(float value);

// Local date, time (fraction of `nanos` without trailing zeros), numeric
// offset, zone. Taking whole seconds keeps every year representable.
std::string FormatTime(std::chrono::sys_seconds secs, long long nanos);

// At most 512 bytes of `in`; "…" follows when all 512 were read.
std::string ReadText(std::istream& in);

std::string ErrorText(const std::error_code& e);
std::string ErrorText(const std::error_condition& e);
std::string ErrorText(const std::exception& e);
std::string ErrorText(const std::exception_ptr& e);

}  // namespace internal

namespace internal {

template <typename T>
inline constexpr bool kIsRecordPointer = false;
template <typename T>
requires ListedRecord<std::remove_cv_t<T>>
inline constexpr bool kIsRecordPointer<T*> = true;

// The tag kinds a record is read by when nothing else is given.
inline const std::vector<std::string>& DefaultTagKinds() {
  static const std::vector<std::string> kinds = {"json", "db"};
  return kinds;
}

// The context of a value converted on its own (convertToString): the default
// tag kinds and no converters. A row's context (row_texts.h) has the same
// members and adds the table's converters and tag kinds.
struct PlainContext {
  // True when Convert may find a caller's converter.
  static constexpr bool kConverters = false;
  // Sets `out` to a caller's converter's text for `value`; false when there
  // is none.
  template <typename T>
  bool Convert(const T&, std::string&) const {
    return false;
  }
  // Notes a value of type `T` that only a converter converts, met without
  // one.
  template <typename T>
  void Missing() const {}
  // The context of the field `name` of a record of type `R`.
  template <typename R>
  PlainContext InField(std::string_view) const {
    return *this;
  }
  const std::vector<std::string>& Tags() const { return DefaultTagKinds(); }
};

// A record's kept fields' texts joined by one space (defined in record.h).
template <typename Context, ListedRecord R>
std::string RecordText(const Context& ctx, const R& record);

template <typename Context, typename T>
std::string ValueText(const Context& ctx, T&& value);

// The text of one element of `Range`; proxies such as std::vector<bool>'s
// are read as the element type first.
template <typename Range, typename Context, typename E>
std::string ElementText(const Context& ctx, E&& element) {
  using Value = std::ranges::range_value_t<std::remove_cvref_t<Range>>;
  if constexpr (std::same_as<std::remove_cvref_t<E>, Value>) {
    return ValueText(ctx, std::forward<E>(element));
  } else {
    return ValueText(ctx, static_cast<Value>(element));
  }
}

// The one conversion of a value to its text (rules in the file comment):
// under a row's context a caller's converter comes first, and a Converted
// type without one is noted and gives "".
template <typename Context, typename T>
std::string ValueText(const Context& ctx, T&& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (Context::kConverters) {
    if (std::string text; ctx.Convert(value, text)) return text;
  }
  if constexpr (Context::kConverters && Converted<V>) {
    ctx.template Missing<V>();
    return {};
  } else if constexpr (std::same_as<V, std::nullptr_t> || std::same_as<V, std::monostate>) {
    return {};
  } else if constexpr (TextLike<V>) {
    return std::string(TextView(value));
  } else if constexpr (std::same_as<V, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::same_as<V, char>) {
    return std::string(1, value);
  } else if constexpr (std::integral<V>) {
    return FormatInt(value);
  } else if constexpr (std::same_as<V, float>) {
    return FormatFloat(value);
  } else if constexpr (std::floating_point<V>) {
    return FormatFloat(static_cast<double>(value));
  } else if constexpr (ByteString<V>) {
    const auto* data = reinterpret_cast<const char*>(std::ranges::data(value));
    return std::string(data, std::ranges::size(value));
  } else if constexpr (kIsOptional<V>) {
    return value.has_value() ? ValueText(ctx, *value) : std::string();
  } else if constexpr (kIsSystemTime<V>) {
    // Split before any cast to nanoseconds, which holds only about 292 years
    // either side of 1970.
    const auto secs = std::chrono::floor<std::chrono::seconds>(value);
    return FormatTime(std::chrono::time_point_cast<std::chrono::seconds>(secs),
                      std::chrono::duration_cast<std::chrono::nanoseconds>(value - secs).count());
  } else if constexpr (Formatter<V>) {
    return std::string(value.Format());
  } else if constexpr (std::derived_from<V, std::istream>) {
    return ReadText(value);
  } else if constexpr (ErrorValue<V>) {
    return ErrorText(value);
  } else if constexpr (Stringer<V>) {
    return std::string(value.String());
  } else if constexpr (ListedRecord<V>) {
    return RecordText(ctx, value);
  } else if constexpr (kIsRecordPointer<V>) {
    return value == nullptr ? std::string() : RecordText(ctx, *value);
  } else if constexpr (std::ranges::input_range<V>) {
    std::string out = "[";
    bool first = true;
    for (auto&& element : value) {
      if (!first) out += ' ';
      first = false;
      out += ElementText<V>(ctx, element);
    }
    out += ']';
    return out;
  } else if constexpr (std::is_enum_v<V>) {
    return FormatInt(static_cast<std::underlying_type_t<V>>(value));
  } else if constexpr (Streamable<V>) {
    std::ostringstream os;
    os << value;
    return std::move(os).str();
  } else {
    static_assert(kAlwaysFalse<V>, "this type has no text form");
    return {};
  }
}

}  // namespace internal

// Returns the text of one value (rules in the file comment).
template <typename T>
std::string convertToString(T&& value) {
  return internal::ValueText(internal::PlainContext{}, std::forward<T>(value));
}

// Returns the cells of one value that is not a list: one cell, its text (an
// empty cell for no value).
template <typename T>
std::vector<std::string> convertItemToCells(T&& value) {
  std::vector<std::string> cells;
  cells.push_back(convertToString(std::forward<T>(value)));
  return cells;
}

// Replaces the cells by Filter.Global's result, then each cell i by
// Filter.PerColumn[i]'s; filters beyond the last cell are skipped.
void applyFilters(std::vector<std::string>& cells, const CellFilter& filter);

// True when `filter` would change anything.
inline bool hasFilters(const CellFilter& filter) {
  return static_cast<bool>(filter.Global) || !filter.PerColumn.empty();
}

namespace internal {

// A record's kept fields' texts, one cell each (defined in record.h).
template <typename Context, ListedRecord R>
std::vector<std::string> RecordCells(const Context& ctx, const R& record);

// The one conversion of a row input to its cells: a caller's converter for
// the whole input first (its texts are the cells), then a cell per element
// of a std::tuple (the form several values take) or of a list (a byte string
// gives one decimal cell per byte), a cell per kept field of a record (or of
// the record a pointer points to; a null pointer is one empty cell), and one
// cell for any other value. Filters are the caller's to apply.
template <typename Context, typename Input>
std::vector<std::string> RowCells(const Context& ctx, Input&& input) {
  using V = std::remove_cvref_t<Input>;
  std::vector<std::string> cells;
  if constexpr (Context::kConverters) {
    if (ctx.ConvertCells(input, cells)) return cells;
  }
  if constexpr (Context::kConverters && Converted<V>) {
    ctx.template Missing<V>();
  } else if constexpr (kIsTuple<V>) {
    cells.reserve(std::tuple_size_v<V>);
    std::apply([&](auto&&... values) { (cells.push_back(ValueText(ctx, values)), ...); }, input);
  } else if constexpr (ListedRecord<V> && !Formatter<V> && !Stringer<V>) {
    cells = RecordCells(ctx, input);
  } else if constexpr (kIsRecordPointer<V>) {
    if (input == nullptr) {
      cells.emplace_back();
    } else {
      cells = RecordCells(ctx, *input);
    }
  } else if constexpr (ValueList<V>) {
    if constexpr (std::ranges::sized_range<V>) cells.reserve(std::ranges::size(input));
    for (auto&& element : input) cells.push_back(ElementText<V>(ctx, element));
  } else {
    cells.push_back(ValueText(ctx, std::forward<Input>(input)));
  }
  return cells;
}

}  // namespace internal

// Returns the cell texts of one row input and an error (always none): a list
// (or a std::tuple, the form several arguments take) gives a cell per element,
// a byte string one decimal cell per byte, a record a cell per kept field
// (record.h), any other value one cell. The section's filters are applied.
template <typename Input>
std::pair<std::vector<std::string>, Error> convertCellsToStrings(Input&& input,
                                                                 const CellConfig& config) {
  std::vector<std::string> cells =
      internal::RowCells(internal::PlainContext{}, std::forward<Input>(input));
  applyFilters(cells, config.Filter);
  return {std::move(cells), Error()};
}

// Returns what Header converts: the elements of a single list (byte strings
// excepted, they stay one text), else the values themselves, as a tuple.
// Note: the result refers to the arguments; use it within the same
// expression.
template <typename... Args>
decltype(auto) processVariadic(Args&&... args) {
  if constexpr (sizeof...(Args) == 1 && ((ValueList<Args> && !ByteString<Args>)&&...)) {
    return (std::forward<Args>(args), ...);
  } else {
    return std::forward_as_tuple(std::forward<Args>(args)...);
  }
}

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_CONVERT_H_
