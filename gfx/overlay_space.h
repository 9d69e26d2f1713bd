// The 2D overlay space in which the clock, the frame rate, the sun's glow and
// flare, the loading picture and the flat transitions are laid out. Their
// layout is made for 800 × 600 units; on a drawable of other proportions the
// space grows in width (wider windows) or height (taller windows) so that one
// unit is as wide as it is high and nothing drawn in it is stretched. The
// 800 × 600 layout sits centred in the grown space; elements anchored to an
// edge (the clock at the bottom right, the frame rate at the top left) move
// out with that edge.
#pragma once

namespace gfx {

constexpr float kLayoutWidth = 800;   // overlay units
constexpr float kLayoutHeight = 600;  // overlay units

struct OverlaySpace {
  float width = kLayoutWidth;    // overlay units, at least 800
  float height = kLayoutHeight;  // overlay units, at least 600

  // Where the centred 800 × 600 layout starts, overlay units (0 or more).
  float layoutLeft() const { return (width - kLayoutWidth) / 2; }
  float layoutBottom() const { return (height - kLayoutHeight) / 2; }
  // The drawable's proportions: width over height.
  double aspect() const { return static_cast<double>(width) / height; }
};

// The space for a drawable of width × height pixels: 800 × 600 for a 4 × 3
// drawable, (600 × aspect) × 600 for a wider one, 800 × (800 / aspect) for a
// taller one; 800 × 600 for an empty drawable.
OverlaySpace overlaySpaceFor(int pixelWidth, int pixelHeight);

// The space every overlay of the current drawable uses (800 × 600 until set).
// The frame sets it from the drawable's size before anything is drawn.
void setOverlaySpace(const OverlaySpace& space);
const OverlaySpace& overlaySpace();

}  // namespace gfx
