// The table engine's configuration: plain records whose zero values mean
// "take the default", the defaults themselves and the rules that merge a
// caller's partial configuration over them.
//
// Example (left-aligned rows, everything else default):
//   auto table = NewWriter(out);
//   table->Options(WithConfig(Config{.Row = {.Alignment = {.Global = "left"}}}));
#ifndef MORAVEL_TABLE_CONFIG_H_
#define MORAVEL_TABLE_CONFIG_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/error.h"
#include "moravel/base/mapper.h"
#include "moravel/renderer/types.h"

namespace moravel::table {

using base::Error;
using base::Mapper;
using renderer::Align;
using renderer::CellWidth;
using renderer::kOff;
using renderer::kOn;
using renderer::kUnset;
using renderer::Padding;
using renderer::State;

// Wrap modes of CellFormatting::AutoWrap; any other value acts as WrapNone.
inline constexpr int WrapNone = 0;      // lines stay whole
inline constexpr int WrapNormal = 1;    // wrapped at word boundaries
inline constexpr int WrapTruncate = 2;  // cut, ending in "…"
inline constexpr int WrapBreak = 3;     // broken anywhere, marked with "↩"

// Merge mode bits of CellMerging::Mode and CellFormatting::MergeMode.
inline constexpr int kMergeNone = 0;
inline constexpr int kMergeVertical = 1;
inline constexpr int kMergeHorizontal = 2;
inline constexpr int kMergeHierarchical = 4;

struct CellFormatting {
  int AutoWrap = 0;    // wrap mode, applied where a width limit exists
  State AutoFormat{};  // on: header-style title formatting
  int MergeMode = 0;   // older place for CellMerging::Mode, kept equal by the merge
  Align Alignment{};   // older place for the general alignment; wins when set
};

struct CellPadding {
  Padding Global{};                  // every column
  std::vector<Padding> PerColumn{};  // a paddable entry replaces Global for its column
};

struct CellCallbacks {
  std::function<void()> Global{};  // called before each header line is drawn
  std::vector<std::function<void()>> PerColumn{};
};

struct CellFilter {
  // Replaces the whole list of cell texts when input is converted.
  std::function<std::vector<std::string>(std::vector<std::string>)> Global{};
  // Replaces one cell's text when input is converted.
  std::vector<std::function<std::string(std::string)>> PerColumn{};
};

struct CellAlignment {
  Align Global{};                  // every column
  std::vector<Align> PerColumn{};  // a non-empty entry replaces Global for its column
};

// Cell merging settings; merging is an extension, carried and merged only.
struct CellMerging {
  int Mode = 0;
  std::optional<Mapper<int, bool>> ByColumnIndex{};
  Mapper<int, bool> ByRowIndex{};
};

// The settings of one section: header, rows or footer.
// How one column's cells wrap, beside Formatting.AutoWrap. Each field is
// "not set" when empty, so every choice, WrapNone included, can be made
// through WithConfig.
struct ColumnWrap {
  // A wrap mode (WrapNone..WrapBreak); set, it wins over Formatting.AutoWrap.
  std::optional<int> Mode{};
  // Characters (UTF-8, one code point each) after which a word wider than
  // its column breaks before it breaks between characters, such as "-/" for
  // dates and paths; a word that fits is never broken.
  std::string BreakAfter{};
};

// Wrapping by column: Global for every column, a PerColumn entry's set
// fields for its own column.
// Example (a code column kept whole while the others wrap):
//   Config config{.Row = {.Wrapping = {.Global = {.Mode = WrapNormal},
//                                      .PerColumn = {{}, {.Mode = WrapNone}}}}};
// Note: a number (text/number.h) is never broken by WrapNormal: its whole
// width is its column's narrowest, like a word under WrapNone.
struct CellWrapping {
  ColumnWrap Global{};
  std::vector<ColumnWrap> PerColumn{};
};

// The settings of one section: header, rows or footer.
struct CellConfig {
  CellFormatting Formatting{};
  CellPadding Padding{};
  CellCallbacks Callbacks{};
  CellFilter Filter{};
  CellAlignment Alignment{};
  CellWidth ColMaxWidths{};  // content width limits
  CellMerging Merging{};
  std::vector<Align> ColumnAligns{};  // older per-column alignment; wins when not empty
  CellWrapping Wrapping{};
};

// Streaming settings; while Enable is true a batch render refuses to run.
struct StreamConfig {
  bool Enable = false;
  bool StrictColumns = false;
  CellWidth Widths{};
  // How many rows a stream holds before it fixes its widths (0 or 1: the
  // first row). The held rows are planned as a batch render plans a table
  // and drawn; later rows are fitted to the widths so fixed. A stream closed
  // before its sample is full draws the batch's bytes. Once it is full, a
  // column the sample leaves empty keeps room for one character and no
  // column is hidden, as later rows may fill it.
  int Sample = 0;
};

struct Control {
  State Hide{};
};

struct Compact {
  State Merge{};
};

struct Struct {
  State AutoHeader{};
  std::vector<std::string> Tags{};
};

struct Behavior {
  State AutoHide{};   // on: columns with no row content get width 0
  State TrimSpace{};  // trimming of cell text
  State TrimTab{};
  State TrimLine{};  // on: blank continuation lines of a row are skipped
  Control Header{};  // Hide on: header titles are ignored
  Control Footer{};
  table::Compact Compact{};
  Struct Structs{};
  // On: a width budget (Widths.Global, WithTableWidth) is shared so that the
  // table draws the fewest lines, one column at a time where narrowing costs
  // the fewest, rather than in proportion to each column's slack. Floors
  // hold as ever. Worth it for small tables read at a terminal; its cost
  // grows with rows times columns times the columns given up.
  State FewestLines{};
};

// A sink that counts what the table writes. Nothing in the engine adds one.
class Counter {
 public:
  virtual ~Counter() = default;
  // Takes `bytes`; returns how many were taken and an error.
  virtual std::pair<std::size_t, Error> Write(std::string_view bytes) = 0;
  virtual int Total() const = 0;
};

// The whole configuration of a table.
struct Config {
  int MaxWidth = 0;  // above 0: each cell's content is limited to MaxWidth / column count
  CellConfig Header{};
  CellConfig Row{};
  CellConfig Footer{};
  bool Debug = false;  // turns on the debug trace (into the table's own buffer)
  StreamConfig Stream{};
  table::Behavior Behavior{};
  CellWidth Widths{};  // fixed column widths and the width budget of the table
  // Read by nothing: a counter set here sees no output, and a merge never
  // changes it. Add counters with WithCounters (counter.h).
  std::shared_ptr<table::Counter> Counter{};
};

// Returns a new Config holding the engine's defaults.
Config defaultConfig();

// Returns `dst` with `src` merged over it, field by field.
// Note: some fields take src's value even when it is zero (AutoHide,
// TrimSpace, TrimTab, Header/Footer/Compact, Structs.AutoHeader, AutoFormat),
// and TrimLine and Counter can never be changed through a merge.
Config mergeConfig(Config dst, const Config& src);
CellConfig mergeCellConfig(CellConfig dst, const CellConfig& src);
StreamConfig mergeStreamConfig(StreamConfig dst, const StreamConfig& src);

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_CONFIG_H_
