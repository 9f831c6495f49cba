// Streaming: a table drawn row by row as rows are appended, for output too
// large to hold or rows that arrive over time; nothing is stored.
//
// A table streams while Config.Stream.Enable is on (WithStreaming). Start
// draws what it can, each Append draws its row at once, and Close draws what
// is owed; Render refuses. Everything else about the table stays as in a
// batch render (table.h), and the bytes equal a batch render's whenever the
// widths do.
//
// Example:
//   auto streamed = NewTable(out, WithStreaming({.Enable = true,
//                                                .Widths = {.PerColumn = {{0, 8}, {1, 6}}}}));
//   streamed->Header("name", "code");
//   (void)streamed->Start();         // top border and header
//   (void)streamed->Append("美元", "USD");  // drawn at once
//   (void)streamed->Close();         // footer, bottom border, flush
//   printed == "┌────────┬──────┐\n"
//              "│  NAME  │ CODE │\n"
//              "├────────┼──────┤\n"
//              "│ 美元   │ USD  │\n"
//              "└────────┴──────┘\n";
//
// Stream rules:
//   - Start fixes the column count and the widths: a Stream.Widths.PerColumn
//     entry is a column's width, padding included; columns without one take
//     the width a batch render would give the header and the first row, and
//     Stream.Widths.Global (else Config.Widths) is a budget shared as a
//     batch render shares it. Until the widths are known (an open column, a
//     budget, a header still to come from a record) nothing is drawn: the
//     top border and the header wait for the first row or for Close.
//   - The column count is the widest of the first header line, the first
//     footer line, the declared columns and, when it waits for it, the first
//     row. A row with fewer cells is filled with empty cells; one with more is
//     an error and nothing of it is written; with Stream.StrictColumns any
//     other length is an error. The stream goes on after an error.
//   - Rows are prepared under the row settings exactly as a batch render
//     prepares them (content limits, the budget's share, tabs, controls),
//     then fitted to their columns' room by the row's wrap mode as a batch
//     render fits them once its widths are final (internal/fit.h): words
//     wider than the room are broken, never cut; WrapNone, which a stream
//     cannot widen for, cuts with a visible "…", and so does a character
//     wider than its whole column. The header and footer are fitted the
//     same way under their own modes.
//   - A caption is printed where a batch render prints it: above the top
//     border, or below the bottom border at Close.
//   - The separator between rows and the line under the header are drawn
//     once the next row (or Close) shows what lies below, so the bytes equal
//     a batch render's whenever the widths do.
//   - Merges (each section's Merging.Mode with ByColumnIndex, and the rows'
//     ByRowIndex) come out as in a batch render with the same widths. As the
//     widths do not grow, a text merged across columns is fitted to its
//     span's width like any text to its column's.
//   - A renderer is handed each row's merge flags as the rows so far give
//     them, as if the stream ended with that row. On its content lines a
//     cell that continues the run above has Present and End set and a Span
//     counting the run's rows so far; a run's first cell has no vertical or
//     hierarchical flag until the next row joins it. The line below a row,
//     drawn once the next row (or Close) is known, sees the row's flags as
//     that row leaves them: Start on a run's first cell, End cleared where
//     the run goes on.
//   - The configuration, header and footer in force at Start hold for the
//     whole stream; a Header or Footer call while it runs is kept for the
//     next table (a Header before anything is drawn replaces the header).
//   - Rows reach the writer at once; a buffering writer passes them on when
//     its buffer fills, on its Flush, and at Close. A failed write fails the
//     call that wrote: the Append whose row filled the buffer reports the
//     buffer's failure.
//   - A table destroyed with its stream open leaves the output as drawn so
//     far: no footer, no bottom border, no flush.
//   - Errors: Start without Stream.Enable, Start twice, Append before Start
//     and Close without Start return an error and write nothing; Render
//     refuses while Stream.Enable is on or a stream is open. A write that
//     fails is returned from the Start, Append or Close that made it
//     ("write failed: " and the system's reason, its errno in Error::Errno);
//     after it nothing more is written, and every later Append and the
//     Close return the same failure. Any other error leaves the stream
//     going on. An Append that fails while streaming says "failed to stream
//     append row" and its cause.
#ifndef MORAVEL_TABLE_STREAM_H_
#define MORAVEL_TABLE_STREAM_H_

#include <functional>

#include "moravel/config.h"

namespace moravel::table {

class Table;

// The option that sets the streaming settings (Config.Stream) as given.
// Note: WithConfig cannot set Stream.Widths (its merge keeps the table's), and
// resets Stream.Enable unless given, so apply this one after WithConfig.
std::function<void(Table&)> WithStreaming(StreamConfig stream);

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_STREAM_H_
