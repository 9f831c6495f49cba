// Settings: the configuration resolved once per plan into the values the
// stages read. Modes become enums and flags, and every per-column choice
// (alignment, padding, its width, the content limit) is made once per
// column, not once per cell.
//
// Internal to the table engine: do not include from a public header.
//
// The configuration records stay as they are at the API boundary (config.h);
// a plan (plan.h) resolves them here, and the stages after it read these
// values.
#ifndef MORAVEL_TABLE_INTERNAL_SETTINGS_H_
#define MORAVEL_TABLE_INTERNAL_SETTINGS_H_

#include <string_view>
#include <vector>

#include "moravel/config.h"
#include "moravel/internal/fit.h"
#include "moravel/internal/render_context.h"
#include "moravel/internal/trim.h"

namespace moravel::table::internal {

// The padding of column `col`: its PerColumn entry where that is Paddable,
// else the Global one. The one rule every stage pads by.
const Padding& ColumnPadding(const CellPadding& padding, int col);

// A section's merge mode (SectionMergeMode) as flags.
struct MergeBits {
  bool vertical = false;
  bool horizontal = false;
  bool hierarchical = false;
  bool Any() const { return vertical || horizontal || hierarchical; }
};
MergeBits MergeBitsOf(int mode);

// One section's settings for a table of a given column count.
struct SectionSettings {
  const CellConfig* config = nullptr;  // what they were resolved from
  WrapMode wrap = WrapMode::kNormal;
  MergeBits merge{};
  bool auto_format = false;
  // No limit of any kind applies to the section's cells (limits all 0).
  bool unlimited = true;
  AlignMap aligns{};
  PaddingMap paddings{};
  std::vector<int> padding_widths{};  // per column, left and right together
  std::vector<int> limits{};          // per column, ContentLimits of a full row

  // The content limit of column `col` in a row of `n` cells (0: none).
  int Limit(int col, int n, const Config& table) const;
  // The one rule of a row that passes preparation unchanged, which both
  // drivers keep where it is rather than prepare: the section formats no
  // titles (Keeps) and every cell is plain (cell_row.h) and fits its
  // column's limit (KeepsCell). A plain cell has nothing to trim, expand,
  // split or cut.
  bool Keeps() const { return !auto_format; }
  // A cell of display width `width` (-1: not plain) under the limit
  // `limit` (0: none).
  static bool KeepsCell(int width, int limit) {
    return width >= 0 && (limit <= 0 || width <= limit);
  }
  // Every plain row passes: no limit of any kind applies.
  bool KeepsPlain() const { return Keeps() && unlimited; }
};

// The table's settings: one record per section and the behaviour flags.
struct Settings {
  const Config* config = nullptr;  // what they were resolved from
  int num_cols = 0;
  SectionSettings header{};
  SectionSettings row{};
  SectionSettings footer{};
  bool trim_space = false;
  bool trim_tab = false;
  bool auto_hide = false;

  const SectionSettings& For(Position position) const {
    return position == Position::kHeader ? header : position == Position::kRow ? row : footer;
  }
  std::string_view Trim(std::string_view text) const {
    return TrimEnds(text, trim_space, trim_tab);
  }
  // Points the settings at `config`, a copy of what they were resolved
  // from that has moved (Plan's move).
  void Bind(const Config& config);
  // Both TrimSpace and TrimTab: every White_Space character is trimmed.
  bool TrimAll() const { return trim_space && trim_tab; }
};

// Resolves `section` for `num_cols` columns under the table settings
// `table`.
SectionSettings ResolveSection(const CellConfig& section, const Config& table, int num_cols);

// Resolves `config` for a table of `num_cols` columns.
Settings ResolveSettings(const Config& config, int num_cols);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_SETTINGS_H_
