// The frame-rate and clock overlay: a 13-glyph bitmap font ("c.jpg", a 4 × 4
// grid of digits, colon and the before- and after-noon marks), one display
// list per glyph, and the text drawn with one glCallLists.
#pragma once

#include <cstdint>

#include "data/texture.h"
#include "platform/platform.h"

namespace render {

// Glyph size and advance in overlay units (the 800 × 600 overlay space).
constexpr int kGlyphSize = 40;
constexpr float kGlyphAdvance = 0.72f;  // of the glyph size

class TextOverlay {
 public:
  TextOverlay();
  virtual ~TextOverlay() = default;

  // Loads the atlas and builds the 13 glyph lists (GL context current).
  void load();
  // text = n in decimal.
  void setNumber(int n);
  // text = the local time, hh:mm:ss, 12-hour with its mark when asked.
  void setClock(bool twelveHour);
  void setClock(bool twelveHour, const platform::LocalTime& time);
  // Draws text at (x, y) in overlay units; the caller has bound the font and
  // set colour, blending and the overlay projection.
  void drawText(int x, int y) const;

  const char* text() const { return text_; }

  data::Texture font;
  std::uint32_t glyphBase = 0;

 private:
  char text_[36];
};

// The saver's one overlay.
TextOverlay& textOverlay();

}  // namespace render
