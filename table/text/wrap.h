// Word wrapping with minimum raggedness.
//
// Breaks one line of text into lines no wider than a limit, at white space,
// choosing breaks that make the lines as even as possible. Words are never
// split: a word wider than the limit raises the limit for the whole text.
#ifndef MORAVEL_TABLE_TEXT_WRAP_H_
#define MORAVEL_TABLE_TEXT_WRAP_H_

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace moravel::table::text {

// The lines of a wrapped text and the limit that was actually used (the
// requested limit, raised to the widest word).
struct Wrapped {
  std::vector<std::string> lines;
  int limit = 0;
};

// Returns the maximal runs of non-white-space characters of `text`.
std::vector<std::string_view> SplitWords(std::string_view text);

// Groups `words` into lines of least total raggedness for `limit` columns.
std::vector<std::vector<std::string_view>> WrapWords(std::span<const std::string_view> words,
                                                     int space_width, int limit, int penalty);

// Wraps `text` to `limit` columns; inner white space becomes one space and
// white space at both ends disappears.
Wrapped WrapString(std::string_view text, int limit);

// Like WrapString, but every line keeps the text's leading white space and the
// last line its trailing white space.
Wrapped WrapStringWithSpaces(std::string_view text, int limit);

// Returns the longest prefix of `text`, in whole grapheme clusters, whose
// display width is at most `width`, and that prefix's width.
std::pair<std::string_view, int> stringToDisplayWidth(std::string_view text, int width);

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_WRAP_H_
