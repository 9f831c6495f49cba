// Internals of word wrapping, exposed for tests and benchmarks.
//
// Internal to moravel/text; do not include from other folders.
#ifndef MORAVEL_TABLE_TEXT_WRAP_INTERNAL_H_
#define MORAVEL_TABLE_TEXT_WRAP_INTERNAL_H_

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "moravel/text/escape_internal.h"

namespace moravel::table::text::internal {

// Returns whether the character at byte `pos` has the White_Space property
// and stores its size in bytes; an invalid byte is not white space, and a
// recognised escape sequence (escape.h) is one character that is not white
// space, whatever bytes it holds.
bool IsSpaceAt(std::string_view text, std::size_t pos, std::size_t* size, EscapeMatcher& matcher);

// The minimum-raggedness breaks for words of the given widths: the index one
// past the last word of each line, in order. On equal costs the earlier
// break wins. Costs are 64-bit, so long texts with wide limits cannot wrap
// around; the last line is free even when it overflows.
// Note: `penalty` only discourages overflow: where the squared slack of a
// line can exceed it (limits above about its square root), an overflowing
// line may cost less than one that leaves room.
std::vector<std::size_t> WrapWidths(std::span<const int> widths, int space_width, int limit,
                                    int penalty);

// The breaks WrapString uses: as WrapWidths, but a line wider than `limit`
// is never chosen while another wrapping avoids it; only a word wider than
// `limit` makes one, and then the wrapping that overflows by the fewest
// columns wins. Among wrappings that overflow equally, least raggedness and
// then the earlier break win.
std::vector<std::size_t> WrapWidthsWithin(std::span<const int> widths, int space_width, int limit);

}  // namespace moravel::table::text::internal

#endif  // MORAVEL_TABLE_TEXT_WRAP_INTERNAL_H_
