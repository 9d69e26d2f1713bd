// The SDL back end under Xvfb: displays, a GL window, messages, gamma.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/gl_test_context.h"

namespace {

TEST(SdlPlatform, ListsTheDisplayAndItsModes) {
  const std::vector<platform::DisplayDevice> devices = platform::displayDevices();
  ASSERT_FALSE(devices.empty());
  EXPECT_TRUE(devices[0].attachedToDesktop);
  EXPECT_TRUE(devices[0].primary);
  EXPECT_NE(devices[0].monitor, 0u);
  platform::DisplayMode desktop;
  ASSERT_TRUE(platform::desktopMode(desktop));
  EXPECT_EQ(desktop.width, devices[0].currentMode.width);
  EXPECT_GE(desktop.bitsPerPixel, 16);
  EXPECT_FALSE(platform::displayModes().empty());
}

TEST(SdlPlatform, GlWindowClearsAndReadsBack) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  int w = 0, h = 0;
  platform::drawableSize(testsupport::glTestWindow(), w, h);
  EXPECT_EQ(w, testsupport::kGlTestSize);
  EXPECT_EQ(h, testsupport::kGlTestSize);
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const std::vector<std::uint8_t> pixel = testsupport::readPixels(10, 10, 1, 1);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
  EXPECT_NE(platform::glProcAddress("glActiveTextureARB"), nullptr);
  EXPECT_NE(platform::windowSystemExtensions().find("GLX_"), std::string::npos);
}

TEST(SdlPlatform, PostedQuitArrivesAfterQueuedMessages) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  platform::Message m;
  while (platform::pollMessage(m)) {
  }
  platform::postQuit();
  bool sawQuit = false;
  while (platform::pollMessage(m)) sawQuit = sawQuit || m.type == platform::MessageType::Quit;
  EXPECT_TRUE(sawQuit);
}

}  // namespace

// ------------------------------------------------------------------------
// The saver on a desktop: the system's screen saver, input grabs, host
// windows, the choice of full-screen mode.

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sdl/mode_choice.h"
#include "shell/entry.h"

// After our headers: X11 defines macros such as None.
#include <X11/Xlib.h>

