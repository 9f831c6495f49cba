/*
 * Checks the engine's defaults and what is left of them once a caller's partial configuration is
 * merged over them. The defaults are pinned first, then a table of cases merges one source at a
 * time over a fresh copy of them, and two further tests merge hand-built sections to show how
 * lists, width maps and functions combine by position or key. The last test goes through a real
 * table's options, where the same merge starts over with every option given.
 */
#include "moravel/config.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/table.h"

namespace moravel::table {
namespace {

// The padding expected by default in header, rows and footer alike. The merge cases compare with
// it again to tell a default that survived from one that was replaced.
const Padding kSpacePadding{.Left = " ", .Right = " ", .Overwrite = true};

TEST(DefaultConfigTest, SectionsAndBehavior) {
  const Config c = defaultConfig();
  EXPECT_EQ(c.MaxWidth, 0);
  EXPECT_FALSE(c.Debug);

  // Keeps a reference into c instead of a copy, so c has to outlive the list below.
  struct Section {
    const char* name;
    const CellConfig& cfg;
    int wrap;
    State format;
    const char* align;
  };
  for (const Section& s : {Section{"header", c.Header, WrapTruncate, kOn, "center"},
                           Section{"row", c.Row, WrapNormal, kOff, "left"},
                           Section{"footer", c.Footer, WrapNormal, kOff, "right"}}) {
    // The same expectations run once per section, so the name is what tells a failing section from
    // the other two.
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.cfg.Formatting.AutoWrap, s.wrap);
    EXPECT_EQ(s.cfg.Formatting.AutoFormat, s.format);
    EXPECT_EQ(s.cfg.Formatting.MergeMode, 0);
    // This older place wins over Alignment.Global when set, so a default here would hide the
    // alignment checked below.
    EXPECT_EQ(s.cfg.Formatting.Alignment, "");
    EXPECT_EQ(s.cfg.Padding.Global, kSpacePadding);
    EXPECT_TRUE(s.cfg.Padding.PerColumn.empty());
    EXPECT_EQ(s.cfg.Alignment.Global, s.align);
    EXPECT_TRUE(s.cfg.Alignment.PerColumn.empty());
    EXPECT_FALSE(s.cfg.Callbacks.Global);
    EXPECT_FALSE(s.cfg.Filter.Global);
    EXPECT_EQ(s.cfg.ColMaxWidths, CellWidth{});
    EXPECT_EQ(s.cfg.Merging.Mode, 0);
    EXPECT_FALSE(s.cfg.Merging.ByColumnIndex.has_value());
    // A list that is not empty wins over the section's Alignment, so the default has to be empty
    // for "center", "left" and "right" to take effect.
    EXPECT_TRUE(s.cfg.ColumnAligns.empty());
  }

