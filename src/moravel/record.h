// Records: rows from plain structs whose fields are listed next to them.
//
// C++ cannot walk a struct's fields at run time, so a struct becomes a record
// by listing its fields once, at namespace scope in the struct's own
// namespace:
//
//   struct Quote {
//     std::string name;
//     std::string code;
//     double price = 0;
//     std::string note;
//   };
//   MORAVEL_TABLE_FIELDS(Quote, name, code, (price, R"(json:"price_cny")"),
//                        (note, R"(json:"-")"))
//
// A field is listed by its name, or as (name, "tags") with tags:
// space-separated key:"value" pairs whose value runs up to an optional comma
// (`json:"price_cny,omitempty"` names the field "price_cny").
//
// Rules, in order:
//   - Append(quote) (or a pointer to one; a null pointer is one empty cell)
//     stores one cell per listed field, in listed order, each converted as
//     Append converts one value (a caller's converter first, see stringer.h).
//   - The tag kinds in Behavior.Structs.Tags are tried in order ("json", then
//     "db" by default); the first kind the field has a non-empty tag for
//     decides: "-" leaves the field out of header and row alike, any other
//     value is the field's header name. A field with no such tag is named by
//     its identifier.
//   - With Behavior.Structs.AutoHeader on, the first record appended to a
//     table that has neither header nor rows sets the header from those
//     names; they are header text, so the header's AutoFormat applies
//     ("price_cny" reads "PRICE CNY" by default).
//   - A record inside a record, a list or among several values is one cell:
//     the texts of its fields joined by one space.
//   - A record with its own text form (Format() or String()) is that text;
//     listing it changes nothing.
// A struct that is not listed has no text form: Header, Footer and
// convertToString do not compile for it, and Append takes its text from a
// converter (stringer.h) or, without one, returns an error naming its type
// and stores nothing. A field whose type has no text form and no converter
// fails the Append the same way, the error naming the type, the field and
// the record:
//   no converter registered for type "shop::Money" of field "price" in
//   record "shop::Quote"
//
// Note: list the fields in the struct's namespace (the engine finds the list
// by argument-dependent lookup), and not inside a class.
#ifndef MORAVEL_TABLE_RECORD_H_
#define MORAVEL_TABLE_RECORD_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "moravel/convert.h"
#include "moravel/stringer.h"

namespace moravel::table {

// One listed field of `R`: its identifier, its tag text and its member.
template <typename R, typename M>
struct FieldInfo {
  std::string_view name;
  std::string_view tags;
  M R::*member;
};

// Returns the value of tag `key` in `tags` (`json:"a,omitempty"
// db:"b"`), up to its first comma, or nullopt when the key is absent.
// Note: a present but empty value (`json:",omitempty"`) returns "".
std::optional<std::string_view> TagValue(std::string_view tags, std::string_view key);

// Returns whether a field with `tags` is kept under the tag kinds `kinds`,
// and its header name (`identifier` when no kind has a non-empty tag).
std::pair<bool, std::string_view> FieldHeading(std::string_view identifier, std::string_view tags,
                                               const std::vector<std::string>& kinds);

namespace internal {

// The start marker of a field list, so that every listed field can follow a
// comma.
struct FieldListStart {};

template <typename... Fields>
constexpr std::tuple<Fields...> FieldList(FieldListStart, Fields... fields) {
  return std::tuple<Fields...>(fields...);
}

template <typename R, typename M>
constexpr FieldInfo<R, M> MakeField(std::string_view name, std::string_view tags, M R::*member) {
  return FieldInfo<R, M>{name, tags, member};
}

// The readable name of `type`: demangled, else as the compiler names it.
std::string TypeName(const std::type_info& type);

// The failure of a value of `type` that only a converter can convert; inside
// a record, `field` and `record` name where it was met (else "" and null).
Error MissingConverter(const std::type_info& type, std::string_view field,
                       const std::type_info* record);

// The texts of one converter's result joined by one space.
inline std::string JoinCells(const std::vector<std::string>& cells) {
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ' ';
    out += cells[i];
  }
  return out;
}

// What converting a value inside a row takes from its table: the tag kinds
// and the caller's converters (either may be absent), and where a failure
// goes. It is the row's context of internal::ValueText (convert.h).
struct FieldContext {
  const std::vector<std::string>* tags = nullptr;
  const Stringers* stringers = nullptr;
  Error* error = nullptr;
  // The record field being converted, for the error; none outside a record.
  std::string_view field{};
  const std::type_info* record = nullptr;

