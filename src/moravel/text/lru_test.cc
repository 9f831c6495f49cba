/*
 * Checks the LRU cache through its public calls. Fixed sequences pin down the eviction order, the
 * hit and miss counts, the eviction callback and the capacity extremes; a long pseudo-random run
 * is compared with a plain vector, and finally four threads share one instance. A successful Get
 * refreshes its entry and a lookup can move a counter, so the order of the checks inside a test
 * matters.
 */
#include "moravel/text/lru.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace moravel::table::text {
namespace {

using ::testing::Pair;

TEST(LRUTest, EvictsLeastRecentlyUsed) {
  LRU<int, std::string> cache(2);
  EXPECT_FALSE(cache.Add(1, "one"));
  EXPECT_FALSE(cache.Add(2, "two"));
  EXPECT_THAT(cache.Get(1), Pair("one", true));
  // The Get above made 1 the most recent, so the third key pushes out 2, although 1 was added
  // first.
  EXPECT_TRUE(cache.Add(3, "three"));
  EXPECT_THAT(cache.Get(2), Pair("", false));
  EXPECT_THAT(cache.Get(1), Pair("one", true));
  EXPECT_THAT(cache.Get(3), Pair("three", true));
  EXPECT_EQ(cache.Len(), 2);
}

TEST(LRUTest, AddingExistingKeyReplacesAndRefreshes) {
  LRU<int, int> cache(2);
  cache.Add(1, 10);
  cache.Add(2, 20);
  EXPECT_FALSE(cache.Add(1, 11));  // 1 is now the most recent
  EXPECT_EQ(cache.Len(), 2);
  EXPECT_TRUE(cache.Add(3, 30));  // evicts 2
  EXPECT_THAT(cache.Get(1), Pair(11, true));
  EXPECT_THAT(cache.Get(2), Pair(0, false));
}

TEST(LRUTest, FailedGetChangesNoOrderButCountsMiss) {
  LRU<int, int> cache(2);
  cache.Add(1, 10);
  cache.Add(2, 20);
  EXPECT_THAT(cache.Get(7), Pair(0, false));
  cache.Add(3, 30);  // 1 is still the oldest
  EXPECT_THAT(cache.Get(1), Pair(0, false));
  EXPECT_THAT(cache.Get(2), Pair(20, true));
  // Get(2) is the one hit; Get(7) and the Get(1) after its eviction are the two misses.
  EXPECT_EQ(cache.Hits(), 1u);
  EXPECT_EQ(cache.Misses(), 2u);
}

TEST(LRUTest, CapacityBelowOneIsInert) {
  for (int capacity : {0, -3}) {
    SCOPED_TRACE(capacity);
    auto cache = NewLRU<std::string, int>(capacity);
    EXPECT_FALSE(cache->Add("a", 1));
    EXPECT_THAT(cache->Get("a"), Pair(0, false));
    EXPECT_EQ(cache->Len(), 0);
    // Below a capacity of one, even the failed Get above must leave both counters at zero.
    EXPECT_EQ(cache->Hits() + cache->Misses(), 0u);
    cache->Purge();
  }
}

TEST(LRUTest, HugeCapacityAllocatesOnlyWhatItHolds) {
  LRU<std::string, int> cache(INT_MAX);
  EXPECT_FALSE(cache.Add("a", 1));
  EXPECT_THAT(cache.Get("a"), Pair(1, true));
  EXPECT_EQ(cache.Len(), 1);
}

TEST(LRUTest, EvictionCallbackSeesEachEvictionOnceBeforeInsert) {
  std::vector<std::pair<int, int>> evicted;
  auto cache =
      NewLRUEvict<int, int>(2, [&](const int& k, const int& v) { evicted.emplace_back(k, v); });
  cache->Add(1, 10);
  cache->Add(2, 20);
  cache->Add(3, 30);
  cache->Add(4, 40);
  cache->Add(4, 41);  // replacing evicts nothing
  // 3 pushes out 1 and 4 pushes out 2, so the pairs arrive oldest first.
  EXPECT_EQ(evicted, (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}}));
  EXPECT_EQ(cache->Len(), 2);
}

TEST(LRUTest, PurgeEmptiesAndCacheStaysUsable) {
  int evictions = 0;
  LRU<int, int> cache(3, [&](const int&, const int&) { ++evictions; });
  for (int i = 0; i < 3; ++i) cache.Add(i, i);
  cache.Purge();
  EXPECT_EQ(cache.Len(), 0);
  EXPECT_EQ(evictions, 0);
  for (int i = 0; i < 4; ++i) cache.Add(i, i);
  // Keys 0 to 2 refill the purged cache without an eviction; only key 3 pushes one out, key 0.
  EXPECT_EQ(evictions, 1);
  EXPECT_THAT(cache.Get(0), Pair(0, false));
  EXPECT_THAT(cache.Get(3), Pair(3, true));
}

TEST(LRUTest, LongSequenceMatchesReferenceModel) {
  // A plain vector in recency order is the reference.
  constexpr int kCapacity = 5;
  LRU<int, int> cache(kCapacity);
  std::vector<int> model;  // front = most recent
  unsigned seed = 12345;
  for (int step = 0; step < 5000; ++step) {
    seed = seed * 1103515245u + 12345u;
    // Nine possible keys for five slots keep hits, misses and evictions all occurring.
    int key = static_cast<int>((seed >> 16) % 9);
    auto pos = std::find(model.begin(), model.end(), key);
    if ((seed >> 8) & 1) {
      // Must be settled before the model changes, because erasing from or inserting into the
      // vector invalidates pos.
      bool expect_evict = pos == model.end() && model.size() == kCapacity;
      if (pos != model.end()) model.erase(pos);
      if (expect_evict) model.pop_back();
      model.insert(model.begin(), key);
      ASSERT_EQ(cache.Add(key, key * 2), expect_evict) << "step " << step;
    } else {
      bool present = pos != model.end();
      if (present) {
        model.erase(pos);
        model.insert(model.begin(), key);
      }
      // Key 0 is stored with value 0, so for it only the flag tells a hit from a miss.
      ASSERT_EQ(cache.Get(key), std::make_pair(present ? key * 2 : 0, present)) << "step " << step;
    }
    ASSERT_EQ(cache.Len(), static_cast<int>(model.size()));
  }
}

TEST(LRUTest, SharedBetweenThreads) {
  LRU<int, int> cache(64);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 20000; ++i) {
        int key = (i * 7 + t) % 100;
        cache.Add(key, key);
        auto [value, found] = cache.Get(key + 1);
        // Another thread may evict the key between Add and Get, and key 100 is never added, so a
        // miss is fine; only a wrong value fails.
        if (found) {
          EXPECT_EQ(value, key + 1);
        }
        cache.Len();
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_LE(cache.Len(), 64);
  EXPECT_EQ(cache.Hits() + cache.Misses(), 4u * 20000u);
}

}  // namespace
}  // namespace moravel::table::text
