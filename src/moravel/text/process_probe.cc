// The probe the process tests run in a fresh process: measures in the mode
// named by its argument and prints "RESULT ..." lines.
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "moravel/text/tab_width.h"
#include "moravel/text/width.h"
#include "moravel/text/wrap.h"

namespace moravel::table::text {
namespace {

int Probe(const std::string& mode) {
  if (mode == "measure") {
    std::printf("RESULT ea=%d ellipsis=%d box=%d mode=%s\n", IsEastAsian(), Width("…"), Width("─"),
                EastAsianMode().c_str());
    // The decision in force must not follow later environment changes.
    setenv("RUNEWIDTH_EASTASIAN", IsEastAsian() ? "off" : "on", 1);
    std::printf("RESULT after=%d mode=%s\n", Width("…"), EastAsianMode().c_str());
  } else if (mode == "lazy_tab") {
    // Measuring and cutting text without a tab must not fix the tab width.
    Width("abc");
    Width("中文 text");
    Truncate("hello world", 5, "…");
    setenv("TABWIDTH", "5", 1);
    const int first = Width("\t");
    setenv("TABWIDTH", "7", 1);
    std::printf("RESULT tab=%d again=%d\n", first, TabWidth());
  } else if (mode == "huge_cut") {
    // A text wider than INT_MAX columns cut just below INT_MAX: the kept
    // width must not wrap around on the way.
    const std::string tabs(std::size_t{1} << 26, '\t');
    const std::string cut = Truncate(tabs, INT_MAX - 1);
    std::printf("RESULT tab=%d kept=%zu\n", TabWidth(), cut.size());
  } else if (mode == "debug") {
    const WidthDebugInfo info = Debugging();
    std::printf(
        "RESULT ea=%d mode=%s lc_all=%s lc_ctype=%s lang=%s override=%s term=%s program=%s "
        "locale=%s cjk=%d modern=%d\n",
        info.east_asian, info.mode.c_str(), info.lc_all.c_str(), info.lc_ctype.c_str(),
        info.lang.c_str(), info.runewidth_east_asian.c_str(), info.term.c_str(),
        info.term_program.c_str(), info.normalized_locale.c_str(), info.cjk_locale,
        info.modern_environment);
  } else if (mode == "graphemes" || mode == "choose_graphemes") {
    // A program's choice counts only before the first measurement.
    const int chose = mode == "choose_graphemes" ? SetGraphemeWidths(true) : -1;
    std::string lines;
    for (const std::string& line :
         WrapWithin("🇯🇵🇰🇷 ab1️⃣ 👨‍👩‍👧", 4).lines)
      lines += "[" + line + "]";
    std::printf("RESULT chose=%d on=%d flag=%d keycap=%d cut=%s wrap=%s\n", chose, GraphemeWidths(),
                Width("🇯🇵"), Width("ab1️⃣"), Truncate("🇯🇵🇰🇷", 3).c_str(), lines.c_str());
    std::printf("RESULT late=%d\n", SetGraphemeWidths(!GraphemeWidths()));
  } else if (mode == "tab") {
    std::printf("RESULT tab=%d\n", TabWidth());
  } else if (mode == "hammer") {
    // Several threads race for the first measurement of everything.
    std::atomic<int> mismatches{0};
    std::vector<int> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        int last = -1;
        for (int i = 0; i < 2000; ++i) {
          const int w = Width("a\tb") + Width("…") + Width(std::string(80, 'z') + "中");
          if (Truncate("中文字", 3) != "中" || (last != -1 && w != last)) ++mismatches;
          last = w;
          TabWidth();
        }
        seen[static_cast<std::size_t>(t)] = last;
      });
    }
    for (auto& th : threads) th.join();
    for (int w : seen) {
      if (w != seen[0]) ++mismatches;
    }
    std::printf("RESULT mismatches=%d\n", mismatches.load());
  } else {
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
  }
  return 0;
}

}  // namespace
}  // namespace moravel::table::text

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  return moravel::table::text::Probe(argv[1]);
}
