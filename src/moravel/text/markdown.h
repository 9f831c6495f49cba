// Markdown text: cell and caption text as GitHub-flavoured Markdown shows it.
//
// A table drawn in the "markdown" glyph style is read by a Markdown renderer,
// which would take a "|" for a cell's end, "*x*" for emphasis, "<b>" for
// HTML and "&lt;" for "<". MarkdownText writes a text so that the rendered
// cell reads as the text itself. Rules, in order:
//   1. controls are made visible first by Inert (inert.h): CR LF becomes a
//      line feed, a lone CR "␍", other controls their pictures, bad bytes
//      "�"; a Markdown document is read by no terminal, so the controls of an
//      escape sequence Inert keeps are shown too ("\x1b[1m" becomes "␛\[1m");
//   2. a line feed becomes "<br>", the line break of a GitHub table cell, so
//      the row stays on one line;
//   3. each character of kMarkdownMarkup gets a backslash before it.
// Everything else, tabs and spaces included, is kept as it is.
//
// Note: what GitHub does to rendered text beyond Markdown is out of reach of
// any escaping: ":+1:" still becomes an emoji, "@name" a mention, and a URL a
// link with the same text. Leading and trailing spaces of a cell are not
// shown, and runs of spaces show as one, as in any HTML.
//
// Example:
//   MarkdownText("a|b *c* \\ 1<2 & x\r\ny") ==
//       "a\\|b \\*c\\* \\\\ 1\\<2 \\& x<br>y"
#ifndef MORAVEL_TABLE_TEXT_MARKDOWN_H_
#define MORAVEL_TABLE_TEXT_MARKDOWN_H_

#include <string>
#include <string_view>

namespace moravel::table::text {

// The characters that take on a meaning inside a GitHub table cell: the
// backslash itself, "|" (the cell's end; also after a backslash, as GitHub
// reads "\|" before anything else), "`" (code), "*" "_" (emphasis), "~"
// (strikethrough), "[" "]" (links, images and footnotes, so "!" and "()"
// need nothing), "<" ">" (HTML and autolinks), "&" (entities) and "$"
// (GitHub's math). "#", "+", "-", "." and the like open a block only at the
// start of a line, which a cell never is.
inline constexpr std::string_view kMarkdownMarkup = "\\|`*_~[]<>&$";

// Returns `text` written for a cell of a GitHub-flavoured Markdown table by
// the rules above; one line, however many lines `text` has.
std::string MarkdownText(std::string_view text);

// Returns `text` written as one Markdown paragraph, for a caption set apart
// from its table by a blank line: MarkdownText, without the white space at
// either end (which would not show, and four leading spaces would make code),
// and with a backslash before a first character that would open a block
// ("#" a heading, ">" a quote, "-" "+" a list or a rule, "=" a heading
// line) or before the "." or ")" of a leading number (a numbered list).
// Example: MarkdownParagraph("  1. - x ") == "1\\. - x"
std::string MarkdownParagraph(std::string_view text);

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_MARKDOWN_H_
