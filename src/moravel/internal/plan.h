// Planning: the one place that runs the stages before drawing, in order:
// prepare → merge → layout → fit, and the header's and footer's rectangles.
//
// Internal to the table engine: do not include from a public header.
//
// MakePlan takes what a table holds and gives back a Plan: the settings in
// force, the column count, the prepared lines, the merges and the layout.
// Each stage reads only what the stages before it produced; none calls back
// into an earlier one. Two drivers use it:
//   - a batch render (render.cc) plans the whole table and draws the plan;
//   - a stream (stream.h) plans once from the header, the footer, the first
//     row and the declared widths, then prepares and fits each row against
//     the plan's widths as it comes.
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

// Who the plan is for. A stream cannot widen a column once it is drawn: its
// declared widths are fixed widths to the layout, no column is hidden for
// want of content, and every header and footer cell is fitted to the final
// room, cutting with "…" what cannot be broken (fit.h).
enum class Driver { kBatch, kStream };

struct PlanInput {
  Driver driver = Driver::kBatch;
  const Config& config;
  // Null when the table has none: then nothing counts as a border.
  std::shared_ptr<renderer::Renderer> renderer{};
  // The whole drawn width to keep to (WithTableWidth); 0 for none.
  int table_width = 0;
  base::Logger logger{};
  // The header and footer lines as stored (prepared when they were given).
  const std::vector<std::vector<std::string>>& header;
  const std::vector<std::vector<std::string>>& footer;

  // A batch render: the stored rows, the rows among them that are not
  // plain (cell_row.h), the table's column count (Input::Columns) and the
  // widths that only grow, which the layout raises.
  const std::vector<CellRow>* rows = nullptr;
  std::span<const std::size_t> unplain_rows{};
  int columns = 0;
  GrownWidths* grown = nullptr;

  // A stream: the first row when it is known, and the columns counted
  // before it (declared widths among them).
  const std::span<const std::string_view>* first_row = nullptr;
  int declared_columns = 0;
  // A stream whose declared widths are a planned sample's: the budget is
  // spent, and only the content limits still read it.
  bool widths_final = false;
};

// What the drawing stage draws: everything fixed before the first line.
// The lines view the input's storage and the plan's own arena.
struct Plan {
  // The configuration in force: the table's, with the table width laid over
  // its budget and, for a stream, the stream's budget and no hidden column.
  Config config{};
  // `config` resolved for the plan's column count and renderer (for a
  // stream, with the declared widths as the layout's fixed widths); what the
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

// The configuration a plan for `in` works with (Plan::config); a stream
// needs it before it plans, to know its rules for the rows it refuses.
Config PlanConfig(const PlanInput& in);

// Runs the stages for `in`. A batch plan holds every row's lines; a stream's
// holds no row (its rows come later) but has measured the first one.
Plan MakePlan(const PlanInput& in);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_PLAN_H_
