#include "moravel/cell_row.h"

#include "moravel/text/utf8.h"
#include "moravel/text/white_space.h"
#include "moravel/text/width.h"

namespace moravel::table {

int CellRow::MeasurePlain(std::string_view text) {
  const text::Scanned scanned = text::Scan(text);
  if (!scanned.plain) return -1;
  // Trimming would change a text with white space at either end. A plain
  // text's only ASCII white space is the space.
  if (text.empty()) return 0;
  const auto first = static_cast<unsigned char>(text.front());
  const auto last = static_cast<unsigned char>(text.back());
  if (first == ' ' || last == ' ') return -1;
  if (first >= 0x80 && text::IsWhiteSpace(text::DecodeUtf8(text, 0).cp)) return -1;
  if (last >= 0x80 && text::IsWhiteSpace(text::DecodeLastUtf8(text).cp)) return -1;
  return scanned.width;
}

}  // namespace moravel::table
