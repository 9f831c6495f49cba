// Test support: a renderer that forwards every call to another but offers no
// LinePainter, so the engine draws every line through Header, Row and Footer.
// Painted output must equal what it draws, byte for byte.
//
// Do not include from library code.
#ifndef MORAVEL_TABLE_RENDERER_UNPAINTED_TEST_SUPPORT_H_
#define MORAVEL_TABLE_RENDERER_UNPAINTED_TEST_SUPPORT_H_

#include <memory>
#include <span>
#include <utility>

#include "moravel/renderer/renderer.h"

namespace moravel::table::renderer {

class Unpainted final : public Renderer {
 public:
  explicit Unpainted(std::shared_ptr<Renderer> inner) : inner_(std::move(inner)) {}
  base::Error Close() override { return inner_->Close(); }
  Rendition Config() const override { return inner_->Config(); }
  void Footer(std::span<const CellLine> lines, const Formatting& f) override {
    inner_->Footer(lines, f);
  }
  void Header(std::span<const CellLine> lines, const Formatting& f) override {
    inner_->Header(lines, f);
  }
  void Line(const Formatting& f) override { inner_->Line(f); }
  void Logger(const base::Logger& logger) override { inner_->Logger(logger); }
  void Row(const CellLine& row, const Formatting& f) override { inner_->Row(row, f); }
  base::Error Start(base::Writer& w) override { return inner_->Start(w); }

 private:
  std::shared_ptr<Renderer> inner_;
};

}  // namespace moravel::table::renderer

#endif  // MORAVEL_TABLE_RENDERER_UNPAINTED_TEST_SUPPORT_H_
