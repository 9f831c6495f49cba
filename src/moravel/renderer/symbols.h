// Symbols: the glyphs a box-drawing style draws with.
#ifndef MORAVEL_TABLE_RENDERER_SYMBOLS_H_
#define MORAVEL_TABLE_RENDERER_SYMBOLS_H_

#include <string_view>

namespace moravel::table::renderer {

// Read access to one glyph set. Every operation returns a text that may be
// empty, hold several code points or be other than one column wide.
class Symbols {
 public:
  virtual ~Symbols() = default;
  virtual std::string_view BottomLeft() const = 0;
  virtual std::string_view BottomMid() const = 0;
  virtual std::string_view BottomRight() const = 0;
  virtual std::string_view Center() const = 0;
  virtual std::string_view Column() const = 0;
  virtual std::string_view HeaderLeft() const = 0;
  virtual std::string_view HeaderMid() const = 0;
  virtual std::string_view HeaderRight() const = 0;
  virtual std::string_view MidLeft() const = 0;
  virtual std::string_view MidRight() const = 0;
  virtual std::string_view Name() const = 0;
  virtual std::string_view Row() const = 0;
  virtual std::string_view TopLeft() const = 0;
  virtual std::string_view TopMid() const = 0;
  virtual std::string_view TopRight() const = 0;
};

}  // namespace moravel::table::renderer

#endif  // MORAVEL_TABLE_RENDERER_SYMBOLS_H_
