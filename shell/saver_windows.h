// The saver's windows: in a full-screen run one borderless window per usable
// monitor — the first holds the GL context and shows the race, the others
// show black; in a windowed run one ordinary window; embedded, the host's;
// on a desktop layer a surface on the output named, or the race on the
// primary output and a mirror of it on every other.
#pragma once

#include <string>

#include "platform/platform.h"
#include "shell/saver_app.h"
#include "shell/settings.h"

namespace shell {

enum class SaverDisplay {
  FullScreen,  // cover every monitor, switch the video mode, hide the cursor
  Windowed,    // an ordinary desktop window (--window)
  Embedded,    // draw into a window the host made (xscreensaver)
  Layer,       // a surface of the desktop's background or overlay (Wayland)
};

struct SaverWindowPlan {
  SaverDisplay display = SaverDisplay::FullScreen;
  int windowWidth = 800;   // Windowed
  int windowHeight = 600;
  std::uintptr_t hostWindow = 0;  // Embedded
  platform::DesktopLayer layer = platform::DesktopLayer::Ordinary;  // Layer
  std::string outputName;         // Layer: the output by name, "" = every output; FullScreen: the race's output, "" = the primary
};

// One run's windows, beside the covers a full-screen run records in the
// monitor records.
struct RunWindows {
  platform::Window main = 0;    // holds the GL context and shows the race; 0 until it does
  platform::Window single = 0;  // the one window of a windowed or embedded run
};

// Makes the windows (a full-screen run's in their monitor records) and the
// GL context on the main one. The main window is 0 when a window or the
// context could not be made or no monitor is usable (what was made stays
// recorded, for destroySaverWindows).
RunWindows createSaverWindows(SaverApp& app, const Settings& settings, const SaverWindowPlan& plan);

// Shows every window in list order and gives the main one the focus.
void showSaverWindows(const SaverApp& app, const RunWindows& windows);

// Destroys every window made and forgets them.
void destroySaverWindows(SaverApp& app, RunWindows& windows);

}  // namespace shell
