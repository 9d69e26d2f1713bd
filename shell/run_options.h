// The run options the program takes out of its command line (on Linux and in
// veltrano.scr alike) before the screen-saver switches are parsed: embedding
// for xscreensaver, a windowed run, the switches for reproducible, measured
// and recorded runs, and the settings overridden for one run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace shell {

struct RunOptions {
  bool root = false;               // -root: draw into $XSCREENSAVER_WINDOW or the root window
  std::uint64_t windowId = 0;      // -window-id ID: draw into window ID
  bool showFps = false;            // -fps
  bool window = false;             // --window[=WxH]
  platform::DesktopLayer layer = platform::DesktopLayer::Ordinary;  // --layer=background|overlay
  std::string outputName;          // --output NAME: the output the race (or a layer run) is drawn on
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
  int maxFps = -1;                 // --max-fps=N: at most N frames a second, 0 = no limit;
                                   // -1 = the run's default (kHostedMaxFps under xscreensaver, else none)
  bool version = false;            // --version

  // What remains for the screen-saver switches, program path first.
  std::vector<std::string> rest;
  // Set when an option is malformed; the program then prints it and ends.
  std::string error;

  // Any of -root, -window-id, --window or --layer selects the saver run.
  bool selectsSaver() const { return root || windowId != 0 || window || layer != platform::DesktopLayer::Ordinary; }
  // Started by xscreensaver (or its settings' preview) into its window: the
  // command line, which the daemon builds from the hack's settings form, is
  // then the only source of settings.
  bool hostedByXScreenSaver() const { return root || windowId != 0; }
  // A run that records a file or ends by itself: nobody may be watching.
  bool unattended() const {
    return frames > 0 || !screenshotPath.empty() || !benchPath.empty() || !tracePath.empty();
  }
};

// The frame-rate limit of a run under xscreensaver without --max-fps, as
// its stock GL hacks: a screen saver should not take every core.
constexpr int kHostedMaxFps = 30;

struct Settings;

// What a run under xscreensaver starts from instead of the settings file:
// the Restore Defaults values, with engine sounds and music off, as the
// daemon's stock hacks are silent. The settings form's defaults equal these.
void applyXScreenSaverDefaults(Settings& settings);

// Applies the run's overrides (-fps, --clock, --sound, ...) to the settings
// in memory.
void applyOverrides(const RunOptions& options, Settings& settings);

// Takes our options out of argv (argv[0] is the program path).
RunOptions parseRunOptions(const std::vector<std::string>& argv);

// The usage text for --help.
std::string usageText();

// What a malformed option prints: the problem and where to find the usage,
// two lines, no usage text.
std::string optionErrorText(const std::string& error);

// The text for --version.
std::string versionText();

// Rebuilds a command line from the program path and the remaining arguments
// (quoting those that hold a space), as the screen-saver parser expects.
std::string joinCommandLine(const std::vector<std::string>& rest);

}  // namespace shell
