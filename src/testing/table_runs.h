// Test support: one table drawn as a batch render or as a stream, through
// the public API, into a string, in the ASCII style.
#ifndef MORAVEL_TESTING_TABLE_RUNS_H_
#define MORAVEL_TESTING_TABLE_RUNS_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/caption.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/table.h"

namespace moravel::table::testing {

using Cells = std::vector<std::string>;

inline std::shared_ptr<renderer::Renderer> Ascii() {
  return renderer::NewBlueprint(renderer::Rendition{.Symbols = renderer::NewSymbols(1)});
}

// `config` set whole (SetConfig), then `table_width` (0: none), the caption,
// the header when not empty and the rows.
inline std::string Batch(const Config& config, const Cells& header, const std::vector<Cells>& rows,
                         const Caption& caption = {}, int table_width = 0) {
  std::string out;
  base::StringWriter sink(out);
  auto t = NewTable(sink, WithRenderer(Ascii()), WithCaption(caption));
  t->SetConfig(config);
  if (table_width > 0) t->Options(WithTableWidth(table_width));
  if (!header.empty()) t->Header(header);
  for (const Cells& row : rows) EXPECT_FALSE(t->Append(row));
  EXPECT_FALSE(t->Render());
  return out;
}

// The same table streamed (Stream.Enable set here).
inline std::string Streamed(Config config, const Cells& header, const std::vector<Cells>& rows,
                            const Caption& caption = {}, int table_width = 0) {
  std::string out;
  base::StringWriter sink(out);
  auto t = NewTable(sink, WithRenderer(Ascii()), WithCaption(caption));
  config.Stream.Enable = true;
  t->SetConfig(config);
  if (table_width > 0) t->Options(WithTableWidth(table_width));
  if (!header.empty()) t->Header(header);
  EXPECT_FALSE(t->Start());
  for (const Cells& row : rows) EXPECT_FALSE(t->Append(row));
  EXPECT_FALSE(t->Close());
  return out;
}

}  // namespace moravel::table::testing

#endif  // MORAVEL_TESTING_TABLE_RUNS_H_
