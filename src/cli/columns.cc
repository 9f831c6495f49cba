/*
 * Turns a column selection into input indexes, then applies them to rows, titles and position
 * lookups. With a non-empty selection, Resolve has to run first: an entry not yet found gives an
 * empty cell and has no position. An empty selection passes the input through without indexes.
 */
#include "cli/columns.h"

#include <charconv>

namespace moravel::cli {

std::optional<std::size_t> FindColumn(const ColumnRef& ref, std::span<const std::string> header) {
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == ref.text) return i;
  }
  std::size_t number = 0;
  const char* end = ref.text.data() + ref.text.size();
  auto [ptr, ec] = std::from_chars(ref.text.data(), end, number);
  // "2x", "0" and a number too large for size_t name nothing; "3" gives index 2, unchecked against
  // the header's length.
  if (ec != std::errc() || ptr != end || number == 0) return std::nullopt;
  return number - 1;
}

// resolved_ is sized from the member, as the parameter is already moved from; selection_ must stay
// declared before it.
ColumnMap::ColumnMap(std::vector<ColumnRef> selection, bool numbered)
    : selection_(std::move(selection)), resolved_(selection_.size()), numbered_(numbered) {}

void ColumnMap::Resolve(std::span<const std::string> header) {
  for (std::size_t i = 0; i < selection_.size(); ++i) {
    // An index once found is kept: a "3" taken as a number stays index 2 even if a title "3"
    // appears later.
    if (!resolved_[i]) resolved_[i] = FindColumn(selection_[i], header);
  }
}

std::optional<std::string> ColumnMap::Unresolved() const {
  for (std::size_t i = 0; i < selection_.size(); ++i) {
    if (!resolved_[i]) return selection_[i].text;
  }
  return std::nullopt;
}

void ColumnMap::Map(std::span<const std::string_view> raw, std::string_view number,
                    std::vector<std::string_view>& out) const {
  out.clear();
  if (numbered_) out.push_back(number);
  if (selection_.empty()) {
    out.insert(out.end(), raw.begin(), raw.end());
    return;
  }
  for (const auto& input : resolved_) {
    out.push_back(input && *input < raw.size() ? raw[*input] : std::string_view());
  }
}

std::vector<std::string> ColumnMap::Titles(std::span<const std::string> header) const {
  std::vector<std::string> titles;
  if (numbered_) titles.emplace_back("#");
  if (selection_.empty()) {
    titles.insert(titles.end(), header.begin(), header.end());
    return titles;
  }
  for (const auto& input : resolved_) {
    titles.push_back(input && *input < header.size() ? header[*input] : std::string());
  }
  return titles;
}

std::optional<int> ColumnMap::Position(std::size_t input) const {
  const int offset = numbered_ ? 1 : 0;
  if (selection_.empty()) return static_cast<int>(input) + offset;
  for (std::size_t i = 0; i < resolved_.size(); ++i) {
    // A column selected twice reports its first place; an unset entry equals no input.
    if (resolved_[i] == input) return static_cast<int>(i) + offset;
  }
  return std::nullopt;
}

}  // namespace moravel::cli
