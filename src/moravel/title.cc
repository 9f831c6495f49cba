#include "moravel/title.h"

#include <utf8proc.h>

#include "moravel/text/escape.h"
#include "moravel/text/utf8.h"
#include "moravel/text/white_space.h"

namespace moravel::table {
namespace {

using text::IsWhiteSpace;

bool IsAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

enum class CharClass { kLower, kUpper, kDigit, kOther };

CharClass Classify(char32_t c) {
  if (c < 0x80) {
    if (c >= 'a' && c <= 'z') return CharClass::kLower;
    if (c >= 'A' && c <= 'Z') return CharClass::kUpper;
    if (c >= '0' && c <= '9') return CharClass::kDigit;
    return CharClass::kOther;
  }
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LL: return CharClass::kLower;
    case UTF8PROC_CATEGORY_LU: return CharClass::kUpper;
    case UTF8PROC_CATEGORY_ND: return CharClass::kDigit;
    default: return CharClass::kOther;
  }
}

// Calls `on_char(decoded, bytes)` for each character of `text` outside its
// escape sequences (escape.h) and `on_sequence(seq)` for each sequence, in
// order.
template <typename OnChar, typename OnSequence>
void ForEachPiece(std::string_view text, OnChar on_char, OnSequence on_sequence) {
  const std::vector<std::string_view> sequences = text::EscapeSequences(text);
  std::size_t next = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    if (next < sequences.size() && text.data() + pos == sequences[next].data()) {
      on_sequence(sequences[next]);
      pos += sequences[next++].size();
      continue;
    }
    const text::Decoded d = text::DecodeUtf8(text, pos);
    on_char(d, text.substr(pos, static_cast<std::size_t>(d.size)));
    pos += static_cast<std::size_t>(d.size);
  }
}

}  // namespace

std::string Title(std::string_view text) {
  // The visible characters, each with the escape sequences that stand
  // before it; sequences after the last one are `tail`.
  struct Char {
    char32_t cp;
    std::string_view before;
  };
  std::vector<Char> cps;
  cps.reserve(text.size());
  std::string_view tail;
  ForEachPiece(
      text,
      [&](const text::Decoded& d, std::string_view) {
        cps.push_back({d.cp, tail});
        tail = {};
      },
      [&](std::string_view seq) {
        // Sequences next to each other are one run of the text.
        tail = tail.empty() ? seq : std::string_view(tail.data(), tail.size() + seq.size());
      });
  const std::size_t n = cps.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (cps[i].cp == '_') {
      cps[i].cp = ' ';
    } else if (cps[i].cp == '.') {
      const bool left_ok = i == 0 || IsAsciiDigit(cps[i - 1].cp) || cps[i - 1].cp == ' ';
      const bool right_ok = i + 1 == n || IsAsciiDigit(cps[i + 1].cp) || cps[i + 1].cp == ' ';
      if (!(left_ok && right_ok)) cps[i].cp = ' ';
    }
  }
  std::size_t begin = 0;
  std::size_t end = n;
  while (begin < end && IsWhiteSpace(cps[begin].cp)) ++begin;
  while (end > begin && IsWhiteSpace(cps[end - 1].cp)) --end;
  std::string out;
  out.reserve(text.size());
  // Trimming drops white space, never a sequence.
  for (std::size_t i = 0; i < n; ++i) {
    out.append(cps[i].before);
    if (i < begin || i >= end) continue;
    const char32_t c = cps[i].cp;
    if (c < 0x80) {
      out += static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    } else if (c == 0xDF) {
      // utf8proc maps ß to ẞ, which the simple case mapping does not.
      text::AppendUtf8(c, out);
    } else {
      text::AppendUtf8(static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c))),
                       out);
    }
  }
  if (n > 0 && begin == end) out += ' ';  // white space only
  out.append(tail);
  return out;
}

std::vector<std::string> SplitCamelCase(std::string_view text) {
  struct Run {
    std::string text;       // the run as it stands in `text`, sequences included
    std::string visible;    // its characters alone
    std::string sequences;  // its sequences alone
    CharClass cls;
    std::size_t last = 0;       // where its last character begins in `text`
    std::size_t last_seqs = 0;  // the size of `sequences` before that character
  };
  std::vector<Run> runs;
  std::string lead;  // sequences before the first character
  bool valid = true;
  ForEachPiece(
      text,
      [&](const text::Decoded& d, std::string_view bytes) {
        valid &= d.valid;
        const CharClass cls = Classify(d.cp);
        if (runs.empty() || runs.back().cls != cls)
          runs.push_back({.text = {}, .visible = {}, .sequences = {}, .cls = cls});
        Run& run = runs.back();
        if (runs.size() == 1 && run.text.empty()) {
          run.text = lead;
          run.sequences = lead;
        }
        run.last = run.text.size();
        run.last_seqs = run.sequences.size();
        run.text.append(bytes);
        run.visible.append(bytes);
      },
      [&](std::string_view seq) {
        if (runs.empty()) {
          lead.append(seq);
          return;
        }
        runs.back().text.append(seq);
        runs.back().sequences.append(seq);
      });
  if (!valid) return {std::string(text)};
  // "HTMLParser": the capital that starts "Parser" leaves the upper-case run,
  // with the sequences that follow it.
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
    if (runs[i].cls == CharClass::kUpper && runs[i + 1].cls == CharClass::kLower) {
      Run& upper = runs[i];
      Run& lower = runs[i + 1];
      const std::size_t moved = upper.text.size() - upper.last;
      const std::size_t cp_size = moved - (upper.sequences.size() - upper.last_seqs);
      lower.text.insert(0, upper.text, upper.last);
      lower.visible.insert(0, upper.visible, upper.visible.size() - cp_size);
      lower.sequences.insert(0, upper.sequences, upper.last_seqs);
      lower.last += moved;
      lower.last_seqs += upper.sequences.size() - upper.last_seqs;
      upper.text.erase(upper.last);
      upper.visible.erase(upper.visible.size() - cp_size);
      upper.sequences.erase(upper.last_seqs);
    }
  }
  std::vector<std::string> words;
  // A dropped run's sequences go to the start of the next word, or to the
  // end of the last one: a colour is never lost with the space it stood by.
  std::string carried = runs.empty() ? lead : std::string();
  for (Run& run : runs) {
    bool all_space = true;
    for (std::string_view rest = run.visible; !rest.empty() && all_space;) {
      const text::Decoded d = text::DecodeUtf8(rest, 0);
      all_space = IsWhiteSpace(d.cp);
      rest.remove_prefix(static_cast<std::size_t>(d.size));
    }
    if (run.visible.empty() || run.visible == "_" || all_space) {
      carried += run.sequences;
      continue;
    }
    words.push_back(std::move(carried) + run.text);
    carried.clear();
  }
  if (!carried.empty()) {
    if (words.empty()) {
      words.push_back(std::move(carried));
    } else {
      words.back() += carried;
    }
  }
  return words;
}

}  // namespace moravel::table
