// Padding helpers and the break point search of the break wrap mode.
//
// Widths are display widths (moravel/text/width.h). The pad string is repeated
// as a whole, so a pad wider than one column overshoots the requested width
// and an empty pad adds nothing.
//
// Example:
//   PadCenter("ab", "*", 5) == "**ab*";
//   PadRight("ab", "-=", 4) == "ab-=-=";  // six columns
#ifndef MORAVEL_TABLE_PAD_H_
#define MORAVEL_TABLE_PAD_H_

#include <string>
#include <string_view>

namespace moravel::table {

// Returns `text` followed by `pad` repeated (width - Width(text)) times; the
// text alone when that gap is below 1.
std::string PadRight(std::string_view text, std::string_view pad, int width);

// Returns `pad` repeated (width - Width(text)) times, then `text`.
std::string PadLeft(std::string_view text, std::string_view pad, int width);

// Returns `text` between repeats of `pad`; an odd extra repeat goes left.
std::string PadCenter(std::string_view text, std::string_view pad, int width);

// Returns `text` cut to `width` columns when wider, else padded by `align`:
// "right" pads on the left, "center" on both sides, anything else on the right.
std::string Pad(std::string_view text, std::string_view pad, int width, std::string_view align);

// Returns how many leading code points of `text` fit in `limit` columns,
// measuring each alone; at least 1 for a non-empty text, 0 when `limit` is
// below 1 or the text is empty.
int BreakPoint(std::string_view text, int limit);

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_PAD_H_
