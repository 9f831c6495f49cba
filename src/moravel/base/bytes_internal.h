// Copying and filling the few bytes a table cell or glyph takes, without a
// library call each time.
//
// Internal to the engine: do not include from a public header.
//
// A drawn line is built from many pieces of a few bytes (a padding byte, a
// glyph, a number); at that size the call into memcpy or memset costs more
// than the work. These move such pieces with fixed-size copies the compiler
// turns into plain loads and stores, and hand longer ones to the library.
#ifndef MORAVEL_TABLE_BASE_BYTES_INTERNAL_H_
#define MORAVEL_TABLE_BASE_BYTES_INTERNAL_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace moravel::table::base {

// Copies n bytes, sizeof(Word) <= n <= 2 * sizeof(Word), as two word moves
// that overlap in the middle.
template <typename Word>
inline void CopyHeadAndTail(char* dst, const char* src, std::size_t n) {
  Word head, tail;
  std::memcpy(&head, src, sizeof(Word));
  std::memcpy(&tail, src + n - sizeof(Word), sizeof(Word));
  std::memcpy(dst, &head, sizeof(Word));
  std::memcpy(dst + n - sizeof(Word), &tail, sizeof(Word));
}

// Copies `n` bytes from `src` to `dst` (not overlapping); returns dst + n.
inline char* CopyBytes(char* dst, const char* src, std::size_t n) {
  struct Word16 {
    std::uint64_t low, high;
  };
  if (n > 32) {
    std::memcpy(dst, src, n);
  } else if (n >= 16) {
    CopyHeadAndTail<Word16>(dst, src, n);
  } else if (n >= 8) {
    CopyHeadAndTail<std::uint64_t>(dst, src, n);
  } else if (n >= 4) {
    CopyHeadAndTail<std::uint32_t>(dst, src, n);
  } else if (n > 0) {
    // 1..3 bytes: first, middle and last (some the same byte).
    const char first = src[0], middle = src[n / 2], last = src[n - 1];
    dst[0] = first;
    dst[n / 2] = middle;
    dst[n - 1] = last;
  }
  return dst + n;
}

// Writes `n` copies of `byte` at `dst`; returns dst + n.
inline char* FillBytes(char* dst, char byte, std::size_t n) {
  if (n >= 16) {
    std::memset(dst, byte, n);
    return dst + n;
  }
  const std::uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(byte);
  if (n >= 8) {
    std::memcpy(dst, &pattern, 8);
    std::memcpy(dst + n - 8, &pattern, 8);
  } else if (n >= 4) {
    std::memcpy(dst, &pattern, 4);
    std::memcpy(dst + n - 4, &pattern, 4);
  } else if (n > 0) {
    dst[0] = byte;
    dst[n / 2] = byte;
    dst[n - 1] = byte;
  }
  return dst + n;
}

}  // namespace moravel::table::base

#endif  // MORAVEL_TABLE_BASE_BYTES_INTERNAL_H_
