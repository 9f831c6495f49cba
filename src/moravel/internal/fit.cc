#include "moravel/internal/fit.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "moravel/pad.h"
#include "moravel/text/number.h"
#include "moravel/text/utf8.h"
#include "moravel/text/width.h"
#include "moravel/text/wrap.h"

namespace moravel::table::internal {
namespace {

// Returns the byte length of the first `count` code points of `text`.
std::size_t CodePointsPrefix(std::string_view text, int count) {
  std::size_t at = 0;
  for (int i = 0; i < count && at < text.size(); ++i) {
    at += static_cast<std::size_t>(text::DecodeUtf8(text.substr(at), 0).size);
  }
  return at;
}

// The longest head of `text` in whole graphemes no wider than `width`, but
// never empty while `text` is not: a grapheme wider than `width` comes
// alone. Escape sequences go with the text before them.
std::string_view Head(std::string_view text, int width) {
  std::string_view head = text::stringToDisplayWidth(text, std::max(width, 0)).first;
  // A grapheme measures what its code points add up to, so a sequence of
  // joined emoji can be wider than two columns: the first grapheme is found
  // by asking for more room until one comes.
  for (int more = std::max(width, 1) * 2; head.empty() && !text.empty(); more *= 2) {
    head = text::stringToDisplayWidth(text, more).first;
    if (head.empty() && more > text::Width(text)) head = text.substr(0, CodePointsPrefix(text, 1));
  }
  return head;
}

// The break procedure of a content limit: pieces of `limit` columns, each
// but the last ending in the marker; one character and the marker where the
// target leaves no room. A line of width 0 gives no piece. Pieces end
// between grapheme clusters, as a room cuts them: a joined emoji, a flag or
// an escape sequence is never split.
void BreakAtLimit(std::string_view line, int limit, text::TextArena& arena,
                  std::vector<std::string_view>& out) {
  const int marker_width = text::Width(kBreakMarker);
  std::string_view rest = line;
  std::string piece;
  while (text::Width(rest) > limit) {
    const int target = std::max(0, limit - marker_width);
    const std::size_t cut = Head(rest, std::max(target, 1)).size();
    piece.assign(rest.substr(0, cut));
    piece += kBreakMarker;
    out.push_back(arena.Store(piece));
    rest.remove_prefix(cut);
  }
  if (text::Width(rest) > 0) out.push_back(rest);
}

// The break procedure of a room: as BreakAtLimit, but at grapheme
// boundaries, and in a room too narrow for a character and the marker the
// piece is the character alone, so that nothing is lost and no piece is
// wider than the room (but a grapheme wider than the whole room).
void BreakToRoom(std::string_view line, int room, text::TextArena& arena,
                 std::vector<std::string_view>& out) {
  const int marker_width = text::Width(kBreakMarker);
  std::string_view rest = line;
  std::string piece;
  while (text::Width(rest) > room) {
    const int target = room - marker_width;
    const std::string_view head = Head(rest, std::max(target, 1));
    if (target < 1 || text::Width(head) > target) {
      // No room for the next character and the marker: the character alone.
      const std::string_view alone = Head(rest, room);
      out.push_back(alone);
      rest.remove_prefix(alone.size());
      continue;
    }
    piece.assign(head);
    piece += kBreakMarker;
    out.push_back(arena.Store(piece));
    rest.remove_prefix(head.size());
  }
  if (text::Width(rest) > 0) out.push_back(rest);
}

// `line` cut to `width` with the ellipsis inside `width` itself (Truncate
// keeps its suffix inside the width it is given), or with no ellipsis when
// the ellipsis alone is wider.
std::string CutToRoom(std::string_view line, int width) {
  return text::Width(kEllipsis) > width ? text::Truncate(line, width)
                                        : text::Truncate(line, width, kEllipsis);
}

void FitToLimit(std::string_view line, int limit, WrapMode mode, bool trim_all,
                text::TextArena& arena, std::vector<std::string_view>& out) {
  switch (mode) {
    case WrapMode::kNormal:
      text::WrapInto(line, limit, {.keep_edges = !trim_all}, arena, out);
      return;
    case WrapMode::kTruncate:
      if (text::Width(line) <= limit) {
        out.push_back(line);
      } else {
        const int ellipsis_width = text::Width(kEllipsis);
        out.push_back(arena.Store(ellipsis_width > limit
                                      ? text::Truncate(line, limit)
                                      : text::Truncate(line, limit - ellipsis_width, kEllipsis)));
      }
      return;
    case WrapMode::kBreak: BreakAtLimit(line, limit, arena, out); return;
    case WrapMode::kNone: out.push_back(line); return;
  }
}

void FitToRoom(std::string_view line, int room, WrapMode mode, Fit fit, bool trim_all,
               std::string_view break_after, text::TextArena& arena,
               std::vector<std::string_view>& out) {
  // A room only changes what does not fit it (an empty line included,
  // whatever the mode).
  if (text::Width(line) <= room) {
    out.push_back(line);
    return;
  }
  const std::size_t first = out.size();
  switch (mode) {
    case WrapMode::kNormal:
      if (IsNumberLine(line)) {
        // A number is shown whole or visibly cut, never split.
        out.push_back(fit == Fit::kStream ? arena.Store(CutToRoom(line, room)) : line);
        break;
      }
      text::WrapInto(line, room,
                     {.keep_edges = !trim_all, .break_words = true, .break_after = break_after},
                     arena, out);
      break;
    case WrapMode::kTruncate: out.push_back(arena.Store(CutToRoom(line, room))); break;
    case WrapMode::kBreak: BreakToRoom(line, room, arena, out); break;
    case WrapMode::kNone:
      out.push_back(fit == Fit::kStream ? arena.Store(CutToRoom(line, room)) : line);
      break;
  }
  if (fit != Fit::kStream) return;
  // A stream cannot widen for a grapheme wider than its whole room.
  for (std::size_t i = first; i < out.size(); ++i) {
    if (text::Width(out[i]) > room) out[i] = arena.Store(CutToRoom(out[i], room));
  }
}

}  // namespace

WrapMode WrapModeOf(int auto_wrap) {
  switch (auto_wrap) {
    case WrapNormal: return WrapMode::kNormal;
    case WrapTruncate: return WrapMode::kTruncate;
    case WrapBreak: return WrapMode::kBreak;
    default: return WrapMode::kNone;
  }
}

void FitLine(std::string_view line, int width, WrapMode mode, Fit fit, bool trim_all,
             text::TextArena& arena, std::vector<std::string_view>& out,
             std::string_view break_after) {
  if (width <= 0) {
    out.push_back(line);
  } else if (fit == Fit::kLimit) {
    FitToLimit(line, width, mode, trim_all, arena, out);
  } else {
    FitToRoom(line, width, mode, fit, trim_all, break_after, arena, out);
  }
}

bool IsNumberLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  line.remove_prefix(first);
  line.remove_suffix(line.size() - 1 - line.find_last_not_of(' '));
  return text::IsNumber(line);
}

int NarrowestRoom(std::string_view line, WrapMode mode, std::string_view break_after) {
  const int width = text::Width(line);
  if (mode == WrapMode::kNone || width <= 1) return width;
  if (mode == WrapMode::kNormal && IsNumberLine(line)) return width;
  if (mode == WrapMode::kNormal && !break_after.empty()) {
    // The pieces a word breaks into when no piece of it may be narrower than
    // the room (text::WrapRule's break points, then clusters for a stream).
    int widest = 0;
    for (std::string_view word : text::SplitWords(line)) {
      for (std::string_view piece : text::SplitAfter(word, break_after)) {
        widest = std::max(widest, text::Width(piece));
      }
    }
    return std::max(widest, 1);
  }
  // Text is broken or cut down to its widest grapheme: one column for
  // ASCII, two for a wide character, more for some joined sequences.
  bool ascii = true;
  for (char c : line) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) return 1;
  int widest = 1;
  for (std::string_view rest = line; !rest.empty();) {
    const std::string_view head = Head(rest, 1);
    widest = std::max(widest, text::Width(head));
    rest.remove_prefix(head.size());
  }
  return std::min(widest, width);
}

}  // namespace moravel::table::internal
