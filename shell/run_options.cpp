// Parsing of the run options; see run_options.h.
#include "shell/run_options.h"

#include "shell/frame_clock.h"
#include "shell/project_info.h"
#include "shell/settings.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace shell {
namespace {

// Base 0 takes decimal and 0x hex, and reads a leading 0 as octal, so "010" gives 8. "12ab", ""
// and "99" with max 50 all fail and leave value untouched.
bool parseUnsigned(const std::string& text, std::uint64_t max, std::uint64_t& value) {
  // Digits only from the first character: strtoull would skip blanks and
  // wrap a minus sign round (" -1" becoming the largest number).
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  // errno is cleared because strtoull sets it only on overflow.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 0);  // decimal or 0x hex
  if (errno == ERANGE || *end != '\0' || v > max) return false;
  value = v;
  return true;
}

bool parseSeconds(const std::string& text, float& value) {
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The empty check matters because strtod on "" returns 0 with end on the terminator, which every
  // other test would pass.
  if (text.empty() || errno == ERANGE || *end != '\0' || !std::isfinite(v) || v < 0 || v > kLongestFrameSeconds) {
    return false;
  }
  value = static_cast<float>(v);
  return true;
}

// The text is split at the first 'x', so "640x480" gives 640 and 480. Each side must be 1 to
// 16384, so "x480", "640x0" and "640x480x2" fail.
bool parseSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  std::uint64_t w = 0, h = 0;
  if (x == std::string::npos || !parseUnsigned(text.substr(0, x), 16384, w) ||
      !parseUnsigned(text.substr(x + 1), 16384, h) || w == 0 || h == 0) {
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// A word that is meant as a window size: it starts with a digit.
bool looksLikeSize(const std::string& text) {
  // This decides only whether --window takes the next word: "640x480" is taken, "/s" stays for the
  // screen-saver switches, and "5" is taken and then fails parseSize.
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

// "on" or "off" as 1 or 0; -1 for anything else.
int parseSwitch(const std::string& text) { return text == "on" ? 1 : text == "off" ? 0 : -1; }

}  // namespace

// Only sound and music are turned off; every other setting keeps its value.
void applyXScreenSaverDefaults(Settings& s) {
  s.EnableSFX = 0;
  s.EnableMusic = 0;
}

// A field at -1 or false leaves its setting as it is, so -fps can turn the counter on but never
// off. Clock 12 sets TimeFormat 1, 24 sets it to 0, and 0 hides the clock and keeps TimeFormat.
void applyOverrides(const RunOptions& o, Settings& s) {
  if (o.showFps) s.ShowFPS = 1;
  if (o.clock == 0) s.ShowClock = 0;
  if (o.clock == 12 || o.clock == 24) {
    s.ShowClock = 1;
    s.TimeFormat = o.clock == 12 ? 1 : 0;
  }
  if (o.sound >= 0) s.EnableSFX = static_cast<std::uint8_t>(o.sound);
  if (o.music >= 0) s.EnableMusic = static_cast<std::uint8_t>(o.music);
  if (o.volume >= 0) s.Volume = o.volume;
  if (o.vsync >= 0) s.VSync = static_cast<std::uint8_t>(o.vsync);
}

// Known options fill their fields, and every other word, argv[0] first, is copied to rest in
// order. The first malformed option sets error and stops the walk, and the checks after the loop
// only add an error when none is set yet.
RunOptions parseRunOptions(const std::vector<std::string>& argv) {
  RunOptions o;
  if (!argv.empty()) o.rest.push_back(argv[0]);
  for (std::size_t i = 1; i < argv.size(); ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasInlineValue = false;
    // Screen-saver programs take long options with one dash: -window and
    // -window-id are --window and --window-id.
    if (arg.rfind("-window", 0) == 0) arg = "-" + arg;
    // Only double-dash words are split at their first '=': "--data=a=b" gives the folder "a=b",
    // while "-root=1" stays whole and lands in rest.
    if (arg.rfind("--", 0) == 0) {
      const std::size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasInlineValue = true;
      }
    }
    // The value of an option that needs one: inline (--opt=v) or the next word.
    auto takeValue = [&](std::string& out) {
      if (hasInlineValue) {
        out = value;
        return true;
      }
      // With no inline value the next word is taken whatever it is, so "--data --seed" makes
      // "--seed" the folder; ++i keeps the loop from reading that word again.
      if (i + 1 >= argv.size()) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    std::uint64_t n = 0;
    if (arg == "-root" || arg == "--root") {
      o.root = true;
    } else if (arg == "--window-id") {
      // Window 0 is refused, since a windowId of 0 reads as no window in the checks after the
      // loop.
      if (!takeValue(v) || !parseUnsigned(v, UINT32_MAX, n) || n == 0) {
        o.error = "-window-id needs a window number (decimal or 0x hex)";
      }
      o.windowId = n;
    } else if (arg == "-fps" || arg == "--fps") {
      o.showFps = true;
    } else if (arg == "--window") {
      o.window = true;
      // The size inline (--window=640x480) or as the next word (--window 640x480).
      if (!hasInlineValue && i + 1 < argv.size() && looksLikeSize(argv[i + 1])) {
        value = argv[++i];
        hasInlineValue = true;
      }
      // Without a size the default size stays; a bad size sets the error.
      if (hasInlineValue && !parseSize(value, o.windowWidth, o.windowHeight)) {
        o.error = "--window takes WIDTHxHEIGHT, such as 640x480";
      }
    } else if (arg == "--layer") {
      if (!takeValue(v) || (v != "background" && v != "overlay")) o.error = "--layer takes background or overlay";
      // Any other word sets the error and leaves the layer Ordinary, which the check after the
      // loop treats as no --layer given.
      o.layer = v == "background" ? platform::DesktopLayer::Background
                : v == "overlay"  ? platform::DesktopLayer::Overlay
                                  : platform::DesktopLayer::Ordinary;
    } else if (arg == "--output") {
      if (!takeValue(o.outputName) || o.outputName.empty()) o.error = "--output needs the name of an output";
    } else if (arg == "--data") {
      if (!takeValue(o.dataFolder) || o.dataFolder.empty()) o.error = "--data needs a folder";
    } else if (arg == "--seed") {
      if (!takeValue(v) || !parseUnsigned(v, UINT32_MAX, n)) o.error = "--seed needs a number from 0 to 4294967295";
      // 0 is a valid seed, so hasSeed records that a seed was given.
      o.hasSeed = true;
      o.seed = static_cast<std::uint32_t>(n);
    } else if (arg == "--fixed-dt") {
      if (!takeValue(v) || !parseSeconds(v, o.fixedDt)) o.error = "--fixed-dt needs seconds from 0 to 0.25";
      o.hasFixedDt = true;
    } else if (arg == "--frames") {
      // 0 is refused here and for --reel, so frames and reel at 0 keep meaning not given.
      if (!takeValue(v) || !parseUnsigned(v, 1000000000, n) || n == 0) o.error = "--frames needs a positive number";
      o.frames = static_cast<long>(n);
    } else if (arg == "--screenshot") {
      if (!takeValue(o.screenshotPath) || o.screenshotPath.empty()) o.error = "--screenshot needs a file";
    } else if (arg == "--reel") {
      if (!takeValue(v) || !parseUnsigned(v, 1000000000, n) || n == 0) o.error = "--reel needs a positive number";
      o.reel = static_cast<long>(n);
    } else if (arg == "--bench") {
      if (!takeValue(o.benchPath) || o.benchPath.empty()) o.error = "--bench needs a file";
    } else if (arg == "--trace") {
      if (!takeValue(o.tracePath) || o.tracePath.empty()) o.error = "--trace needs a file";
    } else if (arg == "--clock") {
      if (!takeValue(v) || (v != "12" && v != "24" && v != "off")) o.error = "--clock takes 12, 24 or off";
      // off stores 0, which applyOverrides reads as hiding the clock.
      o.clock = v == "12" ? 12 : v == "24" ? 24 : 0;
    } else if (arg == "--sound" || arg == "--music" || arg == "--vsync") {
      // A missing or unknown word gives -1 and sets the error. The conditional expression then
      // picks the field, so "--vsync=off" stores 0 in vsync.
      const int on = takeValue(v) ? parseSwitch(v) : -1;
      if (on < 0) o.error = arg + " takes on or off";
      (arg == "--sound" ? o.sound : arg == "--music" ? o.music : o.vsync) = on;
    } else if (arg == "--volume") {
      if (!takeValue(v) || !parseUnsigned(v, 100, n)) o.error = "--volume takes 0 to 100";
      o.volume = static_cast<int>(n);
    } else if (arg == "--max-fps") {
      if (!takeValue(v) || !parseUnsigned(v, 1000, n)) o.error = "--max-fps takes 0 (no limit) to 1000";
      o.maxFps = static_cast<int>(n);
    } else if (arg == "--help" || arg == "-help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version" || arg == "-version") {
      o.version = true;
    } else if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
      o.error = "unknown option " + arg;
    } else {
      o.rest.push_back(argv[i]);
    }
    if (!o.error.empty()) break;
  }
  // --reel only adds frames to a screenshot run with a frame count, so both are required.
  if (o.error.empty() && o.reel > 0 && (o.screenshotPath.empty() || o.frames == 0))
    o.error = "--reel needs --screenshot and --frames";
  const bool layered = o.layer != platform::DesktopLayer::Ordinary;
  // Each conflict check runs only while no error is set, so "--layer=overlay --output X -root"
  // reports the --layer conflict alone.
  if (o.error.empty() && layered && (o.root || o.windowId != 0 || o.window))
    o.error = "--layer does not go with -root, -window-id or --window";
  if (o.error.empty() && !o.outputName.empty() && (o.root || o.windowId != 0 || o.window))
    o.error = "--output does not go with -root, -window-id or --window";
  return o;
}

// The ranges listed here are the ones parseRunOptions checks, such as 100 for --volume and 1000
// for --max-fps.
std::string usageText() {
  return "usage: veltrano [options] [/s | /c[:N] | /p N]\n"
         "\n"
         "Screen-saver switches (also with - in place of /):\n"
         "  /s              run the saver full screen\n"
         "  /c[:N]          show the configuration dialog (for window N)\n"
         "  /p N            draw the preview into window N\n"
         "  (none)          show the configuration dialog\n"
         "\n"
         "Options:\n"
         "  -root           draw into $XSCREENSAVER_WINDOW, else the root window\n"
         "  -window-id ID   draw into window ID (decimal or 0x hex)\n"
         "  -fps            show the frame rate for this run\n"
         "  --window[=WxH]  run the saver in an ordinary window (default 800x600);\n"
         "                  also -window, and --window WxH\n"
         "  --layer=background  on Wayland: the race as the desktop's moving background,\n"
         "                  under every window, taking no input, until ended (SIGTERM)\n"
         "  --layer=overlay on Wayland: the race above every window and panel, ended by\n"
         "                  input as /s is; both need a compositor with the wlr layer\n"
         "                  shell (sway, Hyprland, labwc, river, KDE Plasma)\n"
         "  --output NAME   /s: the race on that output (default: the primary one);\n"
         "                  --layer: draw on that output alone (default: every one)\n"
         "  --data DIR      the folder holding data.rar, for this run\n"
         "  --seed N        seed the random generator with N (reproducible races)\n"
         "  --fixed-dt S    advance every frame by S seconds (0 to 0.25) instead of the\n"
         "                  measured time, which is itself taken as 0.25 s at most\n"
         "  --frames N      end after N frames\n"
         "  --screenshot F  write the last frame to F as PNG\n"
         "  --reel N        with --screenshot F.png and --frames, also write each of the\n"
         "                  last N frames to F-FRAME.png (frame numbers from 1)\n"
         "  --bench F       write load and frame timings to F as JSON\n"
         "  --trace F       write one JSON object per frame to F (JSON Lines)\n"
         "  --clock=12|24|off  show the clock in 12- or 24-hour form, or not, for this run\n"
         "  --sound=on|off  engine sounds for this run\n"
         "  --music=on|off  music for this run\n"
         "  --volume=N      sound volume 0..100 for this run\n"
         "  --vsync=on|off  wait for the vertical blank for this run\n"
         "  --max-fps=N     draw at most N frames a second (0: no limit); under\n"
         "                  xscreensaver (-root, -window-id) 30 unless given\n"
         "  --version       show the version\n"
         "  --help          show this text\n"
         "\n"
         "Runs that write a file (--screenshot, --bench, --trace) or end by themselves\n"
         "(--frames) show no message boxes; their messages go to stderr only. So do all\n"
         "runs when the environment variable VELTRANO_NO_MESSAGE_BOXES is set (not 0).\n"
         "\n"
         "Settings: $XDG_CONFIG_HOME/Korvessa/Veltrano.conf (~/.config when unset).\n"
         "Under xscreensaver (-root, -window-id) that file is not read: the command\n"
         "line alone decides, and engine sounds and music are off unless turned on.\n";
}

// For example, "--volume takes 0 to 100" becomes "veltrano: --volume takes 0 to 100" plus a line
// pointing to --help.
std::string optionErrorText(const std::string& error) {
  return "veltrano: " + error + "\nTry 'veltrano --help' for more information.\n";
}

// The result is the product name, a space, the configured version and a newline.
std::string versionText() {
  return std::string(kProductName) + " " + kProductVersion + "\n";
}

// Only words holding a space are quoted: {"veltrano", "/p", "my win"} gives veltrano /p "my win",
// and an empty list gives an empty string.
std::string joinCommandLine(const std::vector<std::string>& rest) {
  std::string line;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (i > 0) line += ' ';
    const bool quote = rest[i].find(' ') != std::string::npos;
    line += quote ? "\"" + rest[i] + "\"" : rest[i];
  }
  return line;
}

}  // namespace shell
