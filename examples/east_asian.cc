// Measures, truncates and wraps East Asian text and emoji by display width:
// the columns a terminal gives them, not bytes or code points.
//
// Ambiguous characters such as "…" count 2 columns in East Asian mode, which
// is decided once per process from the environment (RUNEWIDTH_EASTASIAN, the
// terminal, the locale); this program prints the mode it runs under.
#include <unistd.h>

#include <cstddef>
#include <string>
#include <string_view>

#include <moravel/base/writer.h>
#include <moravel/table.h>
#include <moravel/text/width.h>
#include <moravel/text/wrap.h>

namespace base = moravel::table::base;
namespace table = moravel::table;
namespace text = moravel::table::text;

int main() {
  base::FdWriter out(STDOUT_FILENO);
  out.Write(std::string("East Asian mode: ") + (text::IsEastAsian() ? "on" : "off") + "\n\n");

  auto measured = table::NewWriter(out);
  measured->Header("text", "bytes", "columns", "cut to 5 columns");
  for (const std::string_view sample :
       {"hello", "你好世界", "こんにちは", "한국어 텍스트", "🍣🍜🍙", "e\u0301te\u0301"}) {
    measured->Append(sample, sample.size(), text::Width(sample), text::Truncate(sample, 5, "…"));
  }
  (void)measured->Render();

  out.Write("\nwrapped to 12 columns:\n");
  const auto wrapped = text::WrapString("天气 很好 我们 去 公园 散步 吧 🌳🌞", 12);
  for (const std::string& line : wrapped.lines) {
    const auto fill = static_cast<std::size_t>(wrapped.limit - text::Width(line));
    out.Write("|" + line + std::string(fill, ' ') + "|\n");
  }
  return 0;
}
