// PrintTable: the quote list as a box-drawn table on standard output.
//
// One row per quote under seven Chinese column titles, then three note
// lines. Failures are not reported. Control characters in the quotes' texts
// (C0, DEL, C1) are shown as visible characters (see ShowControls: Control
// Pictures for C0 and DEL, U+FFFD for C1), so a reply cannot colour the
// terminal, set its title or hide a border; all other text is shown as sent.
#ifndef MORAVEL_APP_PRINT_TABLE_H_
#define MORAVEL_APP_PRINT_TABLE_H_

#include <vector>

#include "app/quote.h"

namespace moravel::app {

// Writes the table and its notes for `quotes` (possibly empty) to standard
// output.
void PrintTable(const std::vector<GetLatestData>& quotes);

}  // namespace moravel::app

#endif  // MORAVEL_APP_PRINT_TABLE_H_