  static constexpr bool kConverters = true;
  template <typename T>
  bool Convert(const T& value, std::string& out) const {
    std::vector<std::string> cells;
    if (!ConvertCells(value, cells)) return false;
    out = JoinCells(cells);
    return true;
  }
  template <typename T>
  bool ConvertCells(const T& value, std::vector<std::string>& out) const {
    if (stringers == nullptr) return false;
    const StringerFunc* fn = stringers->Find<T>();
    if (fn == nullptr) return false;
    out = (*fn)(&value);
    return true;
  }
  template <typename T>
  void Missing() const {
    if (error != nullptr && !*error) *error = MissingConverter(typeid(T), field, record);
  }
  template <typename R>
  FieldContext InField(std::string_view name) const {
    FieldContext in = *this;
    in.field = name;
    in.record = &typeid(R);
    return in;
  }
  const std::vector<std::string>& Tags() const { return tags ? *tags : DefaultTagKinds(); }
};

// Calls `fn(identifier, value_of_field)` for each listed field of `record`
// that the tag kinds keep.
template <typename R, typename Fn>
void ForEachKeptField(const R& record, const std::vector<std::string>& kinds, Fn&& fn) {
  std::apply(
      [&](const auto&... fields) {
        (
            [&] {
              if (FieldHeading(fields.name, fields.tags, kinds).first) {
                fn(fields.name, record.*(fields.member));
              }
            }(),
            ...);
      },
      MoravelTableFields(static_cast<const R*>(nullptr)));
}

template <typename Context, ListedRecord R>
std::vector<std::string> RecordCells(const Context& ctx, const R& record) {
  std::vector<std::string> cells;
  ForEachKeptField(record, ctx.Tags(), [&](std::string_view name, const auto& value) {
    cells.push_back(ValueText(ctx.template InField<R>(name), value));
  });
  return cells;
}

template <typename Context, ListedRecord R>
std::string RecordText(const Context& ctx, const R& record) {
  return JoinCells(RecordCells(ctx, record));
}

}  // namespace internal

// Returns the header names of record type `R` under the tag kinds `kinds`,
// one per kept field.
template <ListedRecord R>
std::vector<std::string> RecordHeader(const std::vector<std::string>& kinds) {
  std::vector<std::string> names;
  std::apply(
      [&](const auto&... fields) {
        (
            [&] {
              auto [kept, name] = FieldHeading(fields.name, fields.tags, kinds);
              if (kept) names.emplace_back(name);
            }(),
            ...);
      },
      MoravelTableFields(static_cast<const R*>(nullptr)));
  return names;
}

// The record type a row input names for AutoHeader: `R` for an `R` or an `R*`,
// void for anything else.
template <typename T>
struct HeaderRecord {
  using type = void;
};
template <typename T>
requires(ListedRecord<T> && !Formatter<T> && !Stringer<T>) struct HeaderRecord<T> {
  using type = T;
};
template <typename T>
requires internal::kIsRecordPointer<T*>
struct HeaderRecord<T*> {
  using type = std::remove_cv_t<T>;
};

}  // namespace moravel::table

// ---- The listing macro. MORAVEL_TABLE_FIELDS(Type, field, (field, "tags")...)
// defines MoravelTableFields(const Type*), which returns the listed fields.
#define MORAVEL_TABLE_FIELDS(Type, ...)                                                            \
  [[maybe_unused]] inline constexpr auto MoravelTableFields(const Type*) {                         \
    return ::moravel::table::internal::FieldList(                                                  \
        ::moravel::table::internal::FieldListStart {} MORAVEL_TABLE_FOR_EACH_(Type, __VA_ARGS__)); \
  }

