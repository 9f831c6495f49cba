// Escape: making text from the network safe to show on a terminal.
//
// A server's bytes reach the user's terminal through the failure line and the
// quote table. Three forms keep them from driving it:
//   QuoteText       a quoted, fully escaped form, for texts such as URLs that
//                   are shown inside double quotes.
//   EscapeControls  every control character spelled out and everything else
//                   byte for byte, for texts that must stay on one line.
//   ShowControls    every control character replaced by one visible, inert
//                   character, for table cells whose width must stay known.
//
// Control characters are C0 (U+0000 to U+001F), DEL (U+007F) and C1 (U+0080
// to U+009F). A C1 control arrives either as a UTF-8 code point or, for an
// 8-bit terminal, as a lone byte 0x80 to 0x9F that is not part of a valid
// UTF-8 sequence; both count.
//
// Example:
//   QuoteText("a\"\x1b")           // "\"a\\\"\\x1b\""
//   EscapeControls("a\r\nb\x1b[m")  // "a\\r\\nb\\x1b[m"
//   ShowControls("USD\x1b[")       // "USD\u241b[" (as UTF-8)
#ifndef MORAVEL_APP_ESCAPE_H_
#define MORAVEL_APP_ESCAPE_H_

#include <string>
#include <string_view>

namespace moravel::app {

// Quotes `s` in double quotes so that every byte can be read back and none
// acts on a terminal: backslash and quote are preceded by a backslash, control
// characters as \a \b \f \n \r \t \v or \xNN, other
// non-printable characters (C1 included) as \uNNNN or \UNNNNNNNN, and every
// byte that is not valid UTF-8 as \xNN.
std::string QuoteText(std::string_view s);

// Returns `s` with each control character spelled as QuoteText spells it
// (\r, \n, \t, \a, \b, \f, \v, \xNN for the other C0 controls and DEL,
// \u0080 to \u009f for C1 code points, \xNN for a lone C1 byte); every other
// byte, backslashes and invalid UTF-8 above 0x9F included, is kept as it is.
// Note: a backslash is not escaped, so the result cannot be read back
// unambiguously; it is meant for people.
std::string EscapeControls(std::string_view s);

// Returns `s` with each control character replaced by one visible character
// one column wide: C0 controls by their Control Pictures (U+2400 to U+241F,
// e.g. ESC as U+241B), DEL by U+2421, and C1 controls (code points or lone
// bytes) by U+FFFD. Every other byte is kept as it is.
std::string ShowControls(std::string_view s);

}  // namespace moravel::app

#endif  // MORAVEL_APP_ESCAPE_H_
