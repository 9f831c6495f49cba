// White space: the characters with the Unicode White_Space property.
#ifndef MORAVEL_TABLE_TEXT_WHITE_SPACE_H_
#define MORAVEL_TABLE_TEXT_WHITE_SPACE_H_

#include "moravel/text/unicode_tables.h"

namespace moravel::table::text {

// Returns whether `cp` has the White_Space property (tab, line feed, vertical
// tab, form feed, carriage return, space, U+0085, U+00A0, U+1680, U+2000 to
// U+200A, U+2028, U+2029, U+202F, U+205F, U+3000), from the generated tables.
inline bool IsWhiteSpace(char32_t cp) { return internal::IsWhiteSpace(cp); }

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_WHITE_SPACE_H_