// One listed field, with a leading comma: `field` or `(field, "tags")`.
#define MORAVEL_TABLE_FIELD_(Type, item) \
  MORAVEL_TABLE_CAT_(MORAVEL_TABLE_FIELD_, MORAVEL_TABLE_IS_PAREN_(item))(Type, item)
#define MORAVEL_TABLE_FIELD_0(Type, field) \
  , ::moravel::table::internal::MakeField(#field, "", &Type::field)
#define MORAVEL_TABLE_FIELD_1(Type, pair) MORAVEL_TABLE_TAGGED_(Type, MORAVEL_TABLE_UNPAREN_ pair)
#define MORAVEL_TABLE_TAGGED_(Type, ...) MORAVEL_TABLE_TAGGED_I_(Type, __VA_ARGS__)
#define MORAVEL_TABLE_TAGGED_I_(Type, field, tags) \
  , ::moravel::table::internal::MakeField(#field, tags, &Type::field)
#define MORAVEL_TABLE_UNPAREN_(...) __VA_ARGS__

// 1 when `item` is parenthesised, else 0.
#define MORAVEL_TABLE_IS_PAREN_(item) \
  MORAVEL_TABLE_IS_PAREN_CHECK_(MORAVEL_TABLE_IS_PAREN_PROBE_ item)
#define MORAVEL_TABLE_IS_PAREN_PROBE_(...) ~, 1,
#define MORAVEL_TABLE_IS_PAREN_CHECK_(...) MORAVEL_TABLE_IS_PAREN_PICK_(__VA_ARGS__, 0, ~)
#define MORAVEL_TABLE_IS_PAREN_PICK_(x, n, ...) n

#define MORAVEL_TABLE_CAT_(a, b) MORAVEL_TABLE_CAT_I_(a, b)
#define MORAVEL_TABLE_CAT_I_(a, b) a##b

// Applies MORAVEL_TABLE_FIELD_ to every item (up to 256) by deferred
// recursion.
#define MORAVEL_TABLE_PARENS_ ()
#define MORAVEL_TABLE_EXPAND_(...) \
  MORAVEL_TABLE_EXPAND4_(          \
      MORAVEL_TABLE_EXPAND4_(MORAVEL_TABLE_EXPAND4_(MORAVEL_TABLE_EXPAND4_(__VA_ARGS__))))
#define MORAVEL_TABLE_EXPAND4_(...) \
  MORAVEL_TABLE_EXPAND3_(           \
      MORAVEL_TABLE_EXPAND3_(MORAVEL_TABLE_EXPAND3_(MORAVEL_TABLE_EXPAND3_(__VA_ARGS__))))
#define MORAVEL_TABLE_EXPAND3_(...) \
  MORAVEL_TABLE_EXPAND2_(           \
      MORAVEL_TABLE_EXPAND2_(MORAVEL_TABLE_EXPAND2_(MORAVEL_TABLE_EXPAND2_(__VA_ARGS__))))
#define MORAVEL_TABLE_EXPAND2_(...) \
  MORAVEL_TABLE_EXPAND1_(           \
      MORAVEL_TABLE_EXPAND1_(MORAVEL_TABLE_EXPAND1_(MORAVEL_TABLE_EXPAND1_(__VA_ARGS__))))
#define MORAVEL_TABLE_EXPAND1_(...) __VA_ARGS__
#define MORAVEL_TABLE_FOR_EACH_(Type, ...) \
  __VA_OPT__(MORAVEL_TABLE_EXPAND_(MORAVEL_TABLE_FOR_EACH_STEP_(Type, __VA_ARGS__)))
#define MORAVEL_TABLE_FOR_EACH_STEP_(Type, item, ...) \
  MORAVEL_TABLE_FIELD_(Type, item)                    \
  __VA_OPT__(MORAVEL_TABLE_FOR_EACH_AGAIN_ MORAVEL_TABLE_PARENS_(Type, __VA_ARGS__))
#define MORAVEL_TABLE_FOR_EACH_AGAIN_() MORAVEL_TABLE_FOR_EACH_STEP_

#endif  // MORAVEL_TABLE_RECORD_H_
