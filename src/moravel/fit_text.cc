#include "moravel/fit_text.h"

#include <span>

#include "moravel/internal/fit.h"
#include "moravel/internal/prepare.h"
#include "moravel/internal/row_lines.h"
#include "moravel/internal/settings.h"
#include "moravel/text/text_arena.h"

namespace moravel::table {

std::vector<std::string> FitText(std::string_view text, int room, FitRule rule) {
  // One cell of a one-column section: the very preparation a table's cell
  // goes through, fitted as a stream's fixed room fits it.
  internal::SectionSettings section;
  section.wrap = internal::WrapModeOf(rule.Wrap);
  section.wraps = {section.wrap};
  section.break_after = {std::string(rule.BreakAfter)};
  section.padding_widths = {0};
  internal::Settings settings;
  settings.trim_space = true;
  settings.trim_tab = true;
  text::TextArena arena;
  internal::RowLines lines;
  const std::string_view cells[] = {text};
  const int rooms[] = {room};
  internal::prepareContent(cells, section, settings, arena, lines,
                           room > 0 ? std::span<const int>(rooms) : std::span<const int>(),
                           internal::Fit::kStream);
  std::vector<std::string> out;
  const internal::RowLines::Row row = lines.front();
  for (std::size_t k = 0; k < row.size(); ++k) out.emplace_back(row[k][0]);
  if (out.empty()) out.emplace_back();
  return out;
}

}  // namespace moravel::table
