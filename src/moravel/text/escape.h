// Terminal escape sequences in text: the one rule for what is a sequence.
//
// The text layer recognises two forms of escape sequence, and only these:
//   CSI: ESC "[", any parameter bytes (0x30..0x3F), any intermediate bytes
//        (0x20..0x2F), one final byte (0x40..0x7E);
//   OSC: ESC "]", then any bytes but a line feed, ended by the first BEL or
//        ESC "\".
// Width, Truncate and wrapping all use this rule: a recognised sequence
// measures 0 columns, is copied whole or not at all, and is never split
// across lines.
//
// An ESC that does not begin a recognised sequence is stray: "ESC 7",
// "ESC [" at the end of a text, "ESC [ \t h". Width counts a stray ESC as 0
// columns and the characters after it as text, but a terminal reads on past
// it and takes in whatever follows, such as the padding and border after a
// cell. DropStrayEscapes removes such ESCs; Truncate and wrapping apply it to
// every text they return, and the table renderer seals (SealText) every cell
// text it places.
//
// Example:
//   DropStrayEscapes("USD\x1b[") == "USD["
//   DropStrayEscapes("\x1b[31mred\x1b[0m") == "\x1b[31mred\x1b[0m"
#ifndef MORAVEL_TABLE_TEXT_ESCAPE_H_
#define MORAVEL_TABLE_TEXT_ESCAPE_H_

#include <string>
#include <string_view>
#include <vector>

namespace moravel::table::text {

// Returns the recognised sequences of `text`, left to right, as views into
// it; empty when it holds none. One walk over the text.
std::vector<std::string_view> EscapeSequences(std::string_view text);

// Returns whether `text` holds an ESC that begins no recognised sequence.
bool HasStrayEscape(std::string_view text);

// Returns `text` without its stray ESC bytes; a text without one comes back
// unchanged. Otherwise every other character, recognised sequences included,
// is kept in order, and each byte that is not valid UTF-8 is written as
// U+FFFD, so that bytes an ESC kept apart cannot join into a character. The
// result has the same Width as `text`, unless either is a single byte, which
// measures by Width's one-byte rule (a lone ESC is 1 column and becomes "").
std::string DropStrayEscapes(std::string_view text);

// Returns whether `text` keeps to itself when placed beside other text: it
// holds no stray ESC (which would take in what follows) and no byte that is
// not valid UTF-8 (which could join with the bytes beside it into one
// character).
bool IsSealed(std::string_view text);

// Returns `text` sealed: stray ESCs dropped and each byte that is not valid
// UTF-8 written as U+FFFD; a sealed text comes back unchanged. The table
// renderer seals every cell text it places. Width is unchanged, unless either
// text is a single byte (Width's one-byte rule).
std::string SealText(std::string_view text);

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_ESCAPE_H_
