/*
 * Asks the terminal driver for the column count first and falls back to the environment, with 0
 * standing for no usable width.
 */
#include "app/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace moravel::app {

int TerminalWidth(int fd) {
  if (isatty(fd) != 1) return 0;
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  const char* columns = std::getenv("COLUMNS");
  if (columns == nullptr) return 0;
  const std::string_view text(columns);
  int width = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
  // The whole value must parse: "80x24" stops at the "x" and gives 0, as does "-5".
  if (error != std::errc() || end != text.data() + text.size() || width < 1) return 0;
  return width;
}

}  // namespace moravel::app
