// Frame composition: one complete frame in its fixed order, and the snapshot
// of the scene that the race-restart transition shows.
#pragma once

namespace shell {

// Draws the frame with dt seconds of frame time into a drawable of
// width × height pixels; the caller presents it.
void drawFrame(float dt, int width, int height);

// Where the snapshot is drawn in a drawable of width × height pixels: the
// square of `side` pixels whose bottom left corner is at (offset, offset).
// 512 at 20 where that fits; otherwise the largest square up to 512 at the
// corner, which the copy scales to the texture's 512 × 512.
struct SnapshotArea {
  int offset;
  int side;
};
SnapshotArea snapshotArea(int width, int height);

// Draws the scene into the snapshot area and copies it into the 512 × 512
// snapshot texture; presents nothing.
void drawSnapshot();

// The frame rate counted over whole seconds of frame time (0 at first).
int framesPerSecond();

}  // namespace shell
