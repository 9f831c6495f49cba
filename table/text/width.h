// Display width: how many terminal columns a text occupies.
//
// Every width in the table engine and the renderer goes through this header.
// A text's width is the sum of the widths of its code points once terminal
// escape sequences (CSI and OSC) are removed. Rules, in order of precedence:
//   1. a one-byte ASCII text is 1 column (a lone tab: TabWidth());
//   2. box-drawing characters are 1 column when the narrow-box setting is on;
//   3. a tab is TabWidth() columns;
//   4. controls, format characters and combining marks are 0 columns;
//   5. East Asian Wide and Fullwidth characters are 2 columns;
//   6. East Asian Ambiguous characters are 2 columns in East Asian mode, else 1;
//   7. everything else is 1 column. Invalid UTF-8 counts as U+FFFD, 1 column.
//
// Example:
//   Width("美元 USD") == 8
#ifndef MORAVEL_TABLE_TEXT_WIDTH_H_
#define MORAVEL_TABLE_TEXT_WIDTH_H_

#include <string>
#include <string_view>

namespace moravel::table::text {

// Returns the display width of `text` in terminal columns; 0 for "".
// Safe to call from any thread.
int Width(std::string_view text);

// Returns `text` shortened so that it fits in `max_width` columns, followed by
// `suffix`. Escape sequences in the kept part survive and are closed by one
// reset ("\x1b[0m") placed before the suffix. A wide character that would
// cross the limit is dropped whole, never split.
// Note: a text that already fits keeps the suffix only if text and suffix fit
// together; a negative `max_width` gives "".
std::string Truncate(std::string_view text, int max_width, std::string_view suffix = {});

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_WIDTH_H_
