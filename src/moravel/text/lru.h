// LRU: a bounded, thread-safe cache that evicts the least recently used entry.
//
// Both Add (of a new or an existing key) and a successful Get count as a use;
// a failed Get changes nothing but the miss counter. A capacity below 1 makes
// the cache inert: it stores nothing and finds nothing.
//
// Example:
//   LRU<std::string, int> cache(2);
//   cache.Add("one", 1);
//   cache.Add("two", 2);
//   cache.Get("one");            // {1, true}; "two" is now the oldest
//   cache.Add("three", 3);       // true: "two" was evicted
//
// Lookups may use any type the hasher and the equality accept when both
// declare `is_transparent`, so a cache keyed by std::string can be queried
// with a std::string_view without building a string.
#ifndef MORAVEL_TABLE_TEXT_LRU_H_
#define MORAVEL_TABLE_TEXT_LRU_H_

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace moravel::table::text {

// The operations a table engine needs from a cache, independent of its policy.
template <typename K, typename V>
class Cache {
 public:
  virtual ~Cache() = default;
  // Stores `value` under `key`; returns true when that evicted another entry.
  virtual bool Add(const K& key, V value) = 0;
  // Returns the value stored under `key` and true, or V{} and false.
  virtual std::pair<V, bool> Get(const K& key) = 0;
  // Removes every entry.
  virtual void Purge() = 0;
};

// Called with the key and the value of each evicted entry, while the cache's
// lock is held. Note: it must not call back into the same cache.
template <typename K, typename V>
using EvictCallback = std::function<void(const K&, const V&)>;

template <typename K, typename V, typename Hash = std::hash<K>, typename Eq = std::equal_to<K>>
class LRU final : public Cache<K, V> {
 public:
  // A cache holding at most `capacity` entries; inert when `capacity` < 1.
  explicit LRU(int capacity, EvictCallback<K, V> on_evict = {})
      : size_(capacity), on_evict_(std::move(on_evict)) {
    // The capacity is only a size hint; a huge one must not allocate up front.
    if (size_ > 0) items_.reserve(static_cast<std::size_t>(std::min(size_, kMaxReserve)));
  }
  LRU(const LRU&) = delete;
  LRU& operator=(const LRU&) = delete;

  bool Add(const K& key, V value) override {
    if (size_ < 1) return false;
    std::lock_guard lock(mu_);
    if (auto it = items_.find(key); it != items_.end()) {
      it->second.value = std::move(value);
      moveToFront(&*it);
      return false;
    }
    bool evicted = false;
    if (static_cast<std::ptrdiff_t>(items_.size()) >= size_) {
      removeOldest();
      evicted = true;
    }
    auto [it, inserted] = items_.try_emplace(key, std::move(value));
    (void)inserted;
    addToFront(&*it);
    return evicted;
  }

  std::pair<V, bool> Get(const K& key) override { return Find(key); }

  // Get for any key type the hasher and the equality accept (heterogeneous).
  template <typename Q>
  std::pair<V, bool> Find(const Q& key) {
    if (size_ < 1) return {V{}, false};
    std::lock_guard lock(mu_);
    auto it = items_.find(key);
    if (it == items_.end()) {
      misses_.fetch_add(1, std::memory_order_relaxed);
      return {V{}, false};
    }
    hits_.fetch_add(1, std::memory_order_relaxed);
    moveToFront(&*it);
    return {it->second.value, true};
  }

  // Removes every entry without calling the eviction callback.
  void Purge() override {
    if (size_ < 1) return;
    std::lock_guard lock(mu_);
    items_.clear();
    head_ = tail_ = nullptr;
  }

  // Returns the number of entries.
  int Len() const {
    if (size_ < 1) return 0;
    std::lock_guard lock(mu_);
    return static_cast<int>(items_.size());
  }

  int Capacity() const { return size_; }
  std::uint64_t Hits() const { return hits_.load(std::memory_order_relaxed); }
  std::uint64_t Misses() const { return misses_.load(std::memory_order_relaxed); }

 private:
  static constexpr int kMaxReserve = 1 << 16;
  struct Entry;
  // Map nodes never move, so the recency list links the map's own nodes and
  // every key is stored once.
  using Node = std::pair<const K, Entry>;
  struct Entry {
    explicit Entry(V v) : value(std::move(v)) {}
    V value;
    Node* prev = nullptr;  // towards head_, the most recently used
    Node* next = nullptr;
  };

  void removeNode(Node* node) {
    Entry& e = node->second;
    if (e.prev != nullptr) {
      e.prev->second.next = e.next;
    } else {
      head_ = e.next;
    }
    if (e.next != nullptr) {
      e.next->second.prev = e.prev;
    } else {
      tail_ = e.prev;
    }
    e.prev = e.next = nullptr;
  }

  void addToFront(Node* node) {
    node->second.prev = nullptr;
    node->second.next = head_;
    if (head_ != nullptr) head_->second.prev = node;
    head_ = node;
    if (tail_ == nullptr) tail_ = node;
  }

  void moveToFront(Node* node) {
    if (node == head_) return;
    removeNode(node);
    addToFront(node);
  }

  void removeOldest() {
    Node* oldest = tail_;
    if (oldest == nullptr) return;
    if (on_evict_) on_evict_(oldest->first, oldest->second.value);
    removeNode(oldest);
    items_.erase(items_.find(oldest->first));
  }

  const int size_;
  std::unordered_map<K, Entry, Hash, Eq> items_;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  EvictCallback<K, V> on_evict_;
  mutable std::mutex mu_;
  std::atomic<std::uint64_t> hits_{0};
  std::atomic<std::uint64_t> misses_{0};
};

// Returns a new, empty cache of `capacity` entries without eviction callback.
template <typename K, typename V>
std::unique_ptr<LRU<K, V>> NewLRU(int capacity) {
  return std::make_unique<LRU<K, V>>(capacity);
}

// Returns a new, empty cache of `capacity` entries that reports evictions.
template <typename K, typename V>
std::unique_ptr<LRU<K, V>> NewLRUEvict(int capacity, EvictCallback<K, V> on_evict) {
  return std::make_unique<LRU<K, V>>(capacity, std::move(on_evict));
}

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_LRU_H_
