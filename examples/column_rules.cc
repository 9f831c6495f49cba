// Columns with rules of their own, in an 80-column table: a code that is
// never wrapped, dates that break after "-" when they must, prices lined up
// on their decimal point, and a note that takes what room is left.
#include <unistd.h>

#include <string>
#include <string_view>

#include <moravel/base/writer.h>
#include <moravel/table.h>

namespace base = moravel::table::base;
namespace table = moravel::table;

table::Config Rules() {
  return table::Config{
      .Row = {.Alignment = {.PerColumn = {"left", "left", "decimal", "left"}},
              .Wrapping = {.PerColumn = {{.Mode = table::WrapNone},  // code
                                         {.BreakAfter = "-"},        // date
                                         {},                         // price
                                         {}}}},                      // note
  };
}

void AddRows(table::Table& t) {
  (void)t.Append("INV-2024-000117", "2024-03-05", "1,234.50",
                 "Paid in two parts; the second after a reminder that went to the old address.");
  (void)t.Append("INV-2024-000118", "2024-03-19", "87.5",
                 "Disputed line items on freight, settled with a credit note.");
  (void)t.Append("CR-7", "2024-04-02", "-12",
                 "Credit for the disputed freight, against the invoice above.");
}

int main() {
  base::FdWriter out(STDOUT_FILENO);

  // The batch render, the whole table within 80 columns.
  std::string batch;
  base::StringWriter batch_sink(batch);
  auto drawn = table::NewTable(batch_sink, table::WithConfig(Rules()), table::WithTableWidth(80));
  drawn->Header("code", "date", "price", "note");
  AddRows(*drawn);
  if (drawn->Render()) return 1;
  out.Write(batch);

  // The same rows streamed, planned from a sample that covers them all.
  std::string streamed;
  base::StringWriter stream_sink(streamed);
  auto stream = table::NewTable(stream_sink, table::WithConfig(Rules()), table::WithTableWidth(80),
                                table::WithStreaming({.Enable = true, .Sample = 3}));
  stream->Header("code", "date", "price", "note");
  if (stream->Start()) return 1;
  AddRows(*stream);
  if (stream->Close()) return 1;
  out.Write(streamed == batch ? "streamed with a sample of 3 rows: the same bytes\n"
                              : "streamed with a sample of 3 rows: different bytes\n");
  return 0;
}
