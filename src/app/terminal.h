// Terminal: the width of the terminal the quote tool writes to.
#ifndef MORAVEL_APP_TERMINAL_H_
#define MORAVEL_APP_TERMINAL_H_

namespace moravel::app {

// The width in columns of the terminal on `fd`: what the terminal reports,
// else $COLUMNS when it is a positive number. 0 when `fd` is not a terminal
// (a pipe, a file) or no width is known.
// Note: $COLUMNS is read only for a terminal, so output to a pipe or a file
// never depends on it.
int TerminalWidth(int fd);

}  // namespace moravel::app

#endif  // MORAVEL_APP_TERMINAL_H_
