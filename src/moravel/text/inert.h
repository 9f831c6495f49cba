// Inert text: cell text that shows every character and drives nothing.
//
// A control character written to a terminal acts instead of showing: a CR
// returns to the start of the line and the next bytes overwrite the row, a BS
// steps back, a stray ESC takes in the bytes after it. An escape sequence
// does more: it clears the screen ("ESC [ 2 J"), moves the cursor
// ("ESC [ 1 A"), sets the window title ("ESC ] 0 ; ... BEL") or writes the
// clipboard ("ESC ] 52 ; ... BEL"). Width counts such characters as 0
// columns, so a row that holds one is measured even and drawn broken.
// Inert() replaces each of them by one visible character of one column.
//
// This is the one rule for what of a cell's text may reach a terminal; the
// table engine applies it to every header, row and footer cell and to the
// caption, and moravel-table to every text it draws itself. Rules, in order
// of precedence:
//   1. only colour and links pass: an SGR sequence (colours and attributes:
//      "ESC [", parameters of digits, ";" and ":", then "m") and an OSC 8
//      hyperlink ("ESC ] 8 ;" parameters ";" URI, all printable ASCII, ended
//      by BEL or ESC "\"; measured by its visible text) are kept as they
//      are;
//   2. CR LF becomes LF: a line break, as a lone LF is;
//   3. TAB and LF are kept;
//   4. every other C0 control c (U+0000..U+001F) becomes its Control
//      Picture U+2400 + c: CR "␍" (U+240D), BS "␈" (U+2408). This takes in
//      the ESC of every other escape sequence (CSI other than SGR, OSC other
//      than 8, DCS, APC, PM, SOS, a sequence left unterminated, a stray
//      ESC): it becomes "␛" (U+241B) and the rest of the sequence is shown
//      as the characters it is made of, its own controls by these rules
//      ("ESC ] 0 ; t BEL" is drawn "␛]0;t␇");
//   5. DEL (U+007F) becomes "␡" (U+2421);
//   6. a C1 control (U+0080..U+009F, written as UTF-8) becomes U+FFFD "�";
//   7. a byte that is not valid UTF-8 becomes U+FFFD "�", as SealText
//      (escape.h) writes it, which also covers the lone bytes 0x80..0x9F that
//      an 8-bit terminal would read as C1 controls (a C1 CSI among them).
// Everything else is kept byte for byte. The result is sealed (escape.h), and
// its Width is what a terminal shows.
//
// Example:
//   Inert("a\r\nb\rc\x08") == "a\nb␍c␈"
//   Inert("\x1b[31mred\x1b[0m\x1b" "7") == "\x1b[31mred\x1b[0m␛7"
//   Inert("\x1b[2J\x1b]0;t\x07") == "␛[2J␛]0;t␇"
#ifndef MORAVEL_TABLE_TEXT_INERT_H_
#define MORAVEL_TABLE_TEXT_INERT_H_

#include <string>
#include <string_view>

namespace moravel::table::text {

// Returns the visible character that stands for the control `cp` under
// rules 4 to 6 above (U+2400 + cp for C0, U+2421 for DEL, U+FFFD for C1);
// any other code point comes back unchanged.
char32_t ControlPicture(char32_t cp);

// Returns whether Inert(text) == text: no control but TAB, LF and those
// inside SGR sequences and OSC 8 hyperlinks, and no invalid UTF-8. A walk
// over the text that stops at the first offender; printable ASCII is read
// eight bytes at a time.
bool IsInert(std::string_view text);

// Returns `text` with its controls made visible by the rules above. Unlike
// DropStrayEscapes, a stray ESC is kept in sight as "␛" (1 column) rather
// than removed.
// Note: a hyperlink is kept only when all of it is printable; one that holds
// a control is shown like any other sequence, as a terminal that abandoned it
// at that control would act on the rest.
std::string Inert(std::string_view text);

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_INERT_H_
