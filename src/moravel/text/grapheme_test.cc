/*
 * Runs the Unicode break test file through GraphemeBreak on code points and, where UTF-8 can carry
 * them, through NextGraphemeEnd on bytes. ReadBreakTests turns each data line into code points and
 * boundary flags, from which the byte offsets are worked out. The file must be installed, or the
 * first test fails.
 */
#include "moravel/text/grapheme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "moravel/text/utf8.h"

namespace moravel::table::text {
namespace {

std::string UcdPath(const std::string& relative) {
  const char* dir = std::getenv("MORAVEL_UCD_DIR");
  return std::string(dir != nullptr ? dir : "/usr/share/unicode") + "/" + relative;
}

struct BreakCase {
  int line = 0;
  std::vector<char32_t> cps;
  std::vector<bool> break_before;  // break_before[k]: boundary between cps[k-1] and cps[k]
};

// A file that cannot be opened gives an empty list, not an error; the caller's check on the count
// catches that.
std::vector<BreakCase> ReadBreakTests() {
  std::ifstream in(UcdPath("auxiliary/GraphemeBreakTest.txt"));
  std::vector<BreakCase> cases;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    BreakCase c;
    c.line = number;
    bool pending_break = false;
    for (std::string token; fields >> token;) {
      if (token == "\u00F7") {
        pending_break = true;
      } else if (token == "\u00D7") {
        pending_break = false;
      } else {
        c.cps.push_back(static_cast<char32_t>(std::stoul(token, nullptr, 16)));
        // The flag belongs to the mark before the code point. The first entry comes from the mark
        // that opens the line, and the mark that closes it is never stored.
        c.break_before.push_back(pending_break);
      }
    }
    if (!c.cps.empty()) cases.push_back(std::move(c));
  }
  return cases;
}

TEST(GraphemeTest, EveryCaseOfTheUnicodeTestFile) {
  const std::vector<BreakCase> cases = ReadBreakTests();
  ASSERT_GT(cases.size(), 600u) << "GraphemeBreakTest.txt missing or truncated";
  int utf8_checked = 0;
  for (const BreakCase& c : cases) {
    SCOPED_TRACE("GraphemeBreakTest.txt line " + std::to_string(c.line));
    // One state serves all pairs of a case, in order, since a later answer may depend on earlier
    // code points.
    std::int32_t state = 0;
    for (std::size_t k = 1; k < c.cps.size(); ++k) {
      EXPECT_EQ(internal::GraphemeBreak(c.cps[k - 1], c.cps[k], &state), c.break_before[k])
          << "between code points " << k - 1 << " and " << k;
    }
    // The same case through the UTF-8 walker, unless it holds a surrogate,
    // which UTF-8 cannot carry.
    std::string text;
    std::vector<std::size_t> want_ends;
    bool encodable = true;
    for (std::size_t k = 0; k < c.cps.size(); ++k) {
      if (c.cps[k] >= 0xD800 && c.cps[k] <= 0xDFFF) encodable = false;
      // The size before appending is the offset where the previous cluster ends.
      if (k > 0 && c.break_before[k]) want_ends.push_back(text.size());
      internal::AppendUtf8(c.cps[k], text);
    }
    if (!encodable) continue;
    want_ends.push_back(text.size());
    std::vector<std::size_t> ends;
    for (std::size_t pos = 0; pos < text.size();) {
      pos = internal::NextGraphemeEnd(text, pos);
      ends.push_back(pos);
    }
    EXPECT_EQ(ends, want_ends);
    ++utf8_checked;
  }
  // Keeps the byte half of the test from passing because nearly all cases were skipped.
  EXPECT_GT(utf8_checked, 550);
}

TEST(GraphemeTest, InvalidBytesStandAlone) {
  const std::string text = "a\xFF\xCC\x81z";  // U+0301 after a bad byte joins it
  std::vector<std::size_t> ends;
  for (std::size_t pos = 0; pos < text.size();)
    ends.push_back(pos = internal::NextGraphemeEnd(text, pos));
  // "a" ends at 1; the bad byte and the two-byte U+0301 form one cluster ending at 4; "z" ends at
  // 5.
  EXPECT_EQ(ends, (std::vector<std::size_t>{1, 4, 5}));
}

}  // namespace
}  // namespace moravel::table::text
