#include "moravel/internal/plan.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "moravel/internal/merge.h"
#include "moravel/internal/prepare.h"
#include "moravel/text/text_arena.h"

namespace moravel::table::internal {
namespace {

int Size(const auto& container) { return static_cast<int>(container.size()); }

VisualLines ViewLines(const std::vector<std::vector<std::string>>& stored) {
  VisualLines lines;
  lines.reserve(stored.size());
  for (const auto& line : stored) lines.emplace_back(line.begin(), line.end());
  return lines;
}

// The merges of one section's lines (a header or a footer, or rows one
// after the other), found before the widths: a merged text counts once over
// the columns it spans.
SectionMerges FindMerges(const SectionSettings& section, const Settings& settings, int num_cols,
                         const std::vector<bool>& hidden, bool rows, auto add_lines) {
  MergeScanner scan(SectionMergeRules(section, settings, num_cols, hidden, rows));
  add_lines(scan);
  return std::move(scan).Finish();
}

// The room of each cell of a section: its column's, or its span's when a
// horizontal merge of `merges` covers it.
std::vector<int> Room(const Plan& plan, const SectionSettings& section, const MergeMap& merges) {
  return SpanRoom(plan.ctx.layout.row, merges, section.padding_widths, plan.ctx.numCols,
                  plan.settings.separator);
}

// The renderer's configuration the settings are resolved with; none without
// a renderer.
const renderer::Rendition* Rendition(const Plan& plan) {
  return plan.ctx.renderer ? &plan.ctx.cfg : nullptr;
}

LayoutInput LayoutOf(const Plan& plan, const RowLines& rows, const VisualLines& header,
                     const VisualLines& footer, const SectionMerges* header_merges,
                     const SectionMerges* row_merges, const SectionMerges* footer_merges) {
  return LayoutInput{.numCols = plan.ctx.numCols,
                     .headerLines = header,
                     .rowLines = rows,
                     .footerLines = footer,
                     .settings = plan.settings,
                     .logger = plan.ctx.logger,
                     .headerMerges = header_merges,
                     .rowMerges = row_merges,
                     .footerMerges = footer_merges};
}

// The stages: every row prepared (a plain one kept where it is stored), the
// merges found, the widths laid out, and every cell fitted again where a
// column ended narrower than its text.
void PlanSequence(const PlanInput& in, Plan& plan) {
  const Config& config = plan.config;
  renderContext& ctx = plan.ctx;
  mergeContext& mctx = plan.merges;
  const std::vector<CellRow>& stored = *in.rows;
  ctx.numCols = in.columns;
  plan.settings = ResolveSettings(config, ctx.numCols, Rendition(plan));
  if (in.layout_widths != nullptr) {
    // The budget stays the configuration's, the table width laid over it.
    plan.settings.constrained = plan.settings.budget > 0 || !in.layout_widths->PerColumn.Empty();
    plan.settings.widths = ResolveWidths(*in.layout_widths, ctx.numCols);
  }
  std::vector<std::string_view> cells;
  if (plan.settings.row.any_decimal) {
    for (const CellRow& stored_row : stored) {
      stored_row.Views(cells);
      FindDecimalTails(cells, plan.settings, plan.settings.row);
    }
  }
  const Settings& settings = plan.settings;

  // A stored row that preparation would give back as it is stays where it
  // is; only the others are prepared, and only they take memory here.
  ctx.rowLines = RowLines(stored);
  const auto prepare = [&](std::size_t r) {
    stored[r].Views(cells);
    ctx.rowLines.Replace(r);
    prepareContent(cells, settings.row, settings, ctx.arena, ctx.rowLines);
  };
  const SectionSettings& row = settings.row;
  const auto kept = [&](const CellRow& stored_row) {
    if (!row.Keeps() || !stored_row.Plain()) return false;
    for (int col = 0; col < stored_row.size(); ++col) {
      if (!row.KeepsCell(stored_row.KnownWidth(col), row.Limit(col, stored_row.size()),
                         static_cast<std::size_t>(col), stored_row[col])) {
        return false;
      }
    }
    return true;
  };
  if (row.KeepsPlain()) {
    for (std::size_t r : in.unplain_rows) prepare(r);
  } else {
    for (std::size_t r = 0; r < stored.size(); ++r) {
      if (!kept(stored[r])) prepare(r);
    }
  }
  ctx.headerLines = ViewLines(in.header);
  ctx.footerLines = ViewLines(in.footer);

  // Merges are found before the widths: a merged text counts once over the
  // columns it spans. Columns drawn without width take no part in one.
  const int n = std::max(0, ctx.numCols);
  const bool header_merge = settings.header.merge.Any();
  const bool row_merge = settings.row.merge.Any();
  const bool footer_merge = settings.footer.merge.Any();
  if (header_merge || row_merge || footer_merge) {
    std::vector<bool> empty;
    if (settings.auto_hide) {
      empty = EmptyColumns(ctx.rowLines, n, settings).first;
    }
    const std::vector<bool> hidden = ZeroWidthColumns(settings, empty, n);
    if (header_merge && !ctx.headerLines.empty()) {
      mctx.header = FindMerges(settings.header, settings, n, hidden, false,
                               [&](MergeScanner& scan) { scan.AddRow(ctx.headerLines); });
    }
    if (row_merge) {
      mctx.rows = FindMerges(settings.row, settings, n, hidden, true, [&](MergeScanner& scan) {
        for (std::size_t r = 0; r < ctx.rowLines.size(); ++r) scan.AddRow(ctx.rowLines[r]);
      });
    }
    if (footer_merge && !ctx.footerLines.empty()) {
      mctx.footer = FindMerges(settings.footer, settings, n, hidden, false,
                               [&](MergeScanner& scan) { scan.AddRow(ctx.footerLines); });
    }
  }

  const LayoutInput layout_input = LayoutOf(plan, ctx.rowLines, ctx.headerLines, ctx.footerLines,
                                            &mctx.header, &mctx.rows, &mctx.footer);
  Widths none_header, none_row, none_footer;
  ctx.layout = calculateAndNormalizeWidths(
      layout_input,
      in.grown != nullptr
          ? *in.grown
          : GrownWidths{.header = none_header, .row = none_row, .footer = none_footer});

  if (ctx.layout.refit) {
    // A width budget or a fixed width left some column narrower than its
    // text: the rows are prepared again with each column's final room, the
    // stored header and footer lines are fitted to it (a merged cell to its
    // span's), each by its section's wrap mode (fit.h). The rows go into an
    // arena of their own: the first preparation's texts, viewed by nothing
    // else (the header and footer lines view the table's storage), are
    // freed.
    const std::vector<int> row_room = Room(plan, settings.row, {});
    RowLines rows;
    text::TextArena arena;
    for (std::size_t r = 0; r < stored.size(); ++r) {
      stored[r].Views(cells);
      const int at = static_cast<int>(r);
      prepareContent(
          cells, settings.row, settings, arena, rows,
          mctx.rows.HasHorizontal(at) ? Room(plan, settings.row, mctx.rows.Row(at)) : row_room);
    }
    ctx.rowLines = std::move(rows);
    ctx.arena = std::move(arena);
    ctx.headerLines = refitLines(ctx.headerLines, settings.header, settings,
                                 Room(plan, settings.header, mctx.header.Row(0)), ctx.arena);
    ctx.footerLines = refitLines(ctx.footerLines, settings.footer, settings,
                                 Room(plan, settings.footer, mctx.footer.Row(0)), ctx.arena);
    widenToFit(ctx.layout, LayoutOf(plan, ctx.rowLines, ctx.headerLines, ctx.footerLines,
                                    &mctx.header, &mctx.rows, &mctx.footer));
  }

  ctx.headerLines = prepareWithMerges(std::move(ctx.headerLines), settings.header,
                                      renderer::Position::kHeader, ctx.numCols)
                        .lines;
  ctx.footerLines = prepareWithMerges(std::move(ctx.footerLines), settings.footer,
                                      renderer::Position::kFooter, ctx.numCols)
                        .lines;
  mctx.headerMerges = mctx.header.Row(0);
  mctx.footerMerges = mctx.footer.Row(0);
}

}  // namespace

CellWidth StreamLayoutWidths(const Config& config) {
  CellWidth widths = config.Widths;
  if (config.Stream.Widths.Global > 0) widths.Global = config.Stream.Widths.Global;
  for (const auto& [col, width] : config.Stream.Widths.PerColumn)
    widths.PerColumn.Slot(col) = width;
  return widths;
}

namespace {

// The configuration in force: the table width, less the outer borders, is a
// budget wherever it is tighter than the one set.
Config PlanConfig(const PlanInput& in) {
  Config config = in.config;
  if (in.table_width > 0) {
    // The table width less the outer borders (what a table of no shown
    // column draws) is a budget wherever it is tighter than the one set.
    int borders = 0;
    if (in.renderer) {
      const renderer::Rendition rendition = in.renderer->Config();
      borders = DrawnWidth({}, VerticalLinesOf(&rendition));
    }
    const int budget = std::max(1, in.table_width - borders);
    for (int* global : {&config.Widths.Global, &config.Stream.Widths.Global}) {
      if (*global <= 0 || budget < *global) *global = budget;
    }
  }
  return config;
}

}  // namespace

Plan MakePlan(const PlanInput& in) {
  Plan plan;
  plan.config = PlanConfig(in);
  plan.ctx.renderer = in.renderer;
  plan.ctx.cfg = in.renderer ? in.renderer->Config() : renderer::Rendition{};
  plan.ctx.logger = in.logger;
  PlanSequence(in, plan);
  return plan;
}

}  // namespace moravel::table::internal
