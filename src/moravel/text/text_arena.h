// TextArena: stable storage for texts that a render computes.
//
// Prepared lines hold string views. A cell whose text preparation leaves
// unchanged views the table's own storage; a text that preparation changed
// (trimmed copies excepted, which are views too) is stored here, in large
// blocks, so a render does not allocate per cell.
#ifndef MORAVEL_TABLE_TEXT_TEXT_ARENA_H_
#define MORAVEL_TABLE_TEXT_TEXT_ARENA_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace moravel::table::text {

class TextArena {
 public:
  TextArena() = default;
  TextArena(TextArena&&) = default;
  TextArena& operator=(TextArena&&) = default;

  // Copies `text` into the arena and returns a view that stays valid as long
  // as the arena lives.
  std::string_view Store(std::string_view text) {
    if (text.empty()) return {};
    char* at = Allocate(text.size());
    std::memcpy(at, text.data(), text.size());
    return {at, text.size()};
  }

  // Forgets every text stored so far, invalidating their views, and keeps one
  // block for the texts to come, so a caller that stores a few texts per
  // round and clears between rounds allocates once.
  void Clear() {
    if (blocks_.empty()) return;
    if (blocks_.size() == 1 && blocks_.front().get() == current_) {
      used_ = 0;  // the common round: one block, kept
      return;
    }
    std::unique_ptr<char[]> first;
    for (auto& block : blocks_) {
      if (block.get() == current_) first = std::move(block);
    }
    blocks_.clear();
    if (first) {
      blocks_.push_back(std::move(first));
    } else {
      current_ = nullptr;
      block_size_ = 0;
    }
    used_ = 0;
  }

  // Returns `size` bytes of uninitialised storage that stay valid as long as
  // the arena lives.
  char* Allocate(std::size_t size) {
    if (size > kBlockSize / 4) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
      return blocks_.back().get();
    }
    if (used_ + size > block_size_) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
      current_ = blocks_.back().get();
      block_size_ = kBlockSize;
      used_ = 0;
    }
    char* at = current_ + used_;
    used_ += size;
    return at;
  }

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* current_ = nullptr;
  std::size_t block_size_ = 0;
  std::size_t used_ = 0;
};

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_TEXT_ARENA_H_
