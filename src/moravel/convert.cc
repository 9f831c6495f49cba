/*
 * Produces the cell texts of floating-point numbers, times, streams and errors, and runs a
 * section's filters over finished cells. ValueText in convert.h picks the helper by the value's
 * type at compile time. Floating-point values pass through std::to_chars for their shortest
 * digits, then through ExpandScientific to lose the exponent. Stream failures and stored
 * exceptions end up as text instead of being thrown on.
 */
#include "moravel/convert.h"

#include <cmath>
#include <ctime>

namespace moravel::table {
namespace internal {
namespace {

// Rewrites the scientific form "-d.ddde+XX" that std::to_chars gives into
// plain decimal notation with the same digits.
std::string ExpandScientific(std::string_view sci) {
  std::string out;
  if (!sci.empty() && sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  const std::size_t e_pos = sci.find('e');
  std::string_view mantissa = sci.substr(0, e_pos);
  int exponent = 0;
  if (e_pos != std::string_view::npos) {
    std::string_view exp_text = sci.substr(e_pos + 1);
    // std::from_chars accepts no leading plus and would leave the exponent at 0.
    if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  // The decimal point sits after `point` digits.
  const int point = exponent + 1;
  const int n = static_cast<int>(digits.size());
  // For "1.5e-03" the digits are "15" and point is -2, which gives "0.0015".
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= n) {
    // For "1e+21" point is 22 with one digit, so 21 zeros follow and no decimal point is written.
    out += digits;
    out.append(static_cast<std::size_t>(point - n), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out += '.';
    out.append(digits, static_cast<std::size_t>(point), std::string::npos);
  }
  return out;
}

// Stays generic so that a float keeps its own shortest digits; widened to double, 0.1f would read
// 0.10000000149011612.
template <typename F>
std::string FormatFloating(F value) {
  // These must be caught first, as ExpandScientific would take the letters of "inf" for digits.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  return ExpandScientific(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

}  // namespace

std::string FormatFloat(double value) { return FormatFloating(value); }
std::string FormatFloat(float value) { return FormatFloating(value); }

std::string FormatTime(std::chrono::sys_seconds secs, long long nanos) {
  const std::time_t tt = static_cast<std::time_t>(secs.time_since_epoch().count());
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[64];
  std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  std::string out(buf, n);
  // A positive count has a nonzero digit, so the trimming below stops before the point: 500000000
  // leaves ".5".
  if (nanos > 0) {
    char frac[32];
    std::snprintf(frac, sizeof frac, ".%09lld", nanos);
    std::string_view f(frac);
    while (f.back() == '0') f.remove_suffix(1);
    out += f;
  }
  long offset = tm.tm_gmtoff;
  char zone[32];
  std::snprintf(zone, sizeof zone, " %c%02ld%02ld ", offset < 0 ? '-' : '+',
                std::labs(offset) / 3600, std::labs(offset) % 3600 / 60);
  out += zone;
  out += tm.tm_zone != nullptr ? tm.tm_zone : "";
  return out;
}

std::string ReadText(std::istream& in) {
  constexpr std::size_t kLimit = 512;
  std::string out(kLimit, '\0');
  // A stream may be set to throw; its failure becomes the text, like any other.
  try {
    in.read(out.data(), static_cast<std::streamsize>(kLimit));
  } catch (const std::exception& e) {
    return std::string("[reader error: ") + e.what() + "]";
  } catch (...) {
    // A stream buffer may throw anything; it must not leave the table.
    return "[reader error: unknown error]";
  }
  out.resize(static_cast<std::size_t>(in.gcount()));
  // A stream shorter than the limit also sets failbit, so only badbit counts as an error.
  if (in.bad()) return "[reader error: stream read failed]";
  if (out.size() == kLimit) out += "…";
  return out;
}

std::string ErrorText(const std::error_code& e) { return e.message(); }
std::string ErrorText(const std::error_condition& e) { return e.message(); }
std::string ErrorText(const std::exception& e) { return e.what(); }
std::string ErrorText(const std::exception_ptr& e) {
  // Rethrowing a null pointer is undefined, so it gives an empty text.
  if (!e) return {};
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace internal

void applyFilters(std::vector<std::string>& cells, const CellFilter& filter) {
  if (filter.Global) cells = filter.Global(std::move(cells));
  // Counted after the global filter, which may return more or fewer cells than it was given.
  const std::size_t n = std::min(cells.size(), filter.PerColumn.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (filter.PerColumn[i]) cells[i] = filter.PerColumn[i](std::move(cells[i]));
  }
}

}  // namespace moravel::table
