// Word wrapping with minimum raggedness.
//
// Breaks one line of text into lines no wider than a limit, at white space
// (the Unicode White_Space property), choosing breaks that make the lines as
// even as possible: a line of width w costs (limit - w)^2, the last line is
// free, and on equal cost the earlier break wins. WrapString never splits a
// word: a word wider than the limit raises the limit for the whole text, and
// no line is ever wider than that raised limit. WrapWithin keeps the limit
// instead and breaks such a word between grapheme clusters. Escape
// sequences (escape.h) are never split: a space inside one does not separate
// words. The lines keep no stray ESC. All widths are display widths
// (width.h). WrapInto is the fast door for the table engine: lines as views,
// no copy of a line the text already holds.
//
// Example:
//   WrapString("a abcd a abc abcde abcde", 8).lines
//       == {"a abcd", "a abc", "abcde", "abcde"}   // greedy: "a abcd a", "abc", ...
//   WrapString("hello", 3).lines == std::vector<std::string>{"hello"}
//   WrapString("hello", 3).limit == 5
#ifndef MORAVEL_TABLE_TEXT_WRAP_H_
#define MORAVEL_TABLE_TEXT_WRAP_H_

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/text/text_arena.h"

namespace moravel::table::text {

// The lines of a wrapped text and the limit that was actually used (the
// requested limit, raised to the widest word by WrapString and
// WrapStringWithSpaces, to the widest lone cluster by WrapWithin).
struct Wrapped {
  std::vector<std::string> lines;
  int limit = 0;
};

// Returns the maximal runs of non-white-space characters of `text`, in order;
// empty when there are none. Invalid UTF-8 bytes count as word characters,
// and an escape sequence as one word character whatever bytes it holds.
std::vector<std::string_view> SplitWords(std::string_view text);

// Returns the display width of the widest word of `text` (SplitWords' words,
// measured whole), 0 when it has none: the narrowest room WrapString fits
// without raising its limit. One walk and no allocation; printable ASCII is
// read eight bytes at a time.
int WidestWord(std::string_view text);

// Groups `words` into lines of least total raggedness for `limit` columns,
// with `space_width` columns between words and `penalty` added for each line
// wider than `limit`. Work grows with the square of the number of words in
// the worst case.
// Note: callers raise `limit` to the widest word first; a wider word still
// gets a line of its own. The penalty only discourages overflow: once the
// squared slack of a line can exceed it (limits above about its square root),
// an overflowing line may cost less than one that leaves room. WrapString and
// WrapStringWithSpaces do not use a penalty; they never overflow.
std::vector<std::vector<std::string_view>> WrapWords(std::span<const std::string_view> words,
                                                     int space_width, int limit, int penalty);

// Wraps `text` to `limit` columns; inner white space becomes one space and
// white space at both ends disappears. Returns one empty line for a text
// without words, and the single line " " for the text " ". The returned limit
// is `limit` raised to the widest word; no line is wider than it.
Wrapped WrapString(std::string_view text, int limit);

// Like WrapString, but every line starts with the text's leading white space
// and the last line ends with its trailing white space; neither counts
// against the limit. A text of white space only comes back whole when it
// fits (with its own width as the limit), else cut to the limit.
Wrapped WrapStringWithSpaces(std::string_view text, int limit);

// Wraps `text` to `limit` columns like WrapString (inner white space becomes
// one space, white space at both ends disappears, least raggedness), but
// never raises the limit: a word wider than `limit` is broken at grapheme
// cluster boundaries (BreakGraphemes), CJK ideographs being clusters of
// their own, and its pieces fill whole lines, the last piece sharing a line
// with the words after it when they fit. No line is wider than `limit` except
// a line holding a single cluster wider than it (a wide character in a room
// of 1), which stands alone. Escape sequences are never split and stray ESCs
// are dropped, as in WrapString. The returned limit is `limit`, or the width
// of the widest such cluster when one is wider. Returns one empty line for a
// text without words, and " " for " ".
// Example:
//   WrapWithin("see https://example.org/a/b now", 10).lines
//       == {"see", "https://ex", "ample.org/", "a/b now"}
//   WrapWithin("美元美元", 3).lines == {"美", "元", "美", "元"}
// Note: a word is broken only when it is wider than `limit` on its own; a
// word that merely does not fit after the others moves to the next line.
Wrapped WrapWithin(std::string_view text, int limit);

// What WrapInto does with the white space at a text's edges and with a word
// wider than the limit.
struct WrapRule {
  // Off: white space at both ends disappears (WrapString). On: every line
  // starts with the leading white space and the last line ends with the
  // trailing white space (WrapStringWithSpaces).
  bool keep_edges = false;
  // Off: a wider word raises the limit (WrapString). On: it is broken
  // between grapheme clusters and the limit holds (WrapWithin); with
  // keep_edges the edges then count against the limit too: the leading
  // white space is cut to leave at least one column for the words, and the
  // trailing white space to what is left on the last line.
  bool break_words = false;
  // With break_words: the characters (UTF-8, each one code point) after
  // which a word wider than the limit is broken before it is broken between
  // clusters, such as "-/" for dates and paths. A word that fits is never
  // broken. Empty: between clusters only.
  // Example: WrapInto("2025-11-04 09:30:00", 8, {.break_words = true,
  //   .break_after = "-"}, ...) gives {"2025-11-", "04", "09:30:00"}.
  std::string_view break_after{};
};

// Wraps `text` as WrapString, WrapStringWithSpaces or WrapWithin do (chosen
// by `rule`), appending the lines to `out` instead of returning copies, and
// returns the limit those functions return (with both rules on: `limit`, or
// the width of the widest line when a lone cluster is wider). A line that
// `text` holds as it is (its words separated there by one space, and its
// edges, if any, beside them) is a view into `text`; any other line is
// stored in `arena`. A line of up to 128 words takes no heap memory beyond
// those lines.
// Example (the first line goes into the arena, as two spaces stand between
// its words in the text; the second is a view into the text):
//   TextArena arena;
//   std::vector<std::string_view> out;
//   WrapInto("one  two three four", 10, {}, arena, out);  // 10
//   out == std::vector<std::string_view>{"one two", "three four"};
// Note: the views into `text` live as long as `text`'s own storage does.
int WrapInto(std::string_view text, int limit, WrapRule rule, TextArena& arena,
             std::vector<std::string_view>& out);

// Returns `word` cut just after each of `after`'s characters (UTF-8, one
// code point each) that is not its last character, as WrapRule::break_after
// may break it; the pieces are views into `word`. A word that holds an
// escape sequence is one piece.
// Example:
//   SplitAfter("2025-11-04", "-") == {"2025-", "11-", "04"}
std::vector<std::string_view> SplitAfter(std::string_view word, std::string_view after);

// Returns `text` cut into pieces of at most `width` columns at grapheme
// cluster boundaries, in order, every byte of `text` in exactly one piece:
// each piece is the longest run of clusters that fits after the previous one,
// and holds at least one cluster, so a cluster wider than `width` is a piece
// of its own; a cluster of 0 columns (a lone combining mark, U+200B, CR LF)
// joins the piece before it. Escape sequences are never split and measure 0:
// one that stands between two clusters begins the piece of the cluster after
// it, unless no cluster follows. Empty for "". The pieces are views into
// `text`.
// Example:
//   BreakGraphemes("abcdef", 4) == {"abcd", "ef"}
//   BreakGraphemes("a美b", 1) == {"a", "美", "b"}   // "美" is 2 columns
// Note: a text of escape sequences only is one piece of width 0, and a stray
// ESC is kept in the piece it falls in (seal the pieces before drawing).
std::vector<std::string_view> BreakGraphemes(std::string_view text, int width);

// Returns the longest prefix of `text`, in whole grapheme clusters, whose
// display width is at most `width`, and that prefix's width; ("", 0) when
// `width` < 1. An escape sequence counts 0 columns and is taken whole.
std::pair<std::string_view, int> stringToDisplayWidth(std::string_view text, int width);

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_WRAP_H_
