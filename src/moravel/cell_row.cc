#include "moravel/cell_row.h"

#include "moravel/text/utf8.h"
#include "moravel/text/white_space.h"
#include "moravel/text/width.h"

namespace moravel::table {

text::MeasuredWidth CellRow::MeasurePlain(std::string_view text) {
  const text::Scanned scanned = text::Scan(text);
  // Trimming would change a text with white space at either end.
  if (!scanned.plain || text::HasEdgeWhiteSpace(text)) return text::MeasuredWidth::Unknown();
  return text::MeasuredWidth::OfPlain(scanned.width);
}

}  // namespace moravel::table
