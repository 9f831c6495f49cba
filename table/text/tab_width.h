// Tab width: how many columns one tab character counts.
//
// Detected lazily, once per process, the first time a tab is measured or
// expanded: from the environment (TABWIDTH, TS, VIM_TABSTOP), the nearest
// .editorconfig, project markers in the working directory, the terminal type,
// else 8. Always between 1 and 32.
#ifndef MORAVEL_TABLE_TEXT_TAB_WIDTH_H_
#define MORAVEL_TABLE_TEXT_TAB_WIDTH_H_

namespace moravel::table::text {

// Returns the process-wide tab width in columns. Thread-safe.
int TabWidth();

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_TAB_WIDTH_H_