  EXPECT_FALSE(c.Stream.Enable);
  EXPECT_FALSE(c.Stream.StrictColumns);
  EXPECT_EQ(c.Behavior.AutoHide, kOff);
  EXPECT_EQ(c.Behavior.TrimSpace, kOn);
  EXPECT_EQ(c.Behavior.TrimTab, kOn);
  EXPECT_EQ(c.Behavior.TrimLine, kOn);
  EXPECT_EQ(c.Behavior.Header.Hide, kUnset);
  EXPECT_EQ(c.Behavior.Footer.Hide, kUnset);
  EXPECT_EQ(c.Behavior.Compact.Merge, kUnset);
  EXPECT_EQ(c.Behavior.Structs.AutoHeader, kOff);
  // The same kinds in the same order as DefaultTagKinds in convert.h, which convertToString reads
  // records by.
  EXPECT_EQ(c.Behavior.Structs.Tags, (std::vector<std::string>{"json", "db"}));
  EXPECT_EQ(c.Widths, CellWidth{});
  EXPECT_EQ(c.Counter, nullptr);
}

// Every rule of mergeConfig and mergeCellConfig, as (src over defaults, check).
TEST(MergeConfigTest, Rules) {
  // One merge: src is laid over the defaults, and check sees only the result.
  struct Case {
    const char* name;
    Config src;
    std::function<void(const Config&)> check;
  };
  const std::vector<Case> cases = {
      {"zero config: the fields taken always become undefined", Config{},
       [](const Config& c) {
         // Zero values in src overwrite these fields: TrimSpace goes from kOn to kUnset though the
         // caller never named it. A caller who sets one switch must therefore restate the others
         // it relies on.
         EXPECT_EQ(c.Behavior.AutoHide, kUnset);
         EXPECT_EQ(c.Behavior.TrimSpace, kUnset);
         EXPECT_EQ(c.Behavior.TrimTab, kUnset);
         EXPECT_EQ(c.Behavior.Header.Hide, kUnset);
         EXPECT_EQ(c.Behavior.Structs.AutoHeader, kUnset);
         EXPECT_EQ(c.Header.Formatting.AutoFormat, kUnset);
         EXPECT_EQ(c.Row.Formatting.AutoFormat, kUnset);
         EXPECT_EQ(c.Footer.Formatting.AutoFormat, kUnset);
         // Everything else keeps its default.
         EXPECT_EQ(c.Behavior.TrimLine, kOn);
         // A zero AutoWrap counts as not given, although 0 is also WrapNone, so the header keeps
         // WrapTruncate. ColumnWrap::Mode is optional for that reason.
         EXPECT_EQ(c.Header.Formatting.AutoWrap, WrapTruncate);
         EXPECT_EQ(c.Row.Alignment.Global, "left");
         EXPECT_EQ(c.Footer.Padding.Global, kSpacePadding);
         EXPECT_EQ(c.Behavior.Structs.Tags, (std::vector<std::string>{"json", "db"}));
       }},
      {"quote tool: left-aligned rows",
       Config{.Row = {.Alignment = {.Global = "left"}}},
       [](const Config& c) {
         EXPECT_EQ(c.Row.Alignment.Global, "left");
         EXPECT_EQ(c.Header.Alignment.Global, "center");
         EXPECT_EQ(c.Row.Formatting.AutoWrap, WrapNormal);
       }},
      {"TrimLine and Counter cannot be changed",
       Config{.Behavior = {.TrimLine = kOff}}, [](const Config& c) {
         EXPECT_EQ(c.Behavior.TrimLine, kOn);
         EXPECT_EQ(c.Counter, nullptr);
       }},
      {"switches taken as given",
       Config{.Behavior = {.AutoHide = kOn, .TrimSpace = kOff, .TrimTab = kOn,
                           .Header = {.Hide = kOn}, .Footer = {.Hide = kOff},
                           .Compact = {.Merge = kOn}, .Structs = {.AutoHeader = kOn}}},
       [](const Config& c) {
         EXPECT_EQ(c.Behavior.AutoHide, kOn);
         EXPECT_EQ(c.Behavior.TrimSpace, kOff);
         EXPECT_EQ(c.Behavior.TrimTab, kOn);
         EXPECT_EQ(c.Behavior.Header.Hide, kOn);
         // An explicit kOff gets through as well, replacing the default kUnset.
         EXPECT_EQ(c.Behavior.Footer.Hide, kOff);
         EXPECT_EQ(c.Behavior.Compact.Merge, kOn);
         EXPECT_EQ(c.Behavior.Structs.AutoHeader, kOn);
       }},
      {"numbers, debug, tags and stream",
       Config{.MaxWidth = 80, .Debug = true,
              .Stream = {.Enable = true, .StrictColumns = true, .Widths = {.Global = 9}},
              .Behavior = {.Structs = {.Tags = {"yaml"}}}},
       [](const Config& c) {
         EXPECT_EQ(c.MaxWidth, 80);
         EXPECT_TRUE(c.Debug);
         EXPECT_TRUE(c.Stream.Enable);
         EXPECT_TRUE(c.Stream.StrictColumns);
         EXPECT_EQ(c.Stream.Widths.Global, 0);  // stream widths are never merged
         // Tags are replaced as a whole: the result is "yaml" alone, not "json", "db" and "yaml".
         EXPECT_EQ(c.Behavior.Structs.Tags, std::vector<std::string>{"yaml"});
       }},
      {"fixed widths: zero entries are skipped",
       Config{.Widths = {.Global = 50, .PerColumn = {{0, 5}, {1, 0}, {2, -1}}}},
       [](const Config& c) {
         EXPECT_EQ(c.Widths.Global, 50);
         // Only zero means not set. Column 1 gets no entry at all, while the negative width of
         // column 2 is carried over unchanged.
         EXPECT_EQ(c.Widths.PerColumn, (Mapper<int, int>{{0, 5}, {2, -1}}));
       }},
      {"padding: an empty record with Overwrite replaces the default",
       Config{.Row = {.Padding = {.Global = {.Overwrite = true}}}},
       [](const Config& c) { EXPECT_EQ(c.Row.Padding.Global, Padding{.Overwrite = true}); }},
      {"padding: an empty record without Overwrite leaves the default",
       Config{.Row = {.Padding = {.Global = {}}}},
       [](const Config& c) { EXPECT_EQ(c.Row.Padding.Global, kSpacePadding); }},
      {"per-column alignment: empty entries are not set",
       Config{.Header = {.Alignment = {.PerColumn = {"", "right"}}}},
       [](const Config& c) {
         // The empty first entry stays as a placeholder; dropping it would move "right" from
         // column 1 to column 0.
         EXPECT_EQ(c.Header.Alignment.PerColumn, (std::vector<Align>{"", "right"}));
         EXPECT_EQ(c.Header.Alignment.Global, "center");
       }},
      {"merge mode from Formatting reaches both places",
       Config{.Row = {.Formatting = {.MergeMode = 1}}},
       [](const Config& c) {
         // The mode was given only in Formatting, yet code reading either place has to see the
         // same value.
         EXPECT_EQ(c.Row.Merging.Mode, 1);
         EXPECT_EQ(c.Row.Formatting.MergeMode, 1);
       }},
      {"merge mode from Merging wins over Formatting",
       Config{.Row = {.Formatting = {.MergeMode = 1}, .Merging = {.Mode = 2}}},
       [](const Config& c) {
         // The modes are bits but are not combined: 1 and 2 give 2 in both places, not 3.
         EXPECT_EQ(c.Row.Merging.Mode, 2);
         EXPECT_EQ(c.Row.Formatting.MergeMode, 2);
       }},
      {"merging maps: ByColumnIndex taken even empty, ByRowIndex ignored",
       Config{.Row = {.Merging = {.ByColumnIndex = Mapper<int, bool>{},
                                  .ByRowIndex = {{1, true}}}}},
       [](const Config& c) {
         // Being present is what counts for this optional, not having entries. The assertion stops
         // the case here because the next line dereferences it.
         ASSERT_TRUE(c.Row.Merging.ByColumnIndex.has_value());
         EXPECT_TRUE(c.Row.Merging.ByColumnIndex->Empty());
         EXPECT_TRUE(c.Row.Merging.ByRowIndex.Empty());
       }},
      {"cell formatting and widths",
       Config{.Footer = {.Formatting = {.AutoWrap = WrapBreak, .AutoFormat = kOn,
                                        .Alignment = "center"},
                         .ColMaxWidths = {.Global = 7, .PerColumn = {{3, 4}}}}},
       [](const Config& c) {
         EXPECT_EQ(c.Footer.Formatting.AutoWrap, WrapBreak);
         EXPECT_EQ(c.Footer.Formatting.AutoFormat, kOn);
         EXPECT_EQ(c.Footer.Formatting.Alignment, "center");
         EXPECT_EQ(c.Footer.ColMaxWidths.Global, 7);
         EXPECT_EQ(c.Footer.ColMaxWidths.PerColumn, (Mapper<int, int>{{3, 4}}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets newly built defaults, so no case sees what an earlier one merged.
    c.check(mergeConfig(defaultConfig(), c.src));
  }
}

// Covers lists of unequal length both ways: three paddings against two, and one alignment against
// three. Widths are matched by column key instead of position.
TEST(MergeCellConfigTest, ListOverlay) {
  // A Left text alone makes a padding count as set, without Overwrite: pad_y replaces entry 1
  // below.
  const Padding pad_x{.Left = "x"};
  const Padding pad_y{.Left = "y"};
  CellConfig dst;
  dst.Padding.PerColumn = {pad_x, pad_x, pad_x};
  dst.ColumnAligns = {"left"};
  dst.ColMaxWidths.PerColumn = {{0, 10}, {1, 11}};
  CellConfig src;
  src.Padding.PerColumn = {Padding{}, pad_y};  // entry 0 is not paddable
  src.ColumnAligns = {"", "", "right"};
  // One entry for each outcome: column 0 is zero and keeps 10, column 1 changes from 11 to 3, and
  // column 5 is new.
  src.ColMaxWidths.PerColumn = {{0, 0}, {1, 3}, {5, 6}};

  // The merge takes dst by value, so the original is unchanged and can serve again in the last
  // check.
  const CellConfig out = mergeCellConfig(dst, src);
  // A longer dst keeps its tail; unset src entries keep dst's.
  EXPECT_EQ(out.Padding.PerColumn, (std::vector<Padding>{pad_x, pad_y, pad_x}));
  // A shorter dst grows with empty entries.
  EXPECT_EQ(out.ColumnAligns, (std::vector<Align>{"left", "", "right"}));
  // A zero width does not remove or change dst's entry.
  EXPECT_EQ(out.ColMaxWidths.PerColumn, (Mapper<int, int>{{0, 10}, {1, 3}, {5, 6}}));

  // An empty src list leaves dst's alone.
  EXPECT_EQ(mergeCellConfig(dst, CellConfig{}).Padding.PerColumn, dst.Padding.PerColumn);
}

// Two std::function values cannot be compared with each other, so the merged ones are called and
// told apart by their effects.
TEST(MergeCellConfigTest, FunctionsOverlayWhenPresent) {
  int global_calls = 0;
  CellConfig dst;
  dst.Callbacks.Global = [&] { global_calls += 1; };
  dst.Filter.PerColumn = {[](std::string s) { return s + "a"; },
                          [](std::string s) { return s + "b"; }};
  CellConfig src;
  // The null entry becomes an empty std::function, which counts as not set and holds the place of
  // column 0.
  src.Filter.PerColumn = {nullptr, [](std::string s) { return s + "c"; }};

  const CellConfig out = mergeCellConfig(dst, src);
  // Calling an empty std::function throws, so the test stops here if dst's callback was lost in
  // the merge.
  ASSERT_TRUE(out.Callbacks.Global);
  out.Callbacks.Global();
  EXPECT_EQ(global_calls, 1);
  ASSERT_EQ(out.Filter.PerColumn.size(), 2u);
  EXPECT_EQ(out.Filter.PerColumn[0]("x"), "xa");
  // "xc" and not "xbc": the source's filter replaces the one in dst and is not chained after it.
  EXPECT_EQ(out.Filter.PerColumn[1]("x"), "xc");
}

// Every WithConfig merges over new defaults, not over the table's current settings. Settings meant
// to hold together therefore belong in one Config.
TEST(WithConfigTest, StartsFromFreshDefaults) {
  std::string out;
  base::StringWriter sink(out);
  auto table = NewWriter(sink);
  table->Options(WithConfig(Config{.MaxWidth = 30}), WithConfig(Config{.Debug = true}));
  // The second option discards what the first set.
  EXPECT_EQ(table->config().MaxWidth, 0);
  // Together with the MaxWidth of 0 above, this shows that the last option decides the whole
  // configuration.
  EXPECT_TRUE(table->config().Debug);
  EXPECT_EQ(table->config().Behavior.TrimLine, kOn);
}

}  // namespace
}  // namespace moravel::table
