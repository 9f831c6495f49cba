// Trimming: the characters Behavior.TrimSpace and Behavior.TrimTab take off
// both ends of a cell's text, before anything else looks at it.
//
// Internal to the table engine: do not include from a public header.
#ifndef MORAVEL_TABLE_INTERNAL_TRIM_H_
#define MORAVEL_TABLE_INTERNAL_TRIM_H_

#include <string_view>

#include "moravel/config.h"

namespace moravel::table::internal {

// Returns `text` without the leading and trailing characters that
// Behavior.TrimSpace and Behavior.TrimTab ask to remove: White_Space with
// both on, White_Space but tab with only TrimSpace, tabs with only TrimTab,
// nothing otherwise. A bad byte is never trimmed.
std::string_view Trimmer(std::string_view text, const Behavior& behavior);

// The same with the two settings resolved: `space` for TrimSpace, `tab`
// for TrimTab.
std::string_view TrimEnds(std::string_view text, bool space, bool tab);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_TRIM_H_
