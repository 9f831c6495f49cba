// Draw: one input drawn as a table by the engine, or as expanded records.
//
// Batch (a regular file without --stream): every row is read before
// anything is drawn, so an input error draws nothing. Streamed: the engine
// holds the first --sniff rows and lays them out as it lays out a batch
// (StreamConfig::Sample), then draws every later row as it comes against
// those widths; a later wider cell is fitted by the wrap mode, one that
// cannot be (a number, or any text under --wrap none) is cut with a visible
// "…" and counted in one warning at the end, and a later row with more
// fields than the columns shows its extra fields in the last column, joined
// by the delimiter (a JSON value as "key: value"), with a warning. Columns
// whose cells are all numbers (empty cells aside; text::IsNumber) line up
// on their decimal points; streamed, the first --sniff rows decide.
#ifndef MORAVEL_CLI_DRAW_H_
#define MORAVEL_CLI_DRAW_H_

#include <functional>
#include <optional>
#include <string>

#include "cli/feed.h"
#include "cli/options.h"
#include "cli/output.h"

namespace moravel::cli {

// What every input of one run shares.
struct Surface {
  int width = 0;                                 // the whole drawn width; 0: no limit
  bool stream = false;                           // draw rows as they come
  std::string_view join = ",";                   // joins extra fields in a stream
  std::function<void(const std::string&)> warn;  // one line to standard error
};

// The engine's wrap mode (table::WrapNormal...) for --wrap's `mode`.
int EngineWrap(WrapMode mode);

// Draws the rows of `feed` as a table; returns the problem that stopped it.
std::optional<Problem> DrawTable(Feed& feed, const Options& options, const Surface& surface,
                                 Output& out);

// Draws each row of `feed` as a block of "name | value" lines under a
// "-[ RECORD n ]-" line, as plain text: names right-padded to the widest
// title, values wrapped to the width left by --wrap's rule, line feeds in a
// value start a new line. Rows are drawn as they come.
std::optional<Problem> DrawExpanded(Feed& feed, const Options& options, const Surface& surface,
                                    Output& out);

// Draws a sample table in each of the 44 styles, each under its number and
// name.
void DrawStyles(Output& out);

}  // namespace moravel::cli

#endif  // MORAVEL_CLI_DRAW_H_
