/*
 * Builds the default table configuration and lays one configuration over another. mergeConfig
 * handles the table-wide settings itself and passes the header, row and footer to mergeCellConfig
 * and the stream settings to mergeStreamConfig. Each takes the destination by value and returns it
 * changed, so a caller must keep the result. Many fields change only when the source sets them,
 * but some are copied as they are, so a partly filled source can still reset those.
 */
#include "moravel/config.h"

#include <utility>

namespace moravel::table {
namespace {

// Overlays `src` on `dst` index by index: an empty src leaves dst alone; dst
// grows to src's length with empty entries (a longer dst keeps its tail), and
// every src entry that counts as set replaces dst's entry.
template <typename T, typename IsSet>
void OverlayList(std::vector<T>& dst, const std::vector<T>& src, IsSet is_set) {
  if (src.empty()) return;
  // Must come before the loop, which indexes dst up to src's length. With "left" in dst and "",
  // "right" in src, the result is "left", "right".
  if (dst.size() < src.size()) dst.resize(src.size());
  for (std::size_t i = 0; i < src.size(); ++i) {
    if (is_set(src[i])) dst[i] = src[i];
  }
}

// Copies every src entry whose width is not 0 into dst; other dst entries stay.
// A column's wrap rule: each field that `src` sets.
ColumnWrap OverlayWrap(ColumnWrap dst, const ColumnWrap& src) {
  // Fields are tested separately, so a rule that sets only break points keeps dst's mode.
  if (src.Mode) dst.Mode = src.Mode;
  if (!src.BreakAfter.empty()) dst.BreakAfter = src.BreakAfter;
  return dst;
}

void OverlayWidths(Mapper<int, int>& dst, const Mapper<int, int>& src) {
  for (const auto& [col, width] : src) {
    // A width of 0 cannot clear one already set: 10 overlaid with 0 stays 10.
    if (width != 0) dst.Set(col, width);
  }
}

CellConfig DefaultCellConfig(int auto_wrap, State auto_format, std::string_view align) {
  CellConfig c;
  c.Formatting.AutoWrap = auto_wrap;
  c.Formatting.AutoFormat = auto_format;
  c.Padding.Global = Padding{.Left = " ", .Right = " ", .Overwrite = true};
  c.Alignment.Global = Align(align);
  return c;
}

}  // namespace

// The sections differ in alignment, and the header also in truncating instead of wrapping and in
// having AutoFormat on.
Config defaultConfig() {
  Config c;
  c.Header = DefaultCellConfig(WrapTruncate, kOn, renderer::kAlignCenter);
  c.Row = DefaultCellConfig(WrapNormal, kOff, renderer::kAlignLeft);
  c.Footer = DefaultCellConfig(WrapNormal, kOff, renderer::kAlignRight);
  c.Behavior.AutoHide = kOff;
  c.Behavior.TrimSpace = kOn;
  c.Behavior.TrimTab = kOn;
  c.Behavior.TrimLine = kOn;
  c.Behavior.Structs.AutoHeader = kOff;
  c.Behavior.Structs.Tags = {"json", "db"};
  return c;
}

CellConfig mergeCellConfig(CellConfig dst, const CellConfig& src) {
  if (!src.Formatting.Alignment.empty()) dst.Formatting.Alignment = src.Formatting.Alignment;
  if (src.Formatting.AutoWrap != 0) dst.Formatting.AutoWrap = src.Formatting.AutoWrap;
  // Copied without a test, so a src that never touched AutoFormat still replaces dst's value.
  dst.Formatting.AutoFormat = src.Formatting.AutoFormat;
  if (src.ColMaxWidths.Global != 0) dst.ColMaxWidths.Global = src.ColMaxWidths.Global;

  // The merge mode lives in two places; both always end up equal.
  if (src.Merging.Mode != 0) {
    // Merging.Mode wins when src sets both places. When src sets neither, dst's two fields stay as
    // they were.
    dst.Merging.Mode = src.Merging.Mode;
    dst.Formatting.MergeMode = src.Merging.Mode;
  } else if (src.Formatting.MergeMode != 0) {
    dst.Merging.Mode = src.Formatting.MergeMode;
    dst.Formatting.MergeMode = src.Formatting.MergeMode;
  }
  // Replaces the whole value rather than adding to it, and a value that is present but empty
  // counts as set.
  if (src.Merging.ByColumnIndex.has_value()) dst.Merging.ByColumnIndex = src.Merging.ByColumnIndex;

  if (src.Padding.Global.Paddable()) dst.Padding.Global = src.Padding.Global;
  OverlayList(dst.Padding.PerColumn, src.Padding.PerColumn,
              [](const Padding& p) { return p.Paddable(); });

  if (src.Callbacks.Global) dst.Callbacks.Global = src.Callbacks.Global;
  OverlayList(dst.Callbacks.PerColumn, src.Callbacks.PerColumn,
              [](const std::function<void()>& f) { return static_cast<bool>(f); });
  if (src.Filter.Global) dst.Filter.Global = src.Filter.Global;
  OverlayList(
      dst.Filter.PerColumn, src.Filter.PerColumn,
      [](const std::function<std::string(std::string)>& f) { return static_cast<bool>(f); });

  if (!src.Alignment.Global.empty()) dst.Alignment.Global = src.Alignment.Global;
  auto align_set = [](const Align& a) { return !a.empty(); };
  OverlayList(dst.Alignment.PerColumn, src.Alignment.PerColumn, align_set);
  OverlayList(dst.ColumnAligns, src.ColumnAligns, align_set);

  OverlayWidths(dst.ColMaxWidths.PerColumn, src.ColMaxWidths.PerColumn);

  dst.Wrapping.Global = OverlayWrap(std::move(dst.Wrapping.Global), src.Wrapping.Global);
  if (dst.Wrapping.PerColumn.size() < src.Wrapping.PerColumn.size())
    dst.Wrapping.PerColumn.resize(src.Wrapping.PerColumn.size());
  // OverlayList would replace whole entries. Here a column with a mode in dst and break points in
  // src ends up with both.
  for (std::size_t i = 0; i < src.Wrapping.PerColumn.size(); ++i) {
    dst.Wrapping.PerColumn[i] =
        OverlayWrap(std::move(dst.Wrapping.PerColumn[i]), src.Wrapping.PerColumn[i]);
  }
  return dst;
}

StreamConfig mergeStreamConfig(StreamConfig dst, const StreamConfig& src) {
  // Once on in either, streaming stays on, so an overlay cannot turn it off. Sample likewise
  // cannot be set back to 0 by an overlay.
  dst.Enable = dst.Enable || src.Enable;
  dst.StrictColumns = src.StrictColumns;
  if (src.Sample > 0) dst.Sample = src.Sample;
  return dst;
}

Config mergeConfig(Config dst, const Config& src) {
  if (src.MaxWidth != 0) dst.MaxWidth = src.MaxWidth;
  dst.Debug = dst.Debug || src.Debug;

  // These switches take src's value even when it is unset.
  dst.Behavior.AutoHide = src.Behavior.AutoHide;
  dst.Behavior.TrimSpace = src.Behavior.TrimSpace;
  dst.Behavior.TrimTab = src.Behavior.TrimTab;
  dst.Behavior.Header = src.Behavior.Header;
  dst.Behavior.Footer = src.Behavior.Footer;
  dst.Behavior.Compact = src.Behavior.Compact;
  // Comparing with kUnset lets an explicit kOff through, while an unset value keeps dst's choice.
  if (src.Behavior.FewestLines != kUnset) dst.Behavior.FewestLines = src.Behavior.FewestLines;
  dst.Behavior.Structs.AutoHeader = src.Behavior.Structs.AutoHeader;
  // A list of tags replaces the earlier list whole, so the defaults are not kept beside it.
  if (!src.Behavior.Structs.Tags.empty()) dst.Behavior.Structs.Tags = src.Behavior.Structs.Tags;

  if (src.Widths.Global != 0) dst.Widths.Global = src.Widths.Global;
  OverlayWidths(dst.Widths.PerColumn, src.Widths.PerColumn);

  dst.Header = mergeCellConfig(std::move(dst.Header), src.Header);
  dst.Row = mergeCellConfig(std::move(dst.Row), src.Row);
  dst.Footer = mergeCellConfig(std::move(dst.Footer), src.Footer);
  dst.Stream = mergeStreamConfig(std::move(dst.Stream), src.Stream);
  return dst;
}

}  // namespace moravel::table
