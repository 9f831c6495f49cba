// Temporary implementation; replaced by the minimum-raggedness wrapper.
#include "table/text/wrap.h"

namespace moravel::table::text {

std::vector<std::string_view> SplitWords(std::string_view) { return {}; }
std::vector<std::vector<std::string_view>> WrapWords(std::span<const std::string_view>, int, int,
                                                     int) {
  return {};
}
// The text comes back unbroken as a single line with the limit unchanged, so an empty text still
// yields one empty line.
Wrapped WrapString(std::string_view text, int limit) { return {{std::string(text)}, limit}; }
// Gives the same result as WrapString: one line, with white space untouched at both ends.
Wrapped WrapStringWithSpaces(std::string_view text, int limit) {
  return {{std::string(text)}, limit};
}
std::pair<std::string_view, int> stringToDisplayWidth(std::string_view text, int) {
  return {text, 0};
}

}  // namespace moravel::table::text
