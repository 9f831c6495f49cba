// Test support for the render pipeline and the section renderers: a renderer
// that records every call it receives, a helper that compares drawn output
// with expected lines, and a writer that fails when told to.
//
// Do not include from library code.
#ifndef MORAVEL_TABLE_RENDER_TEST_SUPPORT_H_
#define MORAVEL_TABLE_RENDER_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moravel/base/writer.h"
#include "moravel/renderer/blueprint.h"
#include "moravel/renderer/renderer.h"
#include "moravel/text/width.h"

namespace moravel::table {

// One cell as a renderer saw it, with its text copied out of the engine's
// storage (the views a renderer receives die with the call).
struct RecordedCell {
  std::string Data;
  renderer::Align Align;
  renderer::Padding Padding;
  int Width = 0;
  renderer::MergeState Merge;
};

using RecordedCells = std::map<int, RecordedCell>;

// One drawing call: which operation, the cells it was given and a copy of its
// Formatting.
struct RecordedCall {
  std::string Op;  // "Header", "Row", "Footer" or "Line"
  std::vector<std::vector<std::string>> Lines;
  renderer::Position Position = renderer::Position::kHeader;
  renderer::Location Location = renderer::Location::kFirst;
  renderer::Level Level = renderer::Level::kHeader;
  RecordedCells Current;
  RecordedCells Previous;
  RecordedCells Next;
  renderer::Widths Widths;
  renderer::CellWidth ColMaxWidths;
  bool HasFooter = false;
  bool IsSubRow = false;
  renderer::Widths NormalizedWidths;
};

inline RecordedCells Record(const renderer::CellMap& cells) {
  RecordedCells out;
  for (const auto& [i, c] : cells) {
    out[i] = RecordedCell{std::string(c.Data), c.Align, c.Padding, c.Width, c.Merge};
  }
  return out;
}

// Records every call. Start and Close return the errors the test sets; when
// `draw` is set, drawing calls are passed on to a Blueprint as well.
class RecordingRenderer final : public renderer::Renderer {
 public:
  explicit RecordingRenderer(renderer::Rendition cfg = renderer::defaultBlueprint())
      : cfg_(std::move(cfg)) {}

  base::Error Close() override {
    ++closes;
    return close_error;
  }
  renderer::Rendition Config() const override { return cfg_; }
  void Footer(std::span<const renderer::CellLine> lines, const renderer::Formatting& ctx) override {
    Add("Footer", lines, ctx);
    if (draw) draw->Footer(lines, ctx);
  }
  void Header(std::span<const renderer::CellLine> lines, const renderer::Formatting& ctx) override {
    Add("Header", lines, ctx);
    if (draw) draw->Header(lines, ctx);
  }
  void Line(const renderer::Formatting& ctx) override {
    Add("Line", {}, ctx);
    if (draw) draw->Line(ctx);
  }
  void Logger(const base::Logger&) override {}
  void Row(const renderer::CellLine& row, const renderer::Formatting& ctx) override {
    Add("Row", std::span<const renderer::CellLine>(&row, 1), ctx);
    if (draw) draw->Row(row, ctx);
  }
  base::Error Start(base::Writer& w) override {
    ++starts;
    if (draw) draw->Start(w);
    return start_error;
  }

  std::vector<RecordedCall> calls;
  int starts = 0;
  int closes = 0;
  base::Error start_error;
  base::Error close_error;
  std::shared_ptr<renderer::Blueprint> draw;

 private:
  void Add(std::string op, std::span<const renderer::CellLine> lines,
           const renderer::Formatting& ctx) {
    RecordedCall call;
    call.Op = std::move(op);
    for (const auto& line : lines) call.Lines.emplace_back(line.begin(), line.end());
    call.Position = ctx.Row.Position;
    call.Location = ctx.Row.Location;
    call.Level = ctx.Level;
    call.Current = Record(ctx.Row.Current);
    call.Previous = Record(ctx.Row.Previous);
    call.Next = Record(ctx.Row.Next);
    call.Widths = ctx.Row.Widths;
    call.ColMaxWidths = ctx.Row.ColMaxWidths;
    call.HasFooter = ctx.HasFooter;
    call.IsSubRow = ctx.IsSubRow;
    call.NormalizedWidths = ctx.NormalizedWidths;
    calls.push_back(std::move(call));
  }

  renderer::Rendition cfg_;
};

// Joins `lines`, each followed by "\n".
inline std::string Lines(const std::vector<std::string_view>& lines) {
  std::string out;
  for (auto line : lines) out.append(line).append("\n");
  return out;
}

// Checks that `actual` is exactly `expected` and that every expected line has
// the display width of the first.
inline void ExpectDrawn(const std::string& actual, const std::vector<std::string_view>& expected) {
  for (auto line : expected) {
    EXPECT_EQ(text::Width(line), text::Width(expected.front())) << "expected line: " << line;
  }
  EXPECT_EQ(actual, Lines(expected)) << "actual:\n" << actual << "expected:\n" << Lines(expected);
}

// A writer that takes every write but its `fail_at`-th, which fails with
// EIO. It would take the writes after that again, so any it receives is one
// the engine should not have tried; `writes` counts them all.
class FailingWriter final : public base::Writer {
 public:
  explicit FailingWriter(int fail_at) : fail_at_(fail_at) {}
  bool Write(std::string_view bytes) override {
    if (++writes == fail_at_) {
      errno = EIO;
      return false;
    }
    out.append(bytes);
    return true;
  }

  int writes = 0;
  std::string out;

 private:
  int fail_at_;
};

}  // namespace moravel::table

#endif  // MORAVEL_TABLE_RENDER_TEST_SUPPORT_H_
