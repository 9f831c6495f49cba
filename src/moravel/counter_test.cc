/*
 * Checks the counters first on hand-made writes, then through a table whose output is measured
 * again independently.
 */
#include "moravel/counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/table.h"
#include "moravel/text/width.h"

namespace moravel::table {
namespace {

// In "split line" the pieces join to "美元 USD", 4 + 1 + 3 = 8 columns, and the trailing "x" is the
// second line. The split character is two columns wide once its three bytes are together.
TEST(CounterTest, CountsSurviveLinesSplitAcrossWrites) {
  struct Case {
    const char* name;
    std::vector<std::string_view> writes;
    int lines;
    int widest;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 0},
      {"whole lines", {"ab\n", "abcd\n", "\n"}, 3, 4},
      {"split line", {"美", "元 U", "SD\n", "x"}, 2, 8},
      {"split inside a character", {"\xe7\xbe", "\x8e\n"}, 1, 2},
      {"open last line", {"a\nwidest"}, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineCounter lines;
    WidthCounter widest;
    for (std::string_view w : c.writes) {
      EXPECT_EQ(lines.Write(w).first, w.size());
      EXPECT_EQ(widest.Write(w).first, w.size());
    }
    EXPECT_EQ(lines.Total(), c.lines);
    EXPECT_EQ(widest.Total(), c.widest);
  }
}

TEST(CounterTest, CountersSeeWhatTheTableWrites) {
  std::string out;
  base::StringWriter sink(out);
  auto lines = std::make_shared<LineCounter>();
  auto widest = std::make_shared<WidthCounter>();
  // The null entry shows that the option skips it and still adds the counter after it.
  auto table = NewTable(sink, WithCounters({lines, nullptr, widest}));
  table->Header("币种", "code");
  table->Append("美元", "USD");
  table->Append("哈萨克斯坦坚戈", "KZT");
  ASSERT_FALSE(table->Render());

  int want_lines = 0;
  int want_widest = 0;
  for (std::size_t pos = 0; pos < out.size();) {
    const std::size_t nl = out.find('\n', pos);
    ++want_lines;
    want_widest = std::max(want_widest, text::Width(std::string_view(out).substr(pos, nl - pos)));
    pos = nl + 1;
  }
  EXPECT_EQ(lines->Total(), want_lines);
  // Two borders, the header, its separator and two rows.
  EXPECT_EQ(want_lines, 6);
  EXPECT_EQ(widest->Total(), want_widest);
  // The seven wide characters take 14 columns and "CODE" takes 4; with two of padding each and
  // three vertical lines that makes 16 + 6 + 3 = 25.
  EXPECT_EQ(widest->Total(), 25);

  ASSERT_FALSE(table->Render());  // counters keep counting across renders
  EXPECT_EQ(lines->Total(), 12);
}

}  // namespace
}  // namespace moravel::table
