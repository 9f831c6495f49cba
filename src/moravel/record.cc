/*
 * Finds a record field's header name in its tag text and words the error for a value no converter
 * handles. FieldHeading asks TagValue for one kind after another and stops at the first non-empty
 * answer, while MissingConverter builds its message on TypeName. The views returned point into the
 * caller's text, which must outlive them.
 */
#include "moravel/record.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace moravel::table {

std::optional<std::string_view> TagValue(std::string_view tags, std::string_view key) {
  std::size_t pos = 0;
  while (pos < tags.size()) {
    while (pos < tags.size() && tags[pos] == ' ') ++pos;
    const std::size_t colon = tags.find(':', pos);
    if (colon == std::string_view::npos || colon + 1 >= tags.size() || tags[colon + 1] != '"') {
      return std::nullopt;  // malformed from here on: no further tags
    }
    const std::size_t close = tags.find('"', colon + 2);
    if (close == std::string_view::npos) return std::nullopt;
    if (tags.substr(pos, colon - pos) == key) {
      // For json:"a" colon is 4 and close is 7, so the length is 7 - 4 - 2 = 1.
      std::string_view value = tags.substr(colon + 2, close - colon - 2);
      // Without a comma find gives npos, which keeps the whole value.
      return value.substr(0, value.find(','));
    }
    pos = close + 1;
  }
  return std::nullopt;
}

std::pair<bool, std::string_view> FieldHeading(std::string_view identifier, std::string_view tags,
                                               const std::vector<std::string>& kinds) {
  if (!tags.empty()) {
    for (const std::string& kind : kinds) {
      const auto value = TagValue(tags, kind);
      if (!value || value->empty()) continue;
      if (*value == "-") return {false, {}};
      return {true, *value};
    }
  }
  return {true, identifier};
}

namespace internal {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangled name is malloc'ed, so it must be released with free.
  const std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name != nullptr ? std::string(name.get()) : std::string(type.name());
}

Error MissingConverter(const std::type_info& type, std::string_view field,
                       const std::type_info* record) {
  std::string text = "no converter registered for type \"" + TypeName(type) + "\"";
  if (record != nullptr) {
    text += " of field \"";
    text += field;
    text += "\" in record \"" + TypeName(*record) + "\"";
  }
  return Error(std::move(text));
}

}  // namespace internal

}  // namespace moravel::table
