// Draws one small table (a header, rows and a footer) in a few glyph styles.
//
// Usage: table_styles [STYLE...]
// Each STYLE is a style number (1 to 44) or a style name such as "rounded";
// without arguments a few styles are shown.
#include <unistd.h>

#include <charconv>
#include <string>
#include <string_view>

#include <moravel/base/writer.h>
#include <moravel/renderer/blueprint.h>
#include <moravel/renderer/glyphs.h>
#include <moravel/table.h>

namespace base = moravel::table::base;
namespace renderer = moravel::table::renderer;
namespace table = moravel::table;

// Returns the style number that `arg` names, as a number or as a name; 0 when
// no style matches.
int FindStyle(std::string_view arg) {
  int number = 0;
  const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), number);
  if (ec == std::errc() && end == arg.data() + arg.size()) {
    return number >= 1 && number <= renderer::kStyleCount ? number : 0;
  }
  for (int style = 1; style <= renderer::kStyleCount; ++style) {
    if (renderer::Style(style).Name() == arg) return style;
  }
  return 0;
}

void DrawTable(base::Writer& out, int style) {
  out.Write("style " + std::to_string(style) + " (" + std::string(renderer::Style(style).Name()) +
            ")\n");
  auto t = table::NewTable(out, table::WithRenderer(renderer::NewBlueprint(
                                    renderer::Rendition{.Symbols = renderer::NewSymbols(style)})));
  // Header titles are formatted as titles: upper case, "_" and "." as spaces.
  t->Header("fruit", "origin", "unit_price");
  t->Append("apple", "Norway", 1.25);
  t->Append("mango", "Peru", 2.5);
  t->Append("cherry", "Chile", 12);
  // Footer cells are right-aligned by default.
  t->Footer("", "Total", 15.75);
  (void)t->Render();
  out.Write("\n");
}

int main(int argc, char** argv) {
  base::FdWriter out(STDOUT_FILENO);
  if (argc < 2) {
    for (const int style : {1, 2}) DrawTable(out, style);
    for (const char* name : {"rounded", "double"}) DrawTable(out, FindStyle(name));
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    const int style = FindStyle(argv[i]);
    if (style == 0) {
      base::FdWriter err(STDERR_FILENO, 0);
      err.Write(std::string("unknown style: ") + argv[i] + "\n");
      return 2;
    }
    DrawTable(out, style);
  }
  return 0;
}
