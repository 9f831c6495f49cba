// Environment lookup for the text layer's once-per-process decisions.
//
// Internal to moravel/text; do not include from other folders. The decisions
// take the environment as a function so that tests can supply any set of
// variables without changing the process environment.
#ifndef MORAVEL_TABLE_TEXT_ENV_INTERNAL_H_
#define MORAVEL_TABLE_TEXT_ENV_INTERNAL_H_

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

namespace moravel::table::text::internal {

// Returns the value of an environment variable, "" when unset.
using EnvLookup = std::function<std::string(std::string_view)>;

// The lookup over the real process environment.
inline EnvLookup ProcessEnv() {
  return [](std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value == nullptr ? std::string() : std::string(value);
  };
}

}  // namespace moravel::table::text::internal

#endif  // MORAVEL_TABLE_TEXT_ENV_INTERNAL_H_
