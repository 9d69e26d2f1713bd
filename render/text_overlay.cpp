// The text overlay; see text_overlay.h. Glyph g (character code − 48) sits in
// cell (g mod 4, g div 4) of the atlas, rows counted from the top.
#include "render/text_overlay.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

namespace render {
namespace {

// These are codes 48 … 60 in order, so ';' (59) and '<' (60) are glyphs 11 and 12, and three of
// the atlas's 16 cells go unused.
constexpr int kGlyphCount = 13;          // "0" to "9", ":", ";" and "<"
constexpr int kAtlasCells = 4;           // cells across and down the atlas
constexpr GLuint kFirstGlyphCode = '0';  // the character of glyph 0

}  // namespace

TextOverlay::TextOverlay() { text_[0] = '\0'; }

TextOverlay& textOverlay() {
  static TextOverlay overlay;
  return overlay;
}

void TextOverlay::load() {
  font.load("c.jpg");
  glyphBase = glGenLists(kGlyphCount);
  font.bind();
  const int s = kGlyphSize;
  const float cell = 1.0f / static_cast<float>(kAtlasCells);
  for (int g = 0; g < kGlyphCount; ++g) {
    // Glyph 10 (':') sits in column 2, row 2: u runs 0.5 … 0.75, and since t runs upward, tTop = 1
    // − 0.5 = 0.5 and tBottom = 0.25.
    const float u0 = static_cast<float>(g % kAtlasCells) / static_cast<float>(kAtlasCells);
    const float u1 = u0 + cell;
    const float tTop = 1.0f - static_cast<float>(g / kAtlasCells) / static_cast<float>(kAtlasCells);
    const float tBottom = tTop - cell;
    glNewList(glyphBase + static_cast<GLuint>(g), GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(u0, tBottom);
    glVertex2i(0, 0);
    glTexCoord2f(u1, tBottom);
    glVertex2i(s, 0);
    glTexCoord2f(u1, tTop);
    glVertex2i(s, s);
    glTexCoord2f(u0, tTop);
    glVertex2i(0, s);
    glEnd();
    // Each list moves the pen 40 × 0.72 = 28.8 units right, so glCallLists lays the glyphs side by
    // side; drawText's push and pop undo the total advance.
    glTranslatef(static_cast<float>(s) * kGlyphAdvance, 0, 0);
    glEndList();
  }
}

void TextOverlay::setNumber(int n) { std::snprintf(text_, sizeof text_, "%d", n); }

void TextOverlay::setClock(bool twelveHour) { setClock(twelveHour, platform::localTime()); }

void TextOverlay::setClock(bool twelveHour, const platform::LocalTime& time) {
  int h = time.hour;
  // Hour 12 is after noon in both modes; in 12-hour mode hour 0 shows as 12 before noon and 15 as
  // 3 after it, so 15:07:09 gives "03:07:09<".
  bool afterNoon = h == 12;
  if (h == 0 && twelveHour) h = 12;
  if (h > 12 && twelveHour) {
    h -= 12;
    afterNoon = true;
  }
  char out[36];
  std::snprintf(out, sizeof out, "%02d:%02d:%02d%s", h, time.minute, time.second,
                twelveHour ? (afterNoon ? "<" : ";") : "");
  std::memcpy(text_, out, sizeof text_);
}

void TextOverlay::drawText(int x, int y) const {
  glPushMatrix();
  glTranslatef(static_cast<float>(x), static_cast<float>(y), 0);
  // With the base set to glyphBase − 48, each byte c of the text calls list glyphBase + c − 48.
  glListBase(glyphBase - kFirstGlyphCode);
  glCallLists(static_cast<GLsizei>(std::strlen(text_)), GL_UNSIGNED_BYTE, text_);
  glPopMatrix();
}

}  // namespace render
