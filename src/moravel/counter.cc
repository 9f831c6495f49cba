/*
 * Splits written bytes at line feeds and carries the unfinished line from one call to the next, so
 * the totals do not depend on how a text is cut into writes. CountingWriter hands the counters the
 * same bytes it gave the output.
 */
#include "moravel/counter.h"

#include <algorithm>

#include "moravel/text/width.h"

namespace moravel::table {

std::pair<std::size_t, Error> LineCounter::Write(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t nl = bytes.find('\n', pos);
    if (nl == std::string_view::npos) {
      open_ = true;
      break;
    }
    ++lines_;
    open_ = false;
    pos = nl + 1;
  }
  return {bytes.size(), Error()};
}

std::pair<std::size_t, Error> WidthCounter::Write(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t nl = bytes.find('\n', pos);
    if (nl == std::string_view::npos) {
      open_.append(bytes.substr(pos));
      break;
    }
    const std::string_view rest = bytes.substr(pos, nl - pos);
    if (open_.empty()) {
      widest_ = std::max(widest_, text::Width(rest));
    } else {
      // Measured only once joined, because a write may end in the middle of a character's bytes.
      open_.append(rest);
      widest_ = std::max(widest_, text::Width(open_));
      open_.clear();
    }
    pos = nl + 1;
  }
  return {bytes.size(), Error()};
}

// Measures the open line without closing it, so later writes can still extend it.
int WidthCounter::Total() const { return std::max(widest_, text::Width(open_)); }

bool CountingWriter::Write(std::string_view bytes) {
  const bool ok = out_.Write(bytes);
  if (!ok) return false;
  for (const auto& counter : counters_) {
    if (counter) counter->Write(bytes);
  }
  return ok;
}

Option WithCounters(std::vector<std::shared_ptr<Counter>> counters) {
  return [counters = std::move(counters)](Table& t) {
    for (const auto& counter : counters) {
      if (counter) t.AddCounter(counter);
    }
  };
}

}  // namespace moravel::table
