/*
 * Strips white space, tabs or both from the two ends of a text by narrowing the view, so the
 * result points into the caller's bytes and must not outlive them.
 */
#include "moravel/internal/trim.h"

#include <cstddef>

#include "moravel/text/utf8.h"
#include "moravel/text/white_space.h"

namespace moravel::table::internal {

std::string_view Trimmer(std::string_view text, const Behavior& behavior) {
  return TrimEnds(text, behavior.TrimSpace.Enabled(), behavior.TrimTab.Enabled());
}

std::string_view TrimEnds(std::string_view text, bool space, bool tab) {
  if (!space && !tab) return text;
  auto strip = [space, tab](const text::Decoded& d) {
    // A malformed sequence ends the trim and stays in the text.
    if (!d.valid) return false;
    if (space && tab) return text::IsWhiteSpace(d.cp);
    // A tab stops this trim even with spaces beyond it: " \t a " becomes "\t a".
    if (space) return d.cp != '\t' && text::IsWhiteSpace(d.cp);
    return d.cp == '\t';
  };
  while (!text.empty()) {
    const text::Decoded d = text::DecodeUtf8(text, 0);
    if (!strip(d)) break;
    text.remove_prefix(static_cast<std::size_t>(d.size));
  }
  while (!text.empty()) {
    const text::Decoded d = text::DecodeLastUtf8(text);
    if (!strip(d)) break;
    text.remove_suffix(static_cast<std::size_t>(d.size));
  }
  return text;
}

}  // namespace moravel::table::internal
