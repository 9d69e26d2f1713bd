// The application object: the run mode chosen from the command line, the
// parent window, and the display devices found at start.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "shell/command_line.h"

namespace shell {

// One display device; zero-filled before it is written.
struct MonitorRecord {
  char adapterName[128];
  char monitorName[128];
  std::uintptr_t monitor;  // 0 when the device is not attached or no monitor covers it
  platform::Rect rect;     // area on the virtual desktop
  platform::Window window; // the saver's window on this device; 0 until made
  bool primary;            // the desktop's primary output: the race is shown here
};

constexpr std::uint32_t kMaxMonitors = 9;

class SaverApp {
 public:
  SaverApp();
  virtual ~SaverApp();
  SaverApp(const SaverApp&) = delete;
  SaverApp& operator=(const SaverApp&) = delete;

  RunMode runMode = RunMode::Configure;
  std::uint32_t parentWindow = 0;
  int showCommand = 1;  // show the windows normally
  MonitorRecord monitors[kMaxMonitors];
  std::uint32_t monitorCount = 0;
};

// Fills monitors and monitorCount from the platform's display devices:
// mirroring devices take no slot, an unattached device keeps a slot with no
// monitor, nine records at most.
void enumerateMonitors(SaverApp& app);

// The usable monitor whose adapter has the name (an output's name on
// Wayland: "HEADLESS-1", "DP-1"); monitorCount when there is none.
std::uint32_t monitorNamed(const SaverApp& app, const std::string& name);

// The usable monitors' adapter names, comma-separated, for a message.
std::string monitorNames(const SaverApp& app);

}  // namespace shell
