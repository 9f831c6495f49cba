/*
 * Pads, cuts and splits text by its width in display cells, not by bytes. Pad picks the side from
 * the alignment and is the only one of the padders to shorten a text; the other three return one
 * that is too wide unchanged. The pad text is repeated once per missing cell, so it has to be one
 * cell wide for the result to come out at `width`.
 */
#include "moravel/pad.h"

#include "moravel/renderer/types.h"
#include "moravel/text/utf8.h"
#include "moravel/text/white_space.h"
#include "moravel/text/width.h"

namespace moravel::table {
namespace {

void Repeat(std::string& out, std::string_view pad, int times) {
  for (int i = 0; i < times; ++i) out.append(pad);
}

}  // namespace

std::string PadRight(std::string_view text, std::string_view pad, int width) {
  const int gap = width - text::Width(text);
  std::string out(text);
  if (gap >= 1) Repeat(out, pad, gap);
  return out;
}

std::string PadLeft(std::string_view text, std::string_view pad, int width) {
  const int gap = width - text::Width(text);
  if (gap < 1) return std::string(text);
  std::string out;
  Repeat(out, pad, gap);
  out.append(text);
  return out;
}

std::string PadCenter(std::string_view text, std::string_view pad, int width) {
  const int gap = width - text::Width(text);
  if (gap < 1) return std::string(text);
  // An odd cell goes to the left: a gap of 5 gives 3 and 2.
  const int left = (gap + 1) / 2;
  std::string out;
  Repeat(out, pad, left);
  out.append(text);
  Repeat(out, pad, gap - left);
  return out;
}

std::string Pad(std::string_view text, std::string_view pad, int width, std::string_view align) {
  if (text::Width(text) > width) return text::Truncate(text, width);
  if (align == renderer::kAlignRight || align == renderer::kAlignDecimal) {
    return PadLeft(text, pad, width);
  }
  if (align == renderer::kAlignCenter) return PadCenter(text, pad, width);
  return PadRight(text, pad, width);
}

int BreakPoint(std::string_view text, int limit) {
  if (limit < 1 || text.empty()) return 0;
  int count = 0;
  int total = 0;
  for (std::string_view rest = text; !rest.empty();) {
    const text::Decoded d = text::DecodeUtf8(rest, 0);
    const int w = text::Width(rest.substr(0, static_cast<std::size_t>(d.size)));
    // A first character wider than the limit still counts as 1, so a caller cutting pieces moves
    // forward.
    if (total + w > limit) return total == 0 ? 1 : count;
    total += w;
    ++count;
    rest.remove_prefix(static_cast<std::size_t>(d.size));
  }
  return count;
}

}  // namespace moravel::table
