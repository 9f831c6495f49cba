// Fits a table into width limits: per cell, per column or for the whole
// table. Long cells are wrapped at word boundaries, or cut with "…".
#include <unistd.h>

#include <string>

#include <moravel/base/writer.h>
#include <moravel/table.h>

namespace base = moravel::table::base;
namespace table = moravel::table;

void AddRows(table::Table& t) {
  t.Append("grep", "Prints the lines of its input that match a pattern.");
  t.Append("sed", "Edits a stream of text line by line, as a script says.");
  t.Append("awk", "Scans text for patterns and acts on the fields of each matching line.");
}

int main() {
  base::FdWriter out(STDOUT_FILENO);

  // MaxWidth is shared out evenly: with two columns each cell's content may
  // be at most 50 / 2 = 25 columns wide. Row cells wrap at word boundaries
  // (the default for rows); header titles are cut with "…".
  out.Write("at most 50 columns of content, wrapped:\n");
  auto wrapped = table::NewTable(out, table::WithConfig(table::Config{.MaxWidth = 50}));
  // Titles go after the options: a title is prepared when Header is called,
  // under the header settings in force then.
  wrapped->Header("tool", "what it does");
  AddRows(*wrapped);
  (void)wrapped->Render();

  // The same rows, the second column's content cut to 24 columns.
  out.Write("\nsecond column truncated to 24 columns:\n");
  auto cut = table::NewTable(out, table::WithConfig(table::Config{
                                      .Row = {.Formatting = {.AutoWrap = table::WrapTruncate},
                                              .ColMaxWidths = {.PerColumn = {{1, 24}}}},
                                  }));
  cut->Header("tool", "what it does");
  AddRows(*cut);
  (void)cut->Render();

  // A budget for the whole table: the columns and the lines between them
  // share 40 columns (the outer border adds two); columns give up width and
  // their text wraps to fit.
  out.Write("\nthe whole table in a budget of 40 columns:\n");
  auto budget = table::NewTable(out, table::WithConfig(table::Config{.Widths = {.Global = 40}}));
  budget->Header("tool", "what it does");
  AddRows(*budget);
  (void)budget->Render();
  return 0;
}
