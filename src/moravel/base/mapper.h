// Mapper: the engine's small ordered map.
//
// A flat vector of (key, value) pairs kept sorted by key. The engine's maps are
// keyed by column index and hold a handful of entries, so a sorted vector beats
// a node-based map on every operation that matters; clearing and refilling a
// Mapper reuses its storage, which lets the renderer's per-line records be
// rebuilt without allocating.
//
// Example:
//   Mapper<int, int> widths{{0, 6}, {1, 6}};
//   widths.Get(5) == 0;  // a missing key reads as the value type's zero
#ifndef MORAVEL_TABLE_BASE_MAPPER_H_
#define MORAVEL_TABLE_BASE_MAPPER_H_

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace moravel::table::base {

template <typename K, typename V>
class Mapper {
 public:
  using Entry = std::pair<K, V>;

  Mapper() = default;
  Mapper(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) Set(e.first, e.second);
  }

  // Returns the value stored under `key`, or V{} when there is none.
  V Get(const K& key) const {
    const V* v = Find(key);
    return v ? *v : V{};
  }

  // Returns a pointer to the value under `key`, or nullptr.
  const V* Find(const K& key) const {
    if (const Entry* e = Direct(key)) return &e->second;
    auto it = Lower(key);
    return it != entries_.end() && it->first == key ? &it->second : nullptr;
  }
  V* Find(const K& key) {
    if (const Entry* e = Direct(key)) return &const_cast<Entry*>(e)->second;
    auto it = Lower(key);
    return it != entries_.end() && it->first == key ? &it->second : nullptr;
  }

  bool Has(const K& key) const { return Find(key) != nullptr; }

  // Stores `value` under `key`, replacing any earlier value.
  void Set(const K& key, V value) { Slot(key) = std::move(value); }

  // Returns the value under `key`, inserting V{} first when it is missing.
  V& Slot(const K& key) {
    if (!entries_.empty() && entries_.back().first < key) {
      return entries_.emplace_back(key, V{}).second;
    }
    auto it = Lower(key);
    if (it == entries_.end() || !(it->first == key)) it = entries_.emplace(it, key, V{});
    return it->second;
  }

  void Delete(const K& key) {
    auto it = Lower(key);
    if (it != entries_.end() && it->first == key) entries_.erase(it);
  }

  // Removes every entry but keeps the storage for reuse.
  void Clear() { entries_.clear(); }

  int Len() const { return static_cast<int>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }

  // Returns the keys in ascending order.
  std::vector<K> SortedKeys() const {
    std::vector<K> keys;
    keys.reserve(entries_.size());
    for (const auto& e : entries_) keys.push_back(e.first);
    return keys;
  }

  // Iteration visits the entries in ascending key order.
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }

  friend bool operator==(const Mapper&, const Mapper&) = default;

 private:
  // Column maps are keyed 0..n-1 almost always; then key k sits at slot k
  // and no search is needed.
  const Entry* Direct(const K& key) const {
    if constexpr (std::is_integral_v<K>) {
      if (key >= 0 && static_cast<std::size_t>(key) < entries_.size()) {
        const Entry& e = entries_[static_cast<std::size_t>(key)];
        if (e.first == key) return &e;
      }
    }
    return nullptr;
  }

  auto Lower(const K& key) const {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const Entry& e, const K& k) { return e.first < k; });
  }
  auto Lower(const K& key) {
    return std::lower_bound(entries_.begin(), entries_.end(), key,
                            [](const Entry& e, const K& k) { return e.first < k; });
  }

  std::vector<Entry> entries_;
};

}  // namespace moravel::table::base

#endif  // MORAVEL_TABLE_BASE_MAPPER_H_
