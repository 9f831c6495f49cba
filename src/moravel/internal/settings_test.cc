#include "moravel/internal/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "moravel/internal/layout.h"
#include "moravel/internal/limits.h"
#include "moravel/internal/plan.h"
#include "moravel/renderer/blueprint.h"

namespace moravel::table::internal {
namespace {

// A PerColumn width entry is fixed when it is 0 or more (0 hides the
// column); a negative one leaves the column to its content but still counts
// as set, so the column gets no open floor.
TEST(ResolveSettingsTest, ColumnWidthEntries) {
  Config config;
  config.Widths = {.Global = 30, .PerColumn = {{0, 5}, {1, 0}, {2, -1}, {7, 4}}};
  const Settings s = ResolveSettings(config, 4);
  struct Case {
    int col;
    bool set;
    bool fixed;
    bool zero;
  };
  const Case cases[] = {{0, true, true, false},
                        {1, true, true, true},
                        {2, true, false, false},
                        {3, false, false, false},
                        {7, false, false, false}};  // past the table's columns
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    EXPECT_EQ(s.Width(c.col).set, c.set);
    EXPECT_EQ(s.Width(c.col).Fixed(), c.fixed);
    EXPECT_EQ(s.Width(c.col).Zero(), c.zero);
  }
  EXPECT_EQ(s.budget, 30);
  EXPECT_TRUE(s.constrained);
  EXPECT_FALSE(ResolveSettings(Config{}, 4).constrained);
}

// Padding lines: a top line needs the global Top; a bottom line the global
// Bottom, or in the footer any column's own Bottom, which then fills its
// column (the global one, else a space, elsewhere).
TEST(ResolveSettingsTest, PaddingLines) {
  Config config;
  config.Header.Padding.PerColumn = {Padding{.Bottom = "x"}};
  config.Row.Padding.Global = Padding{.Top = ".", .Bottom = "_"};
  config.Footer.Padding.PerColumn = {Padding{}, Padding{.Bottom = "ab"}};
  Settings s = ResolveSettings(config, 3);
  EXPECT_FALSE(s.header.top_padding);
  EXPECT_FALSE(s.header.bottom_padding);
  EXPECT_TRUE(s.row.top_padding);
  EXPECT_TRUE(s.row.bottom_padding);
  EXPECT_EQ(s.row.top_text, ".");
  EXPECT_EQ(s.row.bottom_text, "_");
  EXPECT_FALSE(s.footer.top_padding);
  EXPECT_TRUE(s.footer.bottom_padding);
  EXPECT_EQ(s.footer.bottom_texts, (std::vector<std::string>{" ", "ab", " "}));

  config.Footer.Padding.Global.Bottom = "=";
  s = ResolveSettings(config, 3);
  EXPECT_EQ(s.footer.bottom_texts, (std::vector<std::string>{"=", "ab", "="}));
}

// A line may hold more cells than the table has columns: the padding
// widths reach one column past the last PerColumn entry, which pads as
// every column after it.
TEST(ResolveSettingsTest, PaddingWidthsReachPastTheColumns) {
  Config config = defaultConfig();
  config.Row.Padding.PerColumn = {Padding{}, Padding{}, Padding{.Left = "<<", .Right = ">>"}};
  const Settings s = ResolveSettings(config, 1);
  EXPECT_EQ(s.row.padding_widths, (std::vector<int>{2, 2, 4, 2}));
  EXPECT_EQ(s.row.PaddingWidth(2), 4);
  EXPECT_EQ(s.row.PaddingWidth(9), 2);
}

// The renderer's lines are on only when every setting that governs them is;
// without a renderer none is, and no separator takes room.
TEST(ResolveSettingsTest, RenditionLines) {
  renderer::Rendition rendition = renderer::defaultBlueprint();
  rendition.Borders.Top = kOn;
  rendition.Settings.Lines.ShowTop = kOff;
  rendition.Borders.Bottom = kOn;
  rendition.Settings.Lines.ShowBottom = kOn;
  rendition.Settings.Separators.BetweenRows = kOn;
  rendition.Settings.Separators.BetweenColumns = kOn;
  rendition.Borders.Left = kOff;
  rendition.Borders.Right = kOn;
  const Settings drawn = ResolveSettings(defaultConfig(), 2, &rendition);
  EXPECT_FALSE(drawn.lines.top_border);
  EXPECT_TRUE(drawn.lines.bottom_border);
  EXPECT_TRUE(drawn.lines.between_rows);
  EXPECT_GT(drawn.separator, 0);
  EXPECT_EQ(drawn.separator, drawn.verticals.glyph);
  EXPECT_FALSE(drawn.verticals.left);
  EXPECT_TRUE(drawn.verticals.right);
  EXPECT_EQ(drawn.verticals.Separator(), drawn.separator);
  // The right border and the separator between the two shown columns.
  EXPECT_EQ(DrawnWidth(Widths{{0, 5}, {1, 0}, {2, 4}}, drawn.verticals), 9 + 2 * drawn.separator);

  rendition.Settings.Separators.BetweenColumns = kOff;
  const Settings apart = ResolveSettings(defaultConfig(), 2, &rendition);
  EXPECT_EQ(apart.separator, 0);
  EXPECT_EQ(DrawnWidth(Widths{{0, 5}, {1, 4}}, apart.verticals), 9 + drawn.separator);

  const Settings bare = ResolveSettings(defaultConfig(), 2);
  EXPECT_FALSE(bare.lines.bottom_border);
  EXPECT_FALSE(bare.lines.between_rows);
  EXPECT_EQ(bare.separator, 0);
  EXPECT_EQ(DrawnWidth(Widths{{0, 5}, {1, 4}}, bare.verticals), 9);
}

// AutoHide left unset hides nothing, but the layout still looks for the
// empty columns; switched off it does not look.
TEST(ResolveSettingsTest, AutoHideStates) {
  Config config;
  EXPECT_FALSE(ResolveSettings(config, 1).auto_hide);
  EXPECT_TRUE(ResolveSettings(config, 1).seek_empty);
  config.Behavior.AutoHide = kOff;
  EXPECT_FALSE(ResolveSettings(config, 1).seek_empty);
  config.Behavior.AutoHide = kOn;
  EXPECT_TRUE(ResolveSettings(config, 1).auto_hide);
}

// The limits resolved for a table's columns give what ContentLimit gives a
// row of any cell count up to them, shorter rows under MaxWidth's share
// among them.
TEST(ResolveSettingsTest, LimitsOfEveryRowLengthAreContentLimits) {
  struct Case {
    const char* name;
    void (*change)(Config&);
  };
  const Case cases[] = {
      {"none", [](Config&) {}},
      {"MaxWidth shared", [](Config& c) { c.MaxWidth = 30; }},
      {"MaxWidth below the cell count", [](Config& c) { c.MaxWidth = 3; }},
      {"MaxWidth below the cell count, WrapNone",
       [](Config& c) {
         c.MaxWidth = 3;
         c.Row.Formatting.AutoWrap = WrapNone;
       }},
      {"MaxWidth and a column maximum of its own",
       [](Config& c) {
         c.MaxWidth = 30;
         c.Row.ColMaxWidths.PerColumn = {{1, 6}};
         c.Row.ColMaxWidths.Global = 9;
       }},
      {"MaxWidth under a width budget",
       [](Config& c) {
         c.MaxWidth = 30;
         c.Widths.Global = 20;
       }},
      {"MaxWidth with a fixed width",
       [](Config& c) {
         c.MaxWidth = 30;
         c.Widths.PerColumn = {{2, 8}};
       }},
      {"MaxWidth with wide paddings",
       [](Config& c) {
         c.MaxWidth = 12;
         c.Row.Padding.PerColumn = {Padding{}, Padding{.Left = "<<<", .Right = ">>>"}};
       }},
      {"column maxima alone",
       [](Config& c) {
         c.Row.ColMaxWidths.PerColumn = {{0, 5}};
         c.Row.ColMaxWidths.Global = 7;
       }},
  };
  constexpr int kCols = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config config = defaultConfig();
    c.change(config);
    const Settings s = ResolveSettings(config, kCols);
    for (int n = 1; n <= kCols; ++n) {
      for (int col = 0; col < n; ++col) {
        SCOPED_TRACE(testing::Message() << "column " << col << " of " << n);
        EXPECT_EQ(s.row.Limit(col, n), ContentLimit(col, n, config.Row, config));
      }
    }
  }
}

// A moved plan's settings point into its own configuration: a header
// callback set there is the one the drawer runs.
TEST(ResolveSettingsTest, AMovedPlanKeepsItsCallbacks) {
  Config config = defaultConfig();
  int calls = 0;
  config.Header.Callbacks.Global = [&calls] { ++calls; };
  const std::vector<std::vector<std::string>> header = {{"a"}};
  const std::vector<std::vector<std::string>> none;
  const std::vector<CellRow> rows;
  Plan plan = MakePlan({.config = config, .header = header, .footer = none, .rows = &rows});
  const Plan moved = std::move(plan);
  ASSERT_NE(moved.settings.header.callbacks, nullptr);
  EXPECT_EQ(moved.settings.header.callbacks, &moved.config.Header.Callbacks);
  moved.settings.header.callbacks->Global();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace moravel::table::internal
