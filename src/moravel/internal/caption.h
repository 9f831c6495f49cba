// The lines of a caption, wrapped and placed for a table of a given width.
//
// Do not include directly; the engine's drawing stage uses it.
#ifndef MORAVEL_TABLE_INTERNAL_CAPTION_H_
#define MORAVEL_TABLE_INTERNAL_CAPTION_H_

#include <string>
#include <string_view>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/caption.h"

namespace moravel::table::internal {

// Returns the lines of `caption`, without line feeds, for a table whose lines
// are `table_width` columns wide. Each line feed of the text starts a new
// paragraph, which is wrapped with text::WrapWithin to caption.Width, or to
// `table_width` when that is 0 or less (no wrapping when both are below 1):
// a word wider than that, such as a line of Chinese, breaks between
// characters.
// "center" puts an odd spare column on the right, like centred cells. The
// text is made inert first (moravel/text/inert.h), as a cell's is.
// Note: an empty text gives no line, while an empty paragraph between two
// others gives an empty line.
std::vector<std::string> CaptionLines(const Caption& caption, int table_width);

// Writes each of `lines` to `out` followed by `new_line`, one write a line.
void WriteCaptionLines(base::Writer& out, const std::vector<std::string>& lines,
                       std::string_view new_line);

}  // namespace moravel::table::internal

#endif  // MORAVEL_TABLE_INTERNAL_CAPTION_H_
