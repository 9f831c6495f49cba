// Unicode data for the text layer, generated from the Unicode Character
// Database by tools/gen_unicode_tables.py into unicode_tables.cc.
//
// Internal to moravel/text; do not include from other folders.
#ifndef MORAVEL_TABLE_TEXT_UNICODE_TABLES_H_
#define MORAVEL_TABLE_TEXT_UNICODE_TABLES_H_

#include <cstddef>
#include <cstdint>

namespace moravel::table::text::internal {

inline constexpr int kUnicodeVersionMajor = 15;
inline constexpr int kUnicodeVersionMinor = 0;
inline constexpr int kUnicodeVersionUpdate = 0;

// The column class of a code point before the East Asian setting applies.
enum WidthClass : std::uint8_t {
  kZeroWidth = 0,  // controls, format characters, combining marks
  kNarrow = 1,     // one column
  kWide = 2,       // East Asian Wide and Fullwidth, regional indicators
  kAmbiguous = 3,  // East Asian Ambiguous: 2 columns in East Asian mode, else 1
};

inline constexpr int kWidthBlockBits = 8;
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

extern const std::uint8_t kWidthStage1[(kMaxCodePoint + 1) >> kWidthBlockBits];
extern const std::uint8_t kWidthStage2[];

struct WhiteSpaceRange {
  char32_t first = 0;
  char32_t last = 0;
};
extern const WhiteSpaceRange kWhiteSpaceRanges[];
extern const std::size_t kWhiteSpaceRangeCount;

// Returns the class of `cp`; code points above U+10FFFF are kNarrow (they
// only arise as U+FFFD from the decoder, which never yields them).
inline WidthClass ClassOf(char32_t cp) {
  if (cp > kMaxCodePoint) return kNarrow;
  constexpr unsigned kMask = (1u << kWidthBlockBits) - 1;
  const unsigned block = kWidthStage1[cp >> kWidthBlockBits];
  const unsigned index = (block << (kWidthBlockBits - 2)) | ((cp & kMask) >> 2);
  return static_cast<WidthClass>((kWidthStage2[index] >> ((cp & 3) * 2)) & 3);
}

// Returns whether `cp` has the White_Space property.
inline bool IsWhiteSpace(char32_t cp) {
  if (cp < 0x80) return cp == ' ' || (cp >= 0x09 && cp <= 0x0D);
  // Most text past ASCII (CJK above all) lies beyond the last range.
  if (cp > kWhiteSpaceRanges[kWhiteSpaceRangeCount - 1].last) return false;
  for (std::size_t i = 0; i < kWhiteSpaceRangeCount; ++i) {
    if (cp < kWhiteSpaceRanges[i].first) return false;
    if (cp <= kWhiteSpaceRanges[i].last) return true;
  }
  return false;
}

}  // namespace moravel::table::text::internal

#endif  // MORAVEL_TABLE_TEXT_UNICODE_TABLES_H_
