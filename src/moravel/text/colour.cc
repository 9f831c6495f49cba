#include "moravel/text/colour.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "moravel/text/escape_internal.h"

namespace moravel::table::text {
namespace {

constexpr std::string_view kReset = "\x1b[0m";

// What an SGR parameter sets: one bit per attribute that a later parameter
// can set again, and kOther for everything no later parameter undoes short
// of a reset (fonts, frames, anything unknown).
enum Slot : std::uint32_t {
  kForeground = 1u << 0,
  kBackground = 1u << 1,
  kUnderlineColour = 1u << 2,
  kBold = 1u << 3,
  kFaint = 1u << 4,
  kItalic = 1u << 5,
  kFraktur = 1u << 6,
  kUnderline = 1u << 7,
  kBlink = 1u << 8,
  kInverse = 1u << 9,
  kHidden = 1u << 10,
  kStrike = 1u << 11,
  kOverline = 1u << 12,
  kOther = 1u << 31,
};

std::uint32_t SlotsOf(int value) {
  if ((value >= 30 && value <= 39) || (value >= 90 && value <= 97)) return kForeground;
  if ((value >= 40 && value <= 49) || (value >= 100 && value <= 107)) return kBackground;
  switch (value) {
    case 1: return kBold;
    case 2: return kFaint;
    case 22: return kBold | kFaint;
    case 3: return kItalic;
    case 20: return kFraktur;
    case 23: return kItalic | kFraktur;
    case 4:
    case 21:
    case 24: return kUnderline;
    case 5:
    case 6:
    case 25: return kBlink;
    case 7:
    case 27: return kInverse;
    case 8:
    case 28: return kHidden;
    case 9:
    case 29: return kStrike;
    case 53:
    case 55: return kOverline;
    case 58:
    case 59: return kUnderlineColour;
    default: return kOther;
  }
}

// An SGR sequence's effect, read from its parameters left to right.
struct Effect {
  bool resets = false;      // some parameter resets everything
  std::uint32_t slots = 0;  // what the parameters after the last reset set
};

// Reads the parameters of an SGR sequence (the bytes between "ESC [" and
// "m"): 0 or an empty parameter resets; 38, 48 and 58 without a ":" take the
// next parameters as their colour ("5;n" or "2;r;g;b").
Effect ReadEffect(std::string_view params) {
  Effect effect;
  int colour_args = 0;  // parameters still owed to a 38, 48 or 58
  bool colour_mode = false;
  std::size_t pos = 0;
  while (pos <= params.size()) {
    std::size_t end = params.find(';', pos);
    if (end == std::string_view::npos) end = params.size();
    const std::string_view param = params.substr(pos, end - pos);
    pos = end + 1;
    int value = 0;
    for (char c : param) {
      if (c == ':') break;
      value = std::min(value * 10 + (c - '0'), 100000);
    }
    if (colour_mode) {  // the colour space: 5 is indexed, 2 is direct
      colour_mode = false;
      colour_args = value == 5 ? 1 : value == 2 ? 3 : 0;
      if (value != 5 && value != 2) effect.slots |= kOther;
      continue;
    }
    if (colour_args > 0) {
      --colour_args;
      continue;
    }
    if (value == 0) {
      effect = {.resets = true, .slots = 0};
      continue;
    }
    effect.slots |= SlotsOf(value);
    colour_mode =
        (value == 38 || value == 48 || value == 58) && param.find(':') == std::string_view::npos;
  }
  return effect;
}

// Returns the parameters when `seq` (a recognised sequence) is SGR.
bool IsSgr(std::string_view seq, std::string_view* params) {
  if (!internal::IsSgr(seq)) return false;
  *params = seq.substr(2, seq.size() - 3);
  return true;
}

// The SGR sequences that make the state open so far, each with the slots it
// still decides.
struct Open {
  std::string_view seq;
  std::uint32_t live = 0;
};

void Apply(std::string_view seq, std::vector<Open>& open) {
  std::string_view params;
  if (!IsSgr(seq, &params)) return;
  const Effect effect = ReadEffect(params);
  if (effect.resets) open.clear();
  if (effect.slots == 0) return;
  const std::uint32_t decided = effect.slots & ~kOther;
  for (Open& o : open) o.live &= ~decided;
  std::erase_if(open, [&](const Open& o) { return o.live == 0 || o.seq == seq; });
  open.push_back({seq, effect.slots});
}

}  // namespace

bool ConfineColours(std::span<std::string_view> lines, TextArena& arena) {
  std::vector<Open> open;
  std::string prefix;
  bool changed = false;
  for (std::string_view& line : lines) {
    const std::size_t first_esc = line.find(internal::kEsc);
    if (line.empty() || (open.empty() && first_esc == std::string_view::npos)) continue;
    prefix.clear();
    for (const Open& o : open) prefix.append(o.seq);
    internal::EscapeMatcher matcher;
    for (std::size_t esc = first_esc; esc != std::string_view::npos;) {
      const std::size_t end = matcher.End(line, esc);
      if (end == std::string_view::npos) {
        esc = line.find(internal::kEsc, esc + 1);
        continue;
      }
      Apply(line.substr(esc, end - esc), open);
      esc = line.find(internal::kEsc, end);
    }
    const std::string_view suffix = open.empty() ? std::string_view() : kReset;
    if (prefix.empty() && suffix.empty()) continue;
    const std::size_t size = prefix.size() + line.size() + suffix.size();
    char* at = arena.Allocate(size);
    std::memcpy(at, prefix.data(), prefix.size());
    std::memcpy(at + prefix.size(), line.data(), line.size());
    if (!suffix.empty())
      std::memcpy(at + prefix.size() + line.size(), suffix.data(), suffix.size());
    line = std::string_view(at, size);
    changed = true;
  }
  return changed;
}

}  // namespace moravel::table::text
