#include "moravel/cell_row.h"

#include "moravel/text/utf8.h"
#include "moravel/text/white_space.h"
#include "moravel/text/width.h"

namespace moravel::table {

int CellRow::MeasurePlain(std::string_view text) {
  const text::Scanned scanned = text::Scan(text);
  if (!scanned.plain) return -1;
  // Trimming would change a text with white space at either end.
  return text::HasEdgeWhiteSpace(text) ? -1 : scanned.width;
}

}  // namespace moravel::table
