// MeasuredWidth: what is known of a text's display width, carried from
// where the text is measured to where it is drawn.
//
// A text's width is either unknown (it is still to be measured), or known
// together with whether the text is plain (text::Scan): a plain text is drawn
// as it is, one that is not is cut, sealed or expanded and so measured again
// where it is drawn. The value is four bytes and trivially copyable, so rows
// of widths travel as arrays of it.
//
// Example:
//   const MeasuredWidth w = Measure("美元");
//   w.Known();   // true
//   w.Plain();   // true
//   w.Width();   // 4
//   MeasuredWidth().Known();  // false
#ifndef MORAVEL_TABLE_TEXT_MEASURED_WIDTH_H_
#define MORAVEL_TABLE_TEXT_MEASURED_WIDTH_H_

#include <climits>
#include <string_view>
#include <type_traits>

#include "moravel/text/width.h"

namespace moravel::table::text {

class MeasuredWidth {
 public:
  // Unknown.
  constexpr MeasuredWidth() = default;
  static constexpr MeasuredWidth Unknown() { return {}; }
  // A plain text `width` >= 0 columns wide.
  static constexpr MeasuredWidth OfPlain(int width) { return MeasuredWidth(width); }
  // A text that is not plain, `width` columns wide, 0 <= width < INT_MAX.
  static constexpr MeasuredWidth OfNotPlain(int width) { return MeasuredWidth(width | INT_MIN); }
  // What text::Scan found.
  static constexpr MeasuredWidth Of(Scanned scanned) {
    return scanned.plain ? OfPlain(scanned.width) : OfNotPlain(scanned.width);
  }

  constexpr bool Known() const { return code_ != kUnknown; }
  // Known, and the text is plain.
  constexpr bool Plain() const { return code_ >= 0; }
  // The width in display columns.
  // Note: meaningful only when Known().
  constexpr int Width() const { return code_ & INT_MAX; }
  // Width() of a value known to be Plain(), for a hot loop that checked
  // Plain() earlier than the compiler can see: it reads the width as stored.
  // Note: meaningless unless Plain().
  constexpr int WidthOfPlain() const { return code_; }

  friend constexpr bool operator==(MeasuredWidth, MeasuredWidth) = default;

 private:
  // A plain text's width as it is, another text's width with the sign bit
  // set, and kUnknown, all bits set, which no width below INT_MAX reaches.
  static constexpr int kUnknown = -1;
  constexpr explicit MeasuredWidth(int code) : code_(code) {}

  int code_ = kUnknown;
};

static_assert(sizeof(MeasuredWidth) == 4 && std::is_trivially_copyable_v<MeasuredWidth>);

// Measures `text` now: MeasuredWidth::Of(Scan(text)), always known.
inline MeasuredWidth Measure(std::string_view text) { return MeasuredWidth::Of(Scan(text)); }

}  // namespace moravel::table::text

#endif  // MORAVEL_TABLE_TEXT_MEASURED_WIDTH_H_
