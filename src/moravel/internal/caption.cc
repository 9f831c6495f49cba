#include "moravel/internal/caption.h"

#include <cstddef>
#include <string_view>

#include "moravel/text/inert.h"
#include "moravel/text/width.h"
#include "moravel/text/wrap.h"

namespace moravel::table::internal {

std::vector<std::string> CaptionLines(const Caption& caption, int table_width) {
  std::vector<std::string> out;
  if (caption.Text.empty()) return out;
  const int limit = caption.Width > 0 ? caption.Width : table_width;
  const std::string_view align = caption.Align;

  auto place = [&](std::string_view line) {
    const int spare = line.empty() ? 0 : table_width - text::Width(line);
    int lead = 0;  // an empty line stays empty: no trailing spaces
    if (spare > 0 && align == renderer::kAlignRight) lead = spare;
    if (spare > 0 && align == renderer::kAlignCenter) lead = spare / 2;
    std::string placed(static_cast<std::size_t>(lead), ' ');
    placed.append(line);
    out.push_back(std::move(placed));
  };

  // Shown, never acted on, as a cell is.
  const std::string inert = text::Inert(caption.Text);
  const std::string_view text = inert;
  for (std::size_t start = 0;;) {
    const std::size_t nl = text.find('\n', start);
    const std::string_view paragraph =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (limit < 1) {
      place(paragraph);
    } else {
      // A word wider than the table breaks between characters (Chinese has
      // no spaces to wrap at): a caption never widens the table.
      for (const std::string& line : text::WrapWithin(paragraph, limit).lines) place(line);
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

void WriteCaptionLines(base::Writer& out, const std::vector<std::string>& lines,
                       std::string_view new_line) {
  std::string buffer;
  for (const std::string& line : lines) {
    buffer.assign(line).append(new_line);
    out.Write(buffer);
  }
}

}  // namespace moravel::table::internal
