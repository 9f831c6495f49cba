/*
 * Checks the sorted-vector map first with small fixed cases, then with random operations mirrored
 * on a std::map. The fixed cases pin reads of missing keys, insertion through Slot, duplicate
 * keys, equality and reuse after Clear. The random part probes both maps after each step and
 * compares their full contents at the end, for signed, unsigned and string keys.
 */
#include "moravel/base/mapper.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace moravel::table::base {
namespace {

struct Cell {
  std::string data;
  int width = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

TEST(MapperTest, MissingKeysReadAsZeroWithoutInserting) {
  const Mapper<int, int> ints{{0, 6}, {1, 6}};
  EXPECT_EQ(ints.Get(5), 0);
  EXPECT_EQ(ints.Get(-1), 0);
  EXPECT_EQ(ints.Find(5), nullptr);
  EXPECT_FALSE(ints.Has(5));
  EXPECT_EQ(ints.Len(), 2);

  const Mapper<std::string, std::string> texts{{"a", "x"}};
  EXPECT_EQ(texts.Get("b"), "");
  // Key 2 sits in slot 0 of a one-entry map, so the direct index misses and the binary search has
  // to find it.
  const Mapper<int, Cell> cells{{2, {"ab", 2}}};
  EXPECT_EQ(cells.Get(0), Cell{});
  EXPECT_EQ(cells.Get(2), (Cell{"ab", 2}));
  EXPECT_EQ(cells.Len(), 1);
}

TEST(MapperTest, SlotInsertsZeroAndHandsOutTheStoredValue) {
  Mapper<int, int> m{{3, 30}};
  int& fresh = m.Slot(1);
  EXPECT_EQ(fresh, 0);
  fresh = 10;
  // Key 3 already exists, so Slot adds nothing here; an insertion could move the entries and leave
  // `fresh` dangling.
  m.Slot(3) += 1;
  *m.Find(1) += 5;
  EXPECT_EQ(m.Get(1), 15);
  EXPECT_EQ(m.Get(3), 31);
  EXPECT_EQ(m.SortedKeys(), (std::vector<int>{1, 3}));
}

TEST(MapperTest, InitializerListSortsAndLastDuplicateWins) {
  const Mapper<int, int> m{{5, 1}, {-2, 2}, {0, 3}, {5, 4}};
  EXPECT_EQ(m.SortedKeys(), (std::vector<int>{-2, 0, 5}));
  EXPECT_EQ(m.Get(5), 4);
  std::vector<std::pair<int, int>> seen(m.begin(), m.end());
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{-2, 2}, {0, 3}, {5, 4}}));
}

// Equality compares the entry vectors element by element, which works only because both are kept
// sorted.
TEST(MapperTest, EqualityIgnoresInsertionOrder) {
  Mapper<int, int> a;
  a.Set(2, 1);
  a.Set(0, 1);
  Mapper<int, int> b;
  b.Set(0, 1);
  b.Set(2, 1);
  EXPECT_EQ(a, b);
  b.Set(2, 2);
  EXPECT_NE(a, b);
}

TEST(MapperTest, ClearEmptiesAndTheMapRefillsCleanly) {
  Mapper<int, int> m{{0, 1}, {1, 2}, {2, 3}};
  m.Clear();
  EXPECT_TRUE(m.Empty());
  EXPECT_EQ(m.Get(1), 0);
  // Key 1 now lands in slot 0, so Get(0) meets an entry with another key there and must still
  // report it missing.
  m.Set(1, 7);
  EXPECT_EQ(m.Len(), 1);
  EXPECT_EQ(m.Get(0), 0);
  EXPECT_EQ(m.Get(1), 7);
}

// Random operations checked against std::map. Small key ranges make every
// layout occur: dense 0..n-1 column maps, gaps, negative keys, appends at the
// end and inserts in the middle.
template <typename K>
void CheckAgainstModel(std::uint32_t seed, const std::vector<K>& keys) {
  // Names the seed in a failure, which is enough to replay the run.
  SCOPED_TRACE(seed);
  std::mt19937 rng(seed);
  auto pick = [&] { return keys[rng() % keys.size()]; };
  Mapper<K, int> m;
  std::map<K, int> model;
  for (int step = 0; step < 400; ++step) {
    const K key = pick();
    const int value = static_cast<int>(rng() % 100);
    switch (rng() % 6) {
      case 0:
        m.Set(key, value);
        model[key] = value;
        break;
      case 1:
        m.Slot(key) += value;
        model[key] += value;
        break;
      case 2:
        m.Delete(key);
        model.erase(key);
        break;
      case 3:
        // Clears on about one step in 48, so the map has time to grow between clears.
        if (rng() % 8 == 0) {
          m.Clear();
          model.clear();
        }
        break;
      default: break;
    }
    // Drawn separately from `key`, so the check also reaches entries the step should have left
    // alone.
    const K probe = pick();
    const auto it = model.find(probe);
    ASSERT_EQ(m.Has(probe), it != model.end()) << "step " << step;
    // A stored 0 and a missing key both read as 0 here; the Has check above tells them apart.
    ASSERT_EQ(m.Get(probe), it != model.end() ? it->second : 0) << "step " << step;
    ASSERT_EQ(std::as_const(m).Find(probe) != nullptr, it != model.end()) << "step " << step;
  }
  // std::map iterates in ascending key order, so the two vectors must match position by position.
  std::vector<std::pair<K, int>> want(model.begin(), model.end());
  std::vector<std::pair<K, int>> got(m.begin(), m.end());
  EXPECT_EQ(got, want);
  std::vector<K> want_keys;
  for (const auto& [k, v] : model) want_keys.push_back(k);
  EXPECT_EQ(m.SortedKeys(), want_keys);
  EXPECT_EQ(m.Len(), static_cast<int>(model.size()));
}

TEST(MapperTest, MatchesAnOrderedMapModel) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    CheckAgainstModel<int>(seed, {-3, -1, 0, 1, 2, 3, 4, 5, 7, 8, 12});
    CheckAgainstModel<std::size_t>(seed, {0, 1, 2, 3, 5, 9});
    // String keys never take the direct index, so each lookup goes through the binary search.
    CheckAgainstModel<std::string>(seed, {"", "a", "ab", "b", "B", "col"});
  }
}

}  // namespace
}  // namespace moravel::table::base
