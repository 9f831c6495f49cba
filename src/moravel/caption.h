// Caption: a text printed above or below a table.
//
// The caption is wrapped at white space to its width (0: the table's own
// width) and each line is placed within the table's width by its alignment.
// A word wider than the width is broken between characters, so text without
// spaces (Chinese) wraps too and no line is wider than the width, but for a
// lone character wider than it (a wide character in a width of 1). Nothing
// is cut. A caption.Width wider than the table sets the lines' width, and a
// line wider than the table is printed whole. Lines carry no trailing
// spaces. An empty text prints nothing, and so does a table that draws
// nothing.
//
// Example:
//   table->Options(WithCaption({.Text = "Quotes at 09:30", .Align = "center"}));
#ifndef MORAVEL_TABLE_CAPTION_H_
#define MORAVEL_TABLE_CAPTION_H_

#include <functional>
#include <string>

#include "moravel/renderer/types.h"

namespace moravel::table {

// Where a caption goes.
enum class CaptionSpot { kBottom, kTop };

struct Caption {
  std::string Text{};                       // may hold line feeds; "" = no caption
  CaptionSpot Spot = CaptionSpot::kBottom;  // below the table unless asked otherwise
  renderer::Align Align{};                  // "left" (also "" and "none"), "center" or "right"
  int Width = 0;                            // wrap width in columns; 0 or less: the table's
};

class Table;

// The option that sets the table's caption, replacing any earlier one.
std::function<void(Table&)> WithCaption(Caption caption);

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_CAPTION_H_
