// The saver's input rules: which messages end the run, and how far the mouse
// may travel before it does. A pure function of the messages, so the rules
// are testable without a window.
#pragma once

#include <functional>

#include "platform/platform.h"

namespace shell {

struct MouseState {
  float pendingDX = 0;    // latest pointer offset from the window centre, halved (pixels / 2)
  float pendingDY = 0;
  float mouseTravel = 0;  // sum of the consumed offsets' sizes, this run

  // Where the window system lets no program move the pointer (Wayland), the
  // offsets are measured from where the pointer was when the last frame
  // consumed them, instead of from the centre it cannot be put back to. The
  // first position seen in a window only sets that point: the pointer
  // entering a window that appears under it is no move.
  bool pointerStaysPut = false;
  bool anchored = false;
  platform::Window anchorWindow = 0;
  int anchorX = 0, anchorY = 0;  // where the offsets are measured from
  int lastX = 0, lastY = 0;      // the latest position seen
};

// The main window's client size in the units of the message coordinates.
struct ClientArea {
  int width = 0;
  int height = 0;
};

// The saver window's handling of one message. Keys, left and right clicks
// and closing post the quit message; a mouse move records its offset from the
// centre; the middle button, the wheel and system keys do nothing.
void handleSaverMessage(const platform::Message& message, const ClientArea& client, MouseState& mouse);

// How far the pointer may travel in a run, summed over the frames (halved
// pixels), before a mouse move ends it.
constexpr float kMouseTravelToExit = 7.0f;

// Once per frame: adds the size of each pending offset to the travel,
// clears it and puts the cursor back at the centre (centreCursor), or, where
// the pointer stays put, measures the next offsets from where it is now.
// True when mouseExit is on and the travel is above kMouseTravelToExit.
bool consumeMouseMotion(MouseState& mouse, bool mouseExit, const std::function<void()>& centreCursor);

}  // namespace shell
