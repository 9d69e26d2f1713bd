// The options the Linux front end takes out of the command line before the
// screen-saver switches are parsed: embedding for xscreensaver, a windowed
// run, and the switches for reproducible, measured and recorded runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

struct LinuxOptions {
  bool root = false;               // -root: draw into $XSCREENSAVER_WINDOW or the root window
  std::uint64_t windowId = 0;      // -window-id ID: draw into window ID
  bool showFps = false;            // -fps
  bool window = false;             // --window[=WxH]
  int windowWidth = 800;
  int windowHeight = 600;
  std::string dataFolder;          // --data DIR
  bool hasSeed = false;            // --seed N
  std::uint32_t seed = 0;
  bool hasFixedDt = false;         // --fixed-dt S
  float fixedDt = 0;
  long frames = 0;                 // --frames N; 0 = until input ends the run
  std::string screenshotPath;      // --screenshot FILE
  long reel = 0;                   // --reel N: the last N frames, each to its own PNG
  std::string benchPath;           // --bench FILE
  std::string tracePath;           // --trace FILE
  bool help = false;               // --help
  // Settings overridden for this run only (never written to the settings file).
  int clock = -1;                  // --clock=12|24|off: 12, 24 or 0; -1 = as set
  int sound = -1;                  // --sound=on|off: 1 or 0
  int music = -1;                  // --music=on|off
  int volume = -1;                 // --volume=N, 0..100
  int vsync = -1;                  // --vsync=on|off

  // What remains for the screen-saver switches, program path first.
  std::vector<std::string> rest;
  // Set when an option is malformed; the program then prints it and ends.
  std::string error;

  // Any of -root, -window-id or --window selects the saver run.
  bool selectsSaver() const { return root || windowId != 0 || window; }
  // A run that records a file or ends by itself: nobody may be watching.
  bool unattended() const {
    return frames > 0 || !screenshotPath.empty() || !benchPath.empty() || !tracePath.empty();
  }
};

struct Settings;

// Applies the run's overrides (-fps, --clock, --sound, ...) to the settings
// in memory.
void applyOverrides(const LinuxOptions& options, Settings& settings);

// Takes our options out of argv (argv[0] is the program path).
LinuxOptions parseLinuxOptions(const std::vector<std::string>& argv);

// The usage text for --help.
std::string usageText();

// Rebuilds a command line from the program path and the remaining arguments
// (quoting those that hold a space), as the screen-saver parser expects.
std::string joinCommandLine(const std::vector<std::string>& rest);

}  // namespace shell