namespace {

// SDL stops the system's screen saver by default once its video starts; we
// are one of that screen saver's hacks, and every mode starts SDL's video
// (the monitor list needs it).
TEST(SdlPlatform, TheSystemScreenSaverStaysEnabledInEveryMode) {
  const std::string config = std::filesystem::temp_directory_path() / ("veltrano-ss-" + std::to_string(getpid()));
  std::filesystem::create_directories(config);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const std::string data = config;
  struct Seen {
    std::string mode;
    bool enabled = false;
  };
  std::vector<Seen> seen;
  shell::Jobs jobs;
  jobs.configure = [&](shell::SaverApp&) {
    seen.push_back({"configure", SDL_IsScreenSaverEnabled() == SDL_TRUE});
    return 0;
  };
  jobs.preview = [&](shell::SaverApp&) {
    seen.push_back({"preview", SDL_IsScreenSaverEnabled() == SDL_TRUE});
    return 0;
  };
  jobs.saver = [&](shell::SaverApp&, const shell::LinuxOptions&) {
    platform::WindowRequest request;
    request.title = "saver";
    request.rect = {0, 0, 64, 48};
    request.resizable = true;
    const platform::Window window = platform::createWindow(request);
    platform::showWindow(window, true);
    seen.push_back({"saver", window != 0 && SDL_IsScreenSaverEnabled() == SDL_TRUE});
    platform::destroyWindow(window);
    return 0;
  };
  for (const char* mode : {"/c", "/p", "/s"}) {
    EXPECT_EQ(shell::runEntry({"veltrano", "--data", data, mode}, jobs), 0) << mode;
  }
  ASSERT_EQ(seen.size(), 3u);
  for (const Seen& s : seen) EXPECT_TRUE(s.enabled) << s.mode;
  std::filesystem::remove_all(config);
}

// A saver window that asks for it holds the keyboard and the pointer while
// it is shown, whatever the window manager's focus rules: another client
// cannot grab them.
TEST(SdlPlatform, TheSaverWindowGrabsKeyboardAndPointer) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const ::Window root = DefaultRootWindow(other);
  auto keyboardFree = [&] {
    const int result = XGrabKeyboard(other, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (result == GrabSuccess) XUngrabKeyboard(other, CurrentTime);
    XSync(other, False);
    return result == GrabSuccess;
  };
  auto pointerFree = [&] {
    const int result = XGrabPointer(other, root, False, 0, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
    if (result == GrabSuccess) XUngrabPointer(other, CurrentTime);
    XSync(other, False);
    return result == GrabSuccess;
  };
  ASSERT_TRUE(keyboardFree());

  platform::WindowRequest request;
  request.title = "grab";
  request.rect = {0, 0, 200, 150};
  request.grabInput = true;
  const platform::Window window = platform::createWindow(request);
  ASSERT_NE(window, 0u);
  platform::showWindow(window, true);
  platform::Message m;
  while (platform::pollMessage(m)) {
  }
  EXPECT_FALSE(keyboardFree()) << "the keyboard is the saver's";
  EXPECT_FALSE(pointerFree()) << "the pointer is the saver's";
  platform::destroyWindow(window);
  while (platform::pollMessage(m)) {
  }
  EXPECT_TRUE(keyboardFree()) << "and given back with the window";
  XCloseDisplay(other);
}

TEST(SdlPlatform, ForeignWindowsAreCheckedBeforeUse) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const ::Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 40, 30, 0, 0, 0);
  XSync(display, False);
  EXPECT_TRUE(platform::windowExists(host));
  EXPECT_TRUE(platform::windowExists(DefaultRootWindow(display)));
  XDestroyWindow(display, host);
  XSync(display, False);
  EXPECT_FALSE(platform::windowExists(host)) << "destroyed";
  EXPECT_FALSE(platform::windowExists(0x1fffffff)) << "never made";
  platform::WindowRequest request;
  request.embedInto = host;
  EXPECT_EQ(platform::createWindow(request), 0u) << "no window on a host that is gone, and no X error";
  XCloseDisplay(display);
}

TEST(SdlPlatform, FullScreenModeTakesTheSizeAndTheDepthWhereOffered) {
  using platform::DisplayMode;
  const std::vector<DisplayMode> offered = {
      {1920, 1080, 32, 60}, {1024, 768, 32, 75}, {1024, 768, 32, 60}, {1024, 768, 16, 60}, {800, 600, 32, 60}};
  const DisplayMode desktop{1920, 1080, 32, 60};
  const struct {
    DisplayMode wanted;
    int chosen;
  } cases[] = {
      {{1024, 768, 16, 0}, 3},   // the depth asked for
      {{1024, 768, 32, 0}, 1},   // the highest refresh rate of that size and depth
      {{1024, 768, 24, 0}, 1},   // a depth not offered: the size still counts
      {{1920, 1080, 32, 0}, -1}, // the desktop's own mode: no switch
      {{1920, 1080, 16, 0}, -1}, // the desktop's size, depth not offered: no switch
      {{640, 480, 32, 0}, -1},   // a size not offered: the desktop's mode
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::sdl::chooseFullScreenMode(offered, desktop, c.wanted), c.chosen)
        << c.wanted.width << "x" << c.wanted.height << "x" << c.wanted.bitsPerPixel;
  }
  std::vector<DisplayMode> withSixteen = offered;
  withSixteen.push_back({1920, 1080, 16, 60});
  EXPECT_EQ(platform::sdl::chooseFullScreenMode(withSixteen, desktop, {1920, 1080, 16, 0}), 5)
      << "the desktop's size in another offered depth is a switch";
}

}  // namespace
