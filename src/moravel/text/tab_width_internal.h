// Internals of tab width detection, exposed for tests.
//
// Internal to moravel/text; do not include from other folders. Every source
// takes the environment and the working directory as arguments; an empty
// `cwd` stands for a working directory that could not be determined.
#ifndef MORAVEL_TABLE_TEXT_TAB_WIDTH_INTERNAL_H_
#define MORAVEL_TABLE_TEXT_TAB_WIDTH_INTERNAL_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "moravel/text/env_internal.h"

namespace moravel::table::text::internal {

inline constexpr int kDefaultTabWidth = 8;
inline constexpr int kMaxTabWidth = 32;
// Longest .editorconfig line read; a longer line ends the reading.
inline constexpr std::size_t kMaxEditorConfigLine = 65535;

// Parses an optionally signed decimal integer, the whole text; no value for
// anything else (surrounding spaces, a trailing comment, overflow).
std::optional<std::int64_t> ParseDecimal(std::string_view text);
// Caps a positive width at kMaxTabWidth.
int clamp(std::int64_t width);

// The variable `name` as a decimal integer; 0 when unset or not a number.
std::int64_t envInt(const EnvLookup& env, std::string_view name);
// The tab width one .editorconfig file gives, or 0.
int parseEditorConfig(const std::filesystem::path& file);
// The first width from .editorconfig in `cwd` and its ancestors (the root
// excluded), nearest first, or 0.
int editorConfigTabWidth(const std::filesystem::path& cwd);
// 4 when `cwd` holds a project marker or a source file, else 0.
int projectHeuristic(const std::filesystem::path& cwd);
// A width implied by TERM, or 0.
int termHeuristic(const EnvLookup& env);
// The detected width in 1..32, or 0 when no source gives one.
int detect(const EnvLookup& env, const std::filesystem::path& cwd);

}  // namespace moravel::table::text::internal

#endif  // MORAVEL_TABLE_TEXT_TAB_WIDTH_INTERNAL_H_
