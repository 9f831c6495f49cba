/*
 * Escapes text for Markdown in one pass over its bytes, after Inert has dealt with text that is
 * not yet inert. The paragraph form trims blanks, runs that same pass, then looks only at the
 * start of the result for something that would open a block.
 */
#include "moravel/text/markdown.h"

#include "moravel/text/inert.h"
#include "moravel/text/utf8.h"

namespace moravel::table::text {
namespace {

bool IsMarkup(char c) { return kMarkdownMarkup.find(c) != std::string_view::npos; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string MarkdownText(std::string_view text) {
  // Declared outside the branch because `text` may become a view into it and is read until the
  // loop ends.
  std::string inert;
  if (!IsInert(text)) {
    inert = Inert(text);
    text = inert;
  }
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 4);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "<br>";
    } else if (byte < 0x20 && c != '\t') {
      // Only the controls of an escape sequence Inert kept are left.
      AppendUtf8(ControlPicture(byte), out);
    } else {
      if (IsMarkup(c)) out += '\\';
      out += c;
    }
  }
  return out;
}

std::string MarkdownParagraph(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // Trimming has to come first: here an outer line feed would already have turned into "<br>".
  std::string out = MarkdownText(text);
  if (out.empty()) return out;
  constexpr std::string_view kBlockOpeners = "#>-+=";
  if (kBlockOpeners.find(out.front()) != std::string_view::npos) {
    out.insert(out.begin(), '\\');
    return out;
  }
  // A numbered list item: up to nine digits, then "." or ")".
  std::size_t digits = 0;
  while (digits < out.size() && out[digits] >= '0' && out[digits] <= '9') ++digits;
  // For "12) x" digits is 2 and the backslash goes in at index 2, giving "12\) x".
  if (digits > 0 && digits <= 9 && digits < out.size() &&
      (out[digits] == '.' || out[digits] == ')')) {
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(digits), '\\');
  }
  return out;
}

}  // namespace moravel::table::text
