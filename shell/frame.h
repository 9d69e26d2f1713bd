// Frame composition: one complete frame in its fixed order, and the snapshot
// of the scene that the race-restart transition shows.
#pragma once

#include "shell/scene.h"

namespace shell {

// Draws the run's frame with dt seconds of frame time into a drawable of
// width × height pixels; the caller presents it.
void drawFrame(RunScene& run, float dt, int width, int height);

// The snapshot texture's side, pixels, and the margin its area keeps from
// the drawable's bottom left corner where the drawable holds both.
constexpr int kSnapshotSide = 512;
constexpr int kSnapshotMargin = 20;

// Where the snapshot is drawn in a drawable of width × height pixels: the
// square of `side` pixels whose bottom left corner is at (offset, offset).
// kSnapshotSide at kSnapshotMargin where that fits; otherwise the largest
// square up to kSnapshotSide at the corner, which the copy scales to the
// texture's size.
struct SnapshotArea {
  int offset;
  int side;
};
SnapshotArea snapshotArea(int width, int height);

// Draws the scene into the snapshot area of the drawable the run's last
// frame was drawn in, and copies it into the snapshot texture; presents
// nothing.
void drawSnapshot(const RunScene& run);

}  // namespace shell
