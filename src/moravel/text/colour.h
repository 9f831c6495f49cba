// Colour kept to its cell: SGR state closed at the end of each drawn line of
// a cell and opened again at the start of its next line.
//
// A cell's text may set colours and attributes with SGR sequences (CSI whose
// parameters are digits, ";" and ":" and whose final byte is "m"). Once the
// cell is wrapped, a colour opened on one line would stay on through the
// padding and border drawn after it, and through everything up to the cell's
// next line. ConfineColours rewrites the lines of one cell so that:
//   1. a line that ends with SGR state open gets "\x1b[0m" appended;
//   2. the next non-empty line starts with the SGR sequences that made that
//      state, in their order: those seen since the last full reset (a
//      sequence whose last parameter is 0, or "\x1b[m"), less those wholly
//      overridden later (the same sequence again; a colour, intensity,
//      italic, underline, blink, inverse, hidden, strike or overline setting
//      set again), so the prefix stays short however many colours a cell
//      holds;
//   3. an empty line stays empty and passes the state on.
// Only recognised sequences (escape.h) count; every other byte is left as it
// is. Nothing added has any width.
//
// Example:
//   TextArena arena;
//   std::string_view lines[] = {"\x1b[31mred and", "still red\x1b[0m ok"};
//   ConfineColours(lines, arena);  // true
//   lines[0] == "\x1b[31mred and\x1b[0m";
//   lines[1] == "\x1b[31mstill red\x1b[0m ok";
#ifndef MORAVEL_TABLE_TEXT_COLOUR_H_
#define MORAVEL_TABLE_TEXT_COLOUR_H_

#include <span>
#include <string_view>

#include "moravel/text/text_arena.h"

namespace moravel::table::text {

// Applies the rules above to `lines`, the drawn lines of one cell in order:
// a line that changes is written into `arena` and its view replaced; the
// others keep their views. Returns whether any line changed. A cell without
// an ESC costs one memchr per line, so callers need no check of their own.
// Note: call it once per cell, on that cell's lines only; a colour is never
// carried from one cell to the next. Only SGR state is confined: an OSC 8
// hyperlink left open still runs on past the cell.
bool ConfineColours(std::span<std::string_view> lines, TextArena& arena);

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_COLOUR_H_
