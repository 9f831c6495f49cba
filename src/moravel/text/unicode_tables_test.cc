/*
 * Checks the generated width and white space tables against the Unicode Character Database text
 * files, one code point at a time. The helpers read those files into arrays indexed by code point,
 * the tests derive the expected class or property from them, and the lookups ClassOf and
 * IsWhiteSpace must agree. A version test ties the tables, the data files and utf8proc together,
 * since comparing different Unicode versions would report false mismatches.
 */
#include "moravel/text/unicode_tables.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace moravel::table::text {
namespace {

using internal::WidthClass;

// One past U+10FFFF, so it serves both as the array size and as the loop bound.
constexpr char32_t kCodePoints = 0x110000;

std::string UcdPath(const std::string& name) {
  const char* dir = std::getenv("MORAVEL_UCD_DIR");
  return std::string(dir != nullptr ? dir : "/usr/share/unicode") + "/" + name;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Calls `fn(first, last, value)` for each "cp[..cp]; value" line.
template <typename Fn>
void ForEachRange(const std::string& file, Fn fn) {
  std::ifstream in(UcdPath(file));
  // ASSERT_TRUE returns from this helper only, not from the calling test. The failure is recorded,
  // but the caller goes on with the defaults it had filled in.
  ASSERT_TRUE(in) << UcdPath(file);
  for (std::string line; std::getline(in, line);) {
    // For "0009..000D ; White_Space # Cc" the comment is cut first, then fn gets 0x9, 0xD and
    // "White_Space". Blank and pure comment lines have no semicolon left and are skipped.
    line = line.substr(0, line.find('#'));
    const auto semi = line.find(';');
    if (semi == std::string::npos) continue;
    const std::string range = Trim(line.substr(0, semi));
    const auto dots = range.find("..");
    const char32_t first = static_cast<char32_t>(std::stoul(range.substr(0, dots), nullptr, 16));
    const char32_t last =
        dots == std::string::npos
            ? first
            : static_cast<char32_t>(std::stoul(range.substr(dots + 2), nullptr, 16));
    fn(first, last, Trim(line.substr(semi + 1)));
  }
}

std::vector<std::string> GeneralCategories() {
  // Code points that the file does not list are unassigned, which is category Cn.
  std::vector<std::string> gc(kCodePoints, "Cn");
  std::ifstream in(UcdPath("UnicodeData.txt"));
  char32_t range_first = 0;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    // Collects just the fields that end in a semicolon. The text after the last one is dropped,
    // which does no harm as only the first three fields are used.
    for (std::size_t pos = 0, next; (next = line.find(';', pos)) != std::string::npos;
         pos = next + 1) {
      f.push_back(line.substr(pos, next - pos));
    }
    const char32_t cp = static_cast<char32_t>(std::stoul(f[0], nullptr, 16));
    // Large blocks are given as a pair of lines, First and then Last. The start is remembered
    // until the Last line fills the whole range with its category.
    if (f[1].ends_with(", First>")) {
      range_first = cp;
    } else if (f[1].ends_with(", Last>")) {
      for (char32_t c = range_first; c <= cp; ++c) gc[c] = f[2];
    } else {
      gc[cp] = f[2];
    }
  }
  return gc;
}

TEST(UnicodeTablesTest, VersionsAgree) {
  // The first line of this data file holds its own file name, version included.
  std::ifstream in(UcdPath("EastAsianWidth.txt"));
  std::string first_line;
  std::getline(in, first_line);
  char version[32];
  std::snprintf(version, sizeof version, "%d.%d.%d", internal::kUnicodeVersionMajor,
                internal::kUnicodeVersionMinor, internal::kUnicodeVersionUpdate);
  char file_name[64];
  std::snprintf(file_name, sizeof file_name, "EastAsianWidth-%s.txt", version);
  EXPECT_NE(first_line.find(file_name), std::string::npos) << first_line;
  // Grapheme clusters come from utf8proc and must follow the same version.
  EXPECT_EQ(std::string(utf8proc_unicode_version()), version);
}

TEST(UnicodeTablesTest, WidthClassOfEveryCodePoint) {
  const std::vector<std::string> gc = GeneralCategories();
  std::vector<char> eaw(kCodePoints, 'N');  // "Na" is kept as 'n'

  // Unassigned code points that default to Wide.
  for (auto [lo, hi] : {std::pair<char32_t, char32_t>{0x3400, 0x4DBF},
                        {0x4E00, 0x9FFF},
                        {0xF900, 0xFAFF},
                        {0x20000, 0x2FFFD},
                        {0x30000, 0x3FFFD}}) {
    for (char32_t c = lo; c <= hi; ++c) eaw[c] = 'W';
  }
  // Must follow the Wide defaults above, so that explicit entries overwrite them.
  ForEachRange("EastAsianWidth.txt", [&](char32_t first, char32_t last, const std::string& v) {
    for (char32_t c = first; c <= last; ++c) eaw[c] = v == "Na" ? 'n' : v[0];
  });
  int mismatches = 0;
  for (char32_t cp = 0; cp < kCodePoints; ++cp) {
    WidthClass want;
    const std::string& cat = gc[cp];
    // The order of the branches matters, as the first match wins. Combining marks such as U+3099
    // are Wide in the data but must come out as zero width, so that test stands before the Wide
    // one.
    if (cp >= 0x20 && cp <= 0x7E) {
      want = internal::kNarrow;
    } else if (cp < 0x20 || cp == 0x7F || (cp >= 0xD800 && cp <= 0xDFFF) ||
               (cp >= 0x80 && cp <= 0x9F) || cat == "Cf" || cat == "Mn" || cat == "Me" ||
               cp == 0x2028 || cp == 0x2029 || cp == 0xFFFE || cp == 0xFFFF) {
      want = internal::kZeroWidth;
    } else if (eaw[cp] == 'W' || eaw[cp] == 'F' || (cp >= 0x1F1E6 && cp <= 0x1F1FF)) {
      want = internal::kWide;
    } else if (cp == 0xFFFD) {
      want = internal::kNarrow;
    } else if (eaw[cp] == 'A') {
      want = internal::kAmbiguous;
    } else {
      want = internal::kNarrow;
    }
    // Every mismatch is counted, but only the first 20 are printed, so a wrong table does not
    // flood the log.
    if (internal::ClassOf(cp) != want && ++mismatches <= 20) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(cp) << ": class "
                    << int{internal::ClassOf(cp)} << ", want " << int{want};
    }
  }
  EXPECT_EQ(mismatches, 0);
  // One past the last code point has no table entry; ClassOf must answer before it indexes.
  EXPECT_EQ(internal::ClassOf(0x110000), internal::kNarrow);
}

TEST(UnicodeTablesTest, WhiteSpaceOfEveryCodePoint) {
  std::vector<bool> want(kCodePoints, false);
  ForEachRange("PropList.txt", [&](char32_t first, char32_t last, const std::string& v) {
    if (v == "White_Space") {
      for (char32_t c = first; c <= last; ++c) want[c] = true;
    }
  });
  for (char32_t cp = 0; cp < kCodePoints; ++cp) {
    // ASSERT_EQ ends the test at the first mismatch, so a single code point is reported.
    ASSERT_EQ(internal::IsWhiteSpace(cp), want[cp])
        << "U+" << std::hex << static_cast<unsigned>(cp);
  }
}

}  // namespace
}  // namespace moravel::table::text
