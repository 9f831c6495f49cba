// Display width: how many terminal columns a text occupies.
//
// Every width in the table engine and the renderer goes through this header.
// A text's width is the sum of the widths of its code points once terminal
// escape sequences (CSI "ESC [ ... final" and OSC "ESC ] ... BEL or ESC \",
// recognised as escape.h says) are removed. Rules, in order of precedence:
//   1. a one-byte ASCII text is 1 column (a lone tab: TabWidth()), control
//      characters included;
//   2. box-drawing characters (U+2500..U+257F) are 1 column when the
//      narrow-box setting is on (East Asian mode forced on in a modern
//      terminal);
//   3. a tab is TabWidth() columns;
//   4. controls, format characters, combining marks, U+2028, U+2029, U+FFFE
//      and U+FFFF are 0 columns;
//   5. East Asian Wide and Fullwidth characters (also unassigned code points
//      that default to Wide) and regional indicators are 2 columns;
//   6. U+FFFD is 1 column;
//   7. East Asian Ambiguous characters (private use included) are 2 columns
//      in East Asian mode, else 1;
//   8. everything else is 1 column.
// Invalid UTF-8 counts as U+FFFD: one column per bad byte; bytes on the two
// sides of an escape sequence never join into one character.
//
// Grapheme widths (off by default) come before these rules: a grapheme
// cluster that is an emoji sequence (a ZWJ sequence such as a family, an
// emoji with a skin-tone modifier, a character with the emoji presentation
// selector VS16, a keycap) or a flag (a pair of regional indicators) counts
// 2 columns, as terminals that cluster graphemes draw it: tmux, and the
// terminals that follow the grapheme-cluster mode (DEC mode 2027). Other
// terminals draw each code point on its own, as the sum above counts them: a
// flag 4 columns, a family of three 6. Every other cluster is the sum of its
// code points in either mode. Truncate and wrapping then never split such a
// cluster.
//
// The East Asian mode is decided once per process, on first use, from the
// environment: RUNEWIDTH_EASTASIAN forces it; otherwise a modern terminal
// (TERM_PROGRAM, TERM_PROGRAM_WSL, VTE_VERSION, ALACRITTY_LOG, TERM) turns it
// off; otherwise a CJK locale (LC_ALL, LC_CTYPE, LANG) turns it on. Grapheme
// widths are decided at the same moment: by SetGraphemeWidths when a program
// called it before, else by MORAVEL_GRAPHEMES (on for 1, on, true or yes).
//
// Example:
//   Width("美元 USD") == 8
//   Truncate("hello", 4, "…") == "hel…"   // outside East Asian mode
#ifndef MORAVEL_TABLE_TEXT_WIDTH_H_
#define MORAVEL_TABLE_TEXT_WIDTH_H_

#include <string>
#include <string_view>

namespace moravel::table::text {

// Returns the display width of `text` in terminal columns; 0 for "".
// Safe to call from any thread.
// Note: a lone control byte such as "\n" measures 1, but inside a longer text
// it measures 0.
int Width(std::string_view text);

// What one walk over a text finds: its display width, and whether it is
// plain: valid UTF-8 without control characters (tab, line feed, ESC and the
// other C0 controls, and DEL). A plain text is drawn as it is: it holds no
// escape sequence to seal, nothing to expand or split, and it measures the
// same alone as inside a longer text.
struct Scanned {
  int width = 0;  // Width(text)
  bool plain = false;
};

// Returns the width and the plainness of `text` in one walk; "" is plain.
// Safe to call from any thread.
Scanned Scan(std::string_view text);

// Returns `text` shortened so that it fits in `max_width` columns, followed by
// `suffix`. Escape sequences in the kept part survive and are closed by one
// reset ("\x1b[0m") placed before the suffix. A wide character that would
// cross the limit is dropped whole, never split. Escape sequences are
// recognised by the same rule as in Width, so the result is never wider than
// `max_width`; a stray ESC (escape.h) is left out of every result. Safe to
// call from any thread.
// Note: a text that already fits keeps the suffix only if text and suffix fit
// together (and then gets it although nothing was cut); a text that fits but
// holds an ESC and does not end in a reset gets one appended; a negative
// `max_width` gives "".
std::string Truncate(std::string_view text, int max_width, std::string_view suffix = {});

// Truncate with a suffix made of several pieces, joined without separator.
template <typename... More>
std::string Truncate(std::string_view text, int max_width, std::string_view first,
                     std::string_view second, const More&... more) {
  std::string suffix(first);
  suffix.append(second);
  (suffix.append(std::string_view(more)), ...);
  return Truncate(text, max_width, suffix);
}

// Returns whether East Asian Ambiguous characters count 2 columns in this
// process. Decided once, on first use; later environment changes are ignored.
bool IsEastAsian();

// Returns whether grapheme widths are on in this process (see above).
// Decided once, on first use, with the East Asian mode.
bool GraphemeWidths();

// Chooses grapheme widths on or off for this process in place of
// MORAVEL_GRAPHEMES; a program calls it before it measures anything, as
// moravel-table does for --graphemes. Returns whether the process measures
// so: once the settings are fixed (by the first measurement) the choice
// changes nothing, and the result tells whether they agree with it.
bool SetGraphemeWidths(bool on);

// Returns the name of the rule that decides the East Asian mode under the
// current environment: "override_on", "override_off", "modern_env",
// "locale_cjk" or "default_ascii".
// Note: evaluated afresh on each call, so it may disagree with IsEastAsian()
// after the environment changed.
std::string EastAsianMode();

// A snapshot of what the East Asian decision looks at, for debug traces.
struct WidthDebugInfo {
  bool east_asian = false;           // the mode in force (IsEastAsian())
  std::string mode;                  // EastAsianMode()
  std::string os;                    // operating system name, e.g. "linux"
  std::string lc_all;                // LC_ALL
  std::string lc_ctype;              // LC_CTYPE
  std::string lang;                  // LANG
  std::string runewidth_east_asian;  // RUNEWIDTH_EASTASIAN
  std::string term;                  // TERM
  std::string term_program;          // TERM_PROGRAM
  std::string normalized_locale;     // e.g. "zh_cn"
  bool cjk_locale = false;           // whether normalized_locale is a CJK locale
  bool modern_environment = false;   // whether the terminal counts as modern
};

// Returns the snapshot, reading the environment now.
WidthDebugInfo Debugging();

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_WIDTH_H_
