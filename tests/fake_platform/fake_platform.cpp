// The fake platform's implementation of the platform contract.
#include "fake_platform.h"

#include <algorithm>

namespace fake {

// A function-local static holds the one fake state that every platform function and test shares;
// it is made on first use.
State& state() {
  static State s;
  return s;
}

// Assigning a fresh State drops logs, windows, queued messages, per-window gamma and scripted
// failures, so nothing carries over from an earlier test.
void reset() { state() = State(); }

// The device is attached to the desktop at (x, y) with the given size as its current mode. Its
// monitor value depends on how many devices state holds when the call is made.
platform::DisplayDevice attachedDevice(const std::string& name, int x, int y, int width, int height,
                                       bool primary) {
  platform::DisplayDevice d;
  d.adapterName = name;
  d.monitorName = name + " monitor";
  d.attachedToDesktop = true;
  d.primary = primary;
  d.currentMode = {width, height, 32, 60};
  d.desktopX = x;
  d.desktopY = y;
  d.monitor = 0x1000 + state().devices.size();
  return d;
}

}  // namespace fake

namespace platform {
using fake::state;

std::string executablePath() { return state().executablePath; }

// The attempt is logged before the check, so refused changes still show in the log. Only folders
// listed in existingFolders succeed, and currentDirectory stays as it was on failure.
bool changeDirectory(const std::string& folder) {
  state().log.push_back("changeDirectory " + folder);
  const auto& known = state().existingFolders;
  if (std::find(known.begin(), known.end(), folder) == known.end()) return false;
  state().currentDirectory = folder;
  return true;
}

std::string userConfigFolder() { return state().configFolder; }
void catchTerminationRequests() {}
bool terminationRequested() { return state().terminationRequested; }
void setUnattended(bool unattended) { state().unattended = unattended; }
bool unattended() { return state().unattended; }

void useHostWindowSystem() {
  state().log.push_back("useHostWindowSystem");
  state().hostWindowSystem = true;
}
void useDesktopLayers() { state().log.push_back("useDesktopLayers"); }
DisplayControl displayControl() { return state().control; }

// The problem text is written only when the display is unreachable; on success the caller's string
// is left as it was.
bool displayReachable(std::string& problem) {
  if (!state().displayReachable) problem = "no display: DISPLAY is not set";
  return state().displayReachable;
}

bool windowExists(Window foreign) {
  const auto& known = state().existingForeignWindows;
  return std::find(known.begin(), known.end(), foreign) != known.end();
}
std::int64_t performanceCounter() { return state().counter; }
std::int64_t performanceFrequency() { return state().frequency; }
std::uint64_t peakResidentBytes() { return 0; }
LocalTime localTime() { return state().time; }

// The box is stored as "caption: text", which is the form the run tests compare against, while the
// log records only the caption.
void showMessageBox(const std::string& text, const std::string& caption) {
  state().messageBoxes.push_back(caption + ": " + text);
  state().log.push_back("showMessageBox " + caption);
}

std::vector<DisplayDevice> displayDevices() { return state().devices; }

bool desktopMode(DisplayMode& mode) {
  if (!state().desktopReadable) return false;
  mode = state().desktop;
  return true;
}

std::vector<DisplayMode> displayModes() { return state().modes; }

// Handles are 1-based positions in windows, so the first request gets 1 and the second gets 2. A
// request scripted to fail is still recorded and logged: with failWindowNumber = 2, the second
// call returns 0 while windows holds two entries. Any kind other than Saver or BlackCover is
// logged as Mirror.
Window createWindow(const WindowRequest& request) {
  state().windows.push_back(request);
  const int number = static_cast<int>(state().windows.size());
  state().log.push_back(std::string("createWindow ") +
                        (request.kind == WindowKind::Saver        ? "Saver"
                         : request.kind == WindowKind::BlackCover ? "BlackCover"
                                                                  : "Mirror"));
  if (number == state().failWindowNumber) return 0;
  return static_cast<Window>(number);
}

void showWindow(Window window, bool focus) {
  state().log.push_back("showWindow " + std::to_string(window) + (focus ? " focus" : ""));
}

// Tests compare the size of destroyed with the number of windows made to check that each one went
// away.
void destroyWindow(Window window) {
  state().destroyed.push_back(window);
  state().log.push_back("destroyWindow " + std::to_string(window));
}

// Handle n reads windows[n - 1], so handle 0 or an unknown handle makes at() throw
// std::out_of_range.
void drawableSize(Window window, int& width, int& height) {
  const WindowRequest& r = state().windows.at(window - 1);
  width = r.rect.width();
  height = r.rect.height();
}

// Messages come out in the order they were queued, and message is left untouched when the queue is
// empty.
bool pollMessage(Message& message) {
  if (state().queue.empty()) return false;
  message = state().queue.front();
  state().queue.pop_front();
  return true;
}

// Quit goes to the back, so messages queued earlier are polled first. Input tests find it here.
void postQuit() {
  Message quit;
  quit.type = MessageType::Quit;
  state().queue.push_back(quit);
}

void showCursor(bool visible) {
  state().cursorVisible = visible;
  state().log.push_back(std::string("showCursor ") + (visible ? "1" : "0"));
}

void warpCursor(Window window, int x, int y) {
  state().log.push_back("warpCursor " + std::to_string(window) + " " + std::to_string(x) + " " +
                        std::to_string(y));
}

// The result follows failGlContext, and the call is logged either way.
bool createGlContext(Window) {
  state().log.push_back("createGlContext");
  state().glContext = !state().failGlContext;
  return state().glContext;
}

void deleteGlContext() {
  state().log.push_back("deleteGlContext");
  state().glContext = false;
}

void swapBuffers() { ++state().swapCount; }

// The value is always accepted and kept in swapInterval for tests to read.
bool setSwapInterval(int interval) {
  state().swapInterval = interval;
  return true;
}

void* glProcAddress(const char*) { return nullptr; }
std::string windowSystemExtensions() { return ""; }

// Window 1 (the first made) shows the output of `gamma`; every other window
// has an output of its own, with the default ramp until set.
bool getGammaRamp(Window window, GammaRamp& ramp) {
  // The read is logged before the readability check, so tests can see that a read was tried even
  // when it is refused.
  state().log.push_back("getGammaRamp");
  if (!state().gammaReadable) return false;
  if (window == 1) {
    ramp = state().gamma;
  } else {
    // std::map::operator[] inserts a default ramp for a window seen for the first time.
    ramp = state().windowGamma[window];
  }
  return true;
}

bool setGammaRamp(Window window, const GammaRamp& ramp) {
  state().log.push_back("setGammaRamp");
  // A refused set is still logged, so counting "setGammaRamp" entries counts attempts, not
  // successful changes.
  if (!state().gammaSettable) return false;
  if (window == 1) {
    state().gamma = ramp;
  } else {
    state().windowGamma[window] = ramp;
  }
  return true;
}

bool claimDisplaySound() {
  state().log.push_back("claimDisplaySound");
  return state().soundClaimable;
}

// Nothing is opened; the address is only logged, and the call always returns true.
bool openWebAddress(const std::string& address) {
  state().log.push_back("openWebAddress " + address);
  return true;
}

}  // namespace platform

namespace platform {
// A fixed root window value that no other fake call uses.
std::uintptr_t desktopRootWindow() { return 0x100; }
}  // namespace platform

// No sound output here: the saver runs silent, as on a machine without one.
#include "audio/audio_backend.h"

namespace audio {
std::unique_ptr<AudioBackend> createSystemAudioBackend() { return nullptr; }
}  // namespace audio
