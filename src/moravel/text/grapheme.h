// Grapheme clusters (UAX #29, extended) over UTF-8 text.
//
// Internal to moravel/text; do not include from other folders. Segmentation
// works on code points; a byte that is not valid UTF-8 takes part as U+FFFD.
#ifndef MORAVEL_TABLE_TEXT_GRAPHEME_H_
#define MORAVEL_TABLE_TEXT_GRAPHEME_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace moravel::table::text::internal {

// Returns whether a cluster boundary lies between `prev` and `next`.
// `state` carries context across a run of calls over one text and must start
// at 0.
bool GraphemeBreak(char32_t prev, char32_t next, std::int32_t* state);

// Returns the byte offset just past the cluster that starts at `pos`
// (`pos` < text.size()).
std::size_t NextGraphemeEnd(std::string_view text, std::size_t pos);

}  // namespace moravel::table::text::internal

#endif  // MORAVEL_TABLE_TEXT_GRAPHEME_H_
