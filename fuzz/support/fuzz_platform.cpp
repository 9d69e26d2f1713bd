// A minimal platform for the fuzz targets; see fuzz_platform.h.
#include "fuzz/support/fuzz_platform.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace fuzzsupport {

// The folder is chosen once per process by the static initialiser, and every call returns that
// same string.
const std::string& configFolder() {
  // Under TMPDIR when set: a campaign on tmpfs is not held up by the
  // settings store's fsync on every run.
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    const std::string base = tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
    std::string pattern = base + "/veltrano_fuzz_XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, which is why pattern is a mutable string;
    // when it fails, the base folder itself is used.
    const char* made = ::mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : base;
  }();
  return folder;
}

}  // namespace fuzzsupport

namespace platform {

std::string executablePath() { return ""; }
bool changeDirectory(const std::string& folder) { return ::chdir(folder.c_str()) == 0; }

// Every configuration path built from this lands under the temporary folder.
std::string userConfigFolder() { return fuzzsupport::configFolder(); }
void catchTerminationRequests() {}
bool terminationRequested() { return false; }
void setUnattended(bool) {}
void useHostWindowSystem() {}
void useDesktopLayers() {}
DisplayControl displayControl() { return {}; }
bool unattended() { return false; }
// Fills in a reason as well as returning false, so a caller has text to report.
bool displayReachable(std::string& problem) {
  problem = "no display";
  return false;
}
bool windowExists(Window) { return false; }

// Steady-clock nanoseconds paired with a frequency of 1e9: a difference of 500000000 ticks divided
// by the frequency gives 0.5 seconds.
std::int64_t performanceCounter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
std::int64_t performanceFrequency() { return 1000000000; }
std::uint64_t peakResidentBytes() { return 0; }
LocalTime localTime() { return {}; }

// Prints as "caption: text" on stderr instead of opening a window.
void showMessageBox(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

std::vector<DisplayDevice> displayDevices() { return {}; }
bool desktopMode(DisplayMode&) { return false; }
std::vector<DisplayMode> displayModes() { return {}; }
std::uintptr_t desktopRootWindow() { return 0; }

// Window 0 is returned for every request, and createGlContext below fails, so nothing is ever
// drawn.
Window createWindow(const WindowRequest&) { return 0; }
void showWindow(Window, bool) {}
void destroyWindow(Window) {}
void drawableSize(Window, int& width, int& height) { width = height = 0; }

bool pollMessage(Message&) { return false; }
void postQuit() {}
void showCursor(bool) {}
void warpCursor(Window, int, int) {}

bool createGlContext(Window) { return false; }
void deleteGlContext() {}
void swapBuffers() {}
bool setSwapInterval(int) { return false; }
void* glProcAddress(const char*) { return nullptr; }
std::string windowSystemExtensions() { return ""; }

// Both calls refuse, so GammaKeeper::remember finds no ramp and restore takes its linear-ramp
// branch, which is refused as well.
bool getGammaRamp(Window, GammaRamp&) { return false; }
bool setGammaRamp(Window, const GammaRamp&) { return false; }

bool claimDisplaySound() { return false; }

bool openWebAddress(const std::string&) { return false; }

}  // namespace platform
