// UTF-8 decoding for the whole engine: one code point at a time, never
// failing.
//
// A byte that does not start a well-formed sequence (a stray continuation
// byte, an overlong form, a surrogate, a value above U+10FFFF or a truncated
// sequence) decodes as U+FFFD with `valid` false and a size of one byte, so a
// walk always advances and sees every byte.
#ifndef MORAVEL_TABLE_TEXT_UTF8_H_
#define MORAVEL_TABLE_TEXT_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace moravel::table::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

namespace internal {

// True when no byte of the eight in `w` lies outside 0x20..0x7E. A byte
// below 0x20 borrows into its high bit; DEL and bytes from 0x80 up set it
// once one is added.
inline bool PrintableWord(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const std::uint64_t below_space = (w - kOnes * 0x20) & ~w;
  const std::uint64_t del_or_high = (w + kOnes) | w;
  return ((below_space | del_or_high) & kHighs) == 0;
}

inline std::uint64_t LoadWord(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The bytes of a text of 1 to 7 bytes as one word, every byte of it read
// at least once and the word filled up with bytes taken from the text, so
// that PrintableWord judges exactly the text's bytes.
inline std::uint64_t LoadShort(const unsigned char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    return head | (static_cast<std::uint64_t>(tail) << 32);
  }
  const std::uint64_t first = p[0], middle = p[n / 2], last = p[n - 1];
  return (first | (middle << 8) | (last << 16)) * 0x0000000001000001ull | (first << 56) |
         (first << 48);
}

}  // namespace internal

// Returns whether every byte of `text` is printable ASCII (0x20..0x7E); true
// for "". Reads the text a word at a time, the last word overlapping the one
// before it, so a short cell costs a few instructions.
inline bool IsPrintableAscii(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  if (n < 8) return n == 0 || internal::PrintableWord(internal::LoadShort(p, n));
  for (std::size_t i = 0; i + 8 < n; i += 8) {
    if (!internal::PrintableWord(internal::LoadWord(p + i))) return false;
  }
  return internal::PrintableWord(internal::LoadWord(p + n - 8));
}

// Returns how many leading bytes of `text` are printable ASCII (0x20..0x7E),
// taken eight at a time: the fast path of every walk over mostly ASCII text.
inline std::size_t PrintablePrefix(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if (!internal::PrintableWord(internal::LoadWord(p + i))) break;
  }
  // The last bytes of an all-printable text, in one word when it has eight.
  if (i < n && i + 8 > n && n >= 8 && internal::PrintableWord(internal::LoadWord(p + n - 8))) {
    return n;
  }
  while (i < n && p[i] >= 0x20 && p[i] <= 0x7E) ++i;
  return i;
}

struct Decoded {
  char32_t cp = kReplacementChar;
  std::uint32_t size = 1;  // bytes consumed, 1 to 4
  bool valid = false;
};

// Decodes the code point at `p`; `end` is one past the last readable byte and
// must be greater than `p`.
inline Decoded DecodeUtf8(const unsigned char* p, const unsigned char* end) {
  const unsigned b0 = p[0];
  if (b0 < 0x80) return {b0, 1, true};
  const std::ptrdiff_t avail = end - p;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (avail >= 2 && (p[1] & 0xC0) == 0x80) {
      return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (p[1] & 0x3F)), 2, true};
    }
    return {};
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (avail < 3) return {};
    const unsigned b1 = p[1];
    const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned hi = b0 == 0xED ? 0x9F : 0xBF;
    if (b1 < lo || b1 > hi || (p[2] & 0xC0) != 0x80) return {};
    return {static_cast<char32_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (p[2] & 0x3F)), 3,
            true};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (avail < 4) return {};
    const unsigned b1 = p[1];
    const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (b1 < lo || b1 > hi || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80) return {};
    const unsigned b2 = p[2];
    const unsigned b3 = p[3];
    return {static_cast<char32_t>(((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) |
                                  (b3 & 0x3F)),
            4, true};
  }
  return {};
}

inline Decoded DecodeUtf8(std::string_view text, std::size_t pos) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  return DecodeUtf8(p + pos, p + text.size());
}

// Appends the UTF-8 form of `cp` (a valid scalar value) to `out`.
inline void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace internal {

// Where the last sequence of [begin, end) (not empty) starts: at most three
// continuation bytes back from its end, at the byte that should lead them.
inline const unsigned char* LastSequenceStart(const unsigned char* begin,
                                              const unsigned char* end) {
  const unsigned char* start = end - 1;
  for (int k = 0; k < 3 && start > begin && (*start & 0xC0) == 0x80; ++k) --start;
  return start;
}

}  // namespace internal

// Decodes the code point that ends `text` (not empty): the last well-formed
// sequence, or U+FFFD of one byte when the text does not end in one.
inline Decoded DecodeLastUtf8(std::string_view text) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = begin + text.size();
  if (end[-1] < 0x80) return {end[-1], 1, true};
  const unsigned char* start = internal::LastSequenceStart(begin, end);
  const Decoded d = DecodeUtf8(start, end);
  if (d.valid && start + d.size == end) return d;
  return {};
}

namespace internal {
using text::AppendUtf8;
using text::Decoded;
using text::DecodeUtf8;
using text::kReplacementChar;
}  // namespace internal

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_UTF8_H_
