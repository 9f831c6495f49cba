// Header-style text formatting: camel-case word splitting and title case.
//
// Escape sequences (moravel/text/escape.h) are kept whole and count as no
// character: only the visible text is split, trimmed and upper-cased, so a
// coloured title stays coloured.
//
// Example:
//   SplitCamelCase("HTMLParser") == {"HTML", "Parser"};
//   Title("user_name") == "USER NAME";
#ifndef MORAVEL_TABLE_TITLE_H_
#define MORAVEL_TABLE_TITLE_H_

#include <string>
#include <string_view>
#include <vector>

namespace moravel::table {

// Returns `text` as a title: "_" becomes a space, a "." becomes a space unless
// both of its neighbours (as already changed on the left) are ASCII digits,
// spaces or the text's ends; white space is trimmed from both ends (an input
// that trims to nothing gives " ") and letters are upper-cased by the simple
// case mapping. Invalid UTF-8 bytes become U+FFFD.
// Escape sequences stay where they stand, trimmed white space or not, and
// a "." looks past them to its neighbours.
// Example: Title("file.txt") == "FILE TXT", Title("1.5") == "1.5",
// Title("\x1b[34mid\x1b[0m") == "\x1b[34mID\x1b[0m".
std::string Title(std::string_view text);

// Returns the words of `text`: runs of lower-case letters, upper-case letters,
// decimal digits and other characters, where the last capital of an
// upper-case run joins a following lower-case run; runs of white space and a
// lone "_" are dropped. Invalid UTF-8 is returned whole as the only word.
// An escape sequence goes with the character before it (the first word
// takes those before the first character); one that stood with dropped white
// space goes to the start of the next word, or the end of the last.
// Note: letters without case (CJK) count as "other", so CJK text with or
// without spaces stays one word.
std::vector<std::string> SplitCamelCase(std::string_view text);

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_TITLE_H_
