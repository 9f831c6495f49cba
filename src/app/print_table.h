// PrintTable: the quote list as a box-drawn table.
//
// One row per quote under seven Chinese column titles, then three note
// lines. Control characters in the quotes' texts (C0, DEL, C1) are shown as
// visible characters (see ShowControls: Control Pictures for C0 and DEL,
// U+FFFD for C1), so a reply cannot colour the terminal, set its title or
// hide a border; all other text is shown as sent.
//
// Fitting: the width is the engine's table width (WithTableWidth), and the
// columns wrap by their own rules: the titles and the names between any two
// characters, the publish time at its space, after the hyphens of its date
// and then between characters; the currency codes and the prices never
// break. When even that cannot fit, the table is drawn at the narrowest
// width that keeps them whole and the terminal folds its lines. A table that
// fits is drawn as without a width.
//
// The notes are fitted (FitText) to the same width, or to the table's drawn
// width when the table is held at its narrowest above it, so that the
// terminal folds the notes as it folds the table.
#ifndef MORAVEL_APP_PRINT_TABLE_H_
#define MORAVEL_APP_PRINT_TABLE_H_

#include <optional>
#include <vector>

#include "app/decimal.h"
#include "app/quote.h"
#include "moravel/base/writer.h"

namespace moravel::app {

struct TableOptions {
  int style = 1;                    // the border style (glyphs.h)
  std::optional<Decimal> amount{};  // the prices are for this many units; unset: as sent
  int width = 0;                    // the widest the table may be drawn, in columns; 0: any
};

// Writes the table and its notes for `quotes` (possibly empty) to `out`.
// Failures of the writer are left for the caller to ask it.
void PrintTable(const std::vector<GetLatestData>& quotes, const TableOptions& options,
                table::base::Writer& out);

}  // namespace moravel::app

#endif  // MORAVEL_APP_PRINT_TABLE_H_
