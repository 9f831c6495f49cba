// Planning: the one place that runs the stages before drawing, in order:
// prepare → merge → layout → fit, and the header's and footer's rectangles.
//
// Internal to the table engine: do not include from a public header.
//
// MakePlan takes the rows a driver has and gives back a Plan: the settings
// in force, the column count, the prepared lines, the merges and the
// layout. Each stage reads only what the stages before it produced; none
// calls back into an earlier one. Two drivers use the one sequence and
// differ only in the rows they hand it:
//   - a batch render (render.cc) plans the whole table and draws the plan;
//   - a stream (stream.h) plans its sample (its first rows, or none), then
//     prepares and fits each row against the plan's widths as it comes.
#ifndef MORAVEL_TABLE_INTERNAL_PLAN_H_
#define MORAVEL_TABLE_INTERNAL_PLAN_H_

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/base/logger.h"
#include "moravel/cell_row.h"
#include "moravel/config.h"
#include "moravel/internal/layout.h"
#include "moravel/internal/render_context.h"
#include "moravel/internal/settings.h"
#include "moravel/renderer/renderer.h"

namespace moravel::table::internal {

struct PlanInput {
  const Config& config;
  // Null when the table has none: then nothing counts as a border.
  std::shared_ptr<renderer::Renderer> renderer{};
  // The whole drawn width to keep to (WithTableWidth); 0 for none.
  int table_width = 0;
  base::Logger logger{};
  // The header and footer lines as stored (prepared when they were given).
  const std::vector<std::vector<std::string>>& header;
  const std::vector<std::vector<std::string>>& footer;

  // The rows the driver has: the stored rows (a batch render's all, a
  // stream's sample), the rows among them that are not plain (cell_row.h),
  // the column count (Input::Columns, or a stream's) and the widths that only
  // grow, which the layout raises (none for a stream).
  const std::vector<CellRow>* rows = nullptr;
  std::span<const std::size_t> unplain_rows{};
  int columns = 0;
  GrownWidths* grown = nullptr;
  // The fixed widths the layout takes, in place of Config.Widths.PerColumn:
  // a stream's declared widths, which are room for its cells rather than a
  // limit of their content. Null: the configuration's.
  const CellWidth* layout_widths = nullptr;
};

// What the drawing stage draws: everything fixed before the first line.
// The lines view the input's storage and the plan's own arena.
struct Plan {
  // The configuration in force: the table's, with the table width laid over
  // its budget.
  Config config{};
  // `config` resolved for the plan's column count and renderer; what the
  // stages after planning read. It points into `config`, so a moved plan
  // points its settings at its own copy.
  Settings settings{};
  renderContext ctx{};
  mergeContext merges{};

  Plan() = default;
  Plan(Plan&& other) noexcept { *this = std::move(other); }
  Plan& operator=(Plan&& other) noexcept {
    config = std::move(other.config);
    settings = std::move(other.settings);
    // Only resolved settings point into a configuration.
    if (settings.header.callbacks != nullptr) settings.Bind(config);
    ctx = std::move(other.ctx);
    merges = std::move(other.merges);
    return *this;
  }
};

// Config.Widths with the stream's own width settings (Stream.Widths) laid
// over it: the widths a stream is laid out with.
CellWidth StreamLayoutWidths(const Config& config);

// Runs the stages for `in`, in order: settings, prepare, merge, layout, fit.
Plan MakePlan(const PlanInput& in);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_PLAN_H_
