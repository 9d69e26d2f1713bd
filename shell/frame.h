// Frame composition: one complete frame in its fixed order, and the snapshot
// of the scene that the race-restart transition shows.
#pragma once

namespace shell {

// Draws the frame with dt seconds of frame time into a drawable of
// width × height pixels; the caller presents it.
void drawFrame(float dt, int width, int height);

// Draws the scene into the 512 × 512 area at (20, 20) and copies it into the
// snapshot texture; presents nothing.
void drawSnapshot();

// The frame rate counted over whole seconds of frame time (0 at first).
int framesPerSecond();

}  // namespace shell
