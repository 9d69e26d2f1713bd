// A scriptable stand-in for the platform layer, for testing the shell's logic
// where the real thing cannot run here: Win32-like behaviours, several
// monitors, mode switches and hardware gamma. Every call is logged in order.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fake {

struct State {
  std::string executablePath = "/opt/veltrano/bin/veltrano";
  std::string configFolder = "/tmp";
  std::string currentDirectory = "/";
  std::vector<std::string> existingFolders;  // changeDirectory succeeds for these
  std::int64_t counter = 0;
  std::int64_t frequency = 1000000;
  platform::LocalTime time;
  std::vector<platform::DisplayDevice> devices;
  bool desktopReadable = true;
  platform::DisplayMode desktop{1920, 1080, 32, 60};
  std::vector<platform::DisplayMode> modes;
  int failWindowNumber = 0;         // the n-th createWindow (1-based) fails; 0 = none
  bool failGlContext = false;
  std::vector<platform::WindowRequest> windows;  // made so far, index = handle - 1
  std::vector<platform::Window> destroyed;
  std::deque<platform::Message> queue;
  bool cursorVisible = true;
  bool glContext = false;
  int swapCount = 0;
  int swapInterval = -1;
  platform::DisplayControl control{true, true, true};  // what displayControl reports
  bool hostWindowSystem = false;  // useHostWindowSystem was called
  bool gammaReadable = true;
  bool gammaSettable = true;
  platform::GammaRamp gamma{};
  std::vector<std::string> messageBoxes;
  bool unattended = false;
  bool displayReachable = true;
  std::vector<platform::Window> existingForeignWindows;  // windowExists is true for these
  bool terminationRequested = false;
  bool soundClaimable = true;
  // Gamma per window, for runs covering several outputs (0 = the default ramp).
  std::map<platform::Window, platform::GammaRamp> windowGamma;
  std::vector<std::string> log;     // one entry per call, e.g. "createWindow Saver"
};

// The fake's state; reset() before each test.
State& state();
void reset();

// A display device that is attached at (x, y) with the given size.
platform::DisplayDevice attachedDevice(const std::string& name, int x, int y, int width, int height,
                                       bool primary);

}  // namespace fake
