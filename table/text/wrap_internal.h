// Internals of word wrapping, exposed for tests and benchmarks.
//
// Internal to table/text; do not include from other folders.
#ifndef MORAVEL_TABLE_TEXT_WRAP_INTERNAL_H_
#define MORAVEL_TABLE_TEXT_WRAP_INTERNAL_H_

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace moravel::table::text::internal {

// Returns whether the character at byte `pos` has the White_Space property
// and stores its size in bytes; an invalid byte is not white space.
bool IsSpaceAt(std::string_view text, std::size_t pos, std::size_t* size);

// The minimum-raggedness breaks for words of the given widths: the index one
// past the last word of each line, in order. On equal costs the earlier
// break wins. Costs are 64-bit, so long texts with wide limits cannot wrap
// around; the last line is free even when it overflows.
std::vector<std::size_t> WrapWidths(std::span<const int> widths, int space_width, int limit,
                                    int penalty);

}  // namespace moravel::table::text::internal

#endif  // MORAVEL_TABLE_TEXT_WRAP_INTERNAL_H_
