// Stringers: converters a caller registers for one value type each.
//
// A converter takes a value of its type and returns its text (one cell) or a
// list of texts. Append tries the table's converters before every other
// conversion rule (convert.h): on the row input as a whole, where a list of
// texts becomes that many cells, and on each element of several values, of a
// list or of a record's fields, where the texts are joined by one space into
// one cell. Header and Footer titles are not converted this way.
//
// Converters are found by the value's exact type (after removing const and
// references): one for `Money` serves neither `Money*` nor a class derived
// from it. The last converter registered for a type wins.
//
// A value of a type with no text form of its own (HasTextForm, convert.h),
// such as a plain struct, is converted by a converter alone: without one,
// Append returns an error and stores nothing. A type that has a text form
// can be made to need its converter the same way by declaring it with
// MORAVEL_TABLE_CONVERTED(Type), at namespace scope in its own namespace.
//
// Example:
//   struct Money { long cents; };  // a plain struct: no text form of its own
//   struct Point { int x, y; };
//   std::string printed;
//   base::StringWriter sink(printed);
//   auto table = NewTable(sink, WithStringer([](const Money& m) {
//     return std::to_string(m.cents) + " ct";
//   }));
//   table->Options(WithStringer<Point>([](const auto& p) {
//     return std::vector<std::string>{std::to_string(p.x), std::to_string(p.y)};
//   }));
//   table->Append(Money{1250}, "fee");  // one cell per value: "1250 ct", "fee"
//   table->Append(Point{3, 4});         // the list of texts: a cell each
//   table->Render();
//   printed == "┌─────────┬─────┐\n"
//              "│ 1250 ct │ fee │\n"
//              "│ 3       │ 4   │\n"
//              "└─────────┴─────┘\n";
#ifndef MORAVEL_TABLE_STRINGER_H_
#define MORAVEL_TABLE_STRINGER_H_

#include <concepts>
#include <functional>
#include <memory>
#include <ranges>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "moravel/convert.h"
#include "moravel/text/lru.h"

namespace moravel::table {

namespace internal {

// What a converter may return.
template <typename R>
concept TextResult = std::convertible_to<R, std::string>;
template <typename R>
concept TextListResult = std::ranges::input_range<R> &&
    std::convertible_to<std::ranges::range_reference_t<R>, std::string>;

// The value type of a one-parameter converter.
template <typename F>
struct StringerArg {};
template <typename R, typename A>
struct StringerArg<std::function<R(A)>> {
  using type = std::remove_cvref_t<A>;
};

}  // namespace internal

// A type-erased converter: called with a pointer to a value of the type it
// was registered for.
using StringerFunc = std::function<std::vector<std::string>(const void* value)>;

// The converter lookups a table remembers: one entry per value type met.
inline constexpr int kStringerCacheCapacity = 10240;

// The converters of one table. Every registration is kept; lookups by type go
// through a least-recently-used cache of kStringerCacheCapacity entries that
// also remembers types without a converter, so a table that meets many types
// stays bounded.
class Stringers {
 public:
  Stringers() : cache_(kStringerCacheCapacity) {}
  Stringers(const Stringers&) = delete;
  Stringers& operator=(const Stringers&) = delete;

  // Registers `fn` for values of type `T`, replacing an earlier one.
  template <typename T, typename F>
  void Add(F fn) {
    using Result = std::invoke_result_t<F&, const T&>;
    static_assert(internal::TextResult<Result> || internal::TextListResult<Result>,
                  "a converter returns a text or a list of texts");
    Add(typeid(T), [fn = std::move(fn)](const void* value) {
      decltype(auto) result = fn(*static_cast<const T*>(value));
      std::vector<std::string> cells;
      if constexpr (internal::TextResult<Result>) {
        cells.emplace_back(std::forward<decltype(result)>(result));
      } else {
        for (auto&& text : result) cells.emplace_back(text);
      }
      return cells;
    });
  }
  void Add(std::type_index type, StringerFunc fn);

  // Returns the converter for values of type `T`, or null. The pointer stays
  // valid as long as this object does.
  template <typename T>
  const StringerFunc* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  const StringerFunc* Find(std::type_index type) const;

  // True when no converter is registered.
  bool empty() const { return registered_.empty(); }
  // The number of types whose lookup is remembered.
  int CachedTypes() const { return cache_.Len(); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<const StringerFunc>> registered_;
  // Lookups change recency, so even a const lookup updates the cache.
  mutable text::LRU<std::type_index, std::shared_ptr<const StringerFunc>> cache_;
};

}  // namespace moravel::table

// Declares that values of `Type` take their text from a table's converter.
#define MORAVEL_TABLE_CONVERTED(Type) \
  [[maybe_unused]] inline constexpr bool MoravelTableConverted(const Type*) { return true; }

#endif  // MORAVEL_TABLE_STRINGER_H_
