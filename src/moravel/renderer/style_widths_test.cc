// Every glyph style draws every line of a table at one display width, drawn
// through the engine, with the narrow, empty and hidden columns that leave an
// end glyph wider than the vertical line no segment to take its room from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/table.h"
#include "moravel/text/width.h"

namespace moravel::table {
namespace {

// Box-drawing glyphs count one column, as outside East Asian locales; pin
// that before the first measurement.
[[maybe_unused]] const bool kNarrowAmbiguous = [] {
  setenv("RUNEWIDTH_EASTASIAN", "0", 1);
  return true;
}();

std::vector<std::string_view> Lines(std::string_view out) {
  std::vector<std::string_view> lines;
  while (!out.empty()) {
    const std::size_t end = out.find('\n');
    lines.push_back(out.substr(0, end));
    out.remove_prefix(end == std::string_view::npos ? out.size() : end + 1);
  }
  return lines;
}

struct Layout {
  const char* name;
  Config config;
  std::function<void(Table&)> fill;
};

TEST(GlyphStyles, EveryLineHasOneWidth) {
  const Config hide{.Behavior = {.AutoHide = kOn}};
  // clang-format off
  const Layout layouts[] = {
      {"an empty column", {}, [](Table& t) { t.Append(""); }},
      {"a one-character column", {}, [](Table& t) { t.Append("x"); }},
      {"a normal column", {}, [](Table& t) { t.Header("name"); t.Append("美元"); t.Append("USD"); }},
      {"an empty header", {}, [](Table& t) { t.Header(""); }},
      {"an empty header over a row", {}, [](Table& t) { t.Header(""); t.Append("x"); }},
      {"narrow columns at both ends", {},
       [](Table& t) { t.Header("", "title", ""); t.Append("x", "", "y"); t.Footer("", "", "z"); }},
      {"a hidden column", hide, [](Table& t) { t.Header("a", "b"); t.Append("x", ""); }},
      {"only hidden columns", hide, [](Table& t) { t.Append("", ""); }},
  };
  // clang-format on
  // Each end glyph alone, and both on one column.
  const struct {
    const char* name;
    renderer::Border borders;
  } sides[] = {
      {"both borders", {}},
      {"left border only", {.Right = renderer::kOff}},
      {"right border only", {.Left = renderer::kOff}},
  };
  for (int style = 1; style <= 44; ++style) {
    for (const auto& side : sides) {
      for (const Layout& layout : layouts) {
        SCOPED_TRACE(std::string(renderer::NewSymbols(style)->Name()) + " (" +
                     std::to_string(style) + "), " + side.name + ", " + layout.name);
        std::string out;
        base::StringWriter sink(out);
        auto table =
            NewTable(sink, WithConfig(layout.config),
                     WithRenderer(renderer::NewBlueprint(renderer::Rendition{
                         .Borders = side.borders, .Symbols = renderer::NewSymbols(style)})));
        layout.fill(*table);
        ASSERT_FALSE(table->Render());
        const std::vector<std::string_view> lines = Lines(out);
        ASSERT_FALSE(lines.empty());
        const int width = text::Width(lines.front());
        for (std::string_view line : lines) EXPECT_EQ(text::Width(line), width) << out;
      }
    }
  }
}

}  // namespace
}  // namespace moravel::table
