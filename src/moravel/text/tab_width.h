// Tab width: how many columns one tab character counts.
//
// Detected lazily, once per process, the first time a tab is measured or
// expanded, from the first source that gives a positive value:
//   1. the variables TABWIDTH, TS, VIM_TABSTOP (decimal integers);
//   2. "indent_size" or "tab_width" in the "*" section, or a section naming
//      .go/.py/.js/.ts/.java/.rs, of the nearest .editorconfig in the working
//      directory or its ancestors;
//   3. 4 when the working directory holds a project marker (go.mod,
//      package.json, Cargo.toml, ...) or a source file of those languages;
//   4. the terminal type: 2 for vt52, 8 for xterm, screen, tmux, linux, ansi
//      and rxvt;
//   5. otherwise 8.
// A detected width is capped at 32.
#ifndef MORAVEL_TABLE_TEXT_TAB_WIDTH_H_
#define MORAVEL_TABLE_TEXT_TAB_WIDTH_H_

namespace moravel::table::text {

// Returns the process-wide tab width in columns, 1 to 32. Thread-safe; the
// first call detects it (and may read the file system), later calls only
// read it.
// Note: changes to the environment or the files after the first call have no
// effect.
int TabWidth();

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_TAB_WIDTH_H_
