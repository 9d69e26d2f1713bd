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

#include "platform/mode_choice.h"
#include "shell/entry.h"

// After our headers: X11 defines macros such as None.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
  jobs.saver = [&](shell::SaverApp&, const shell::RunOptions&) {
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
  // The grab is taken when the window gains the input focus, which the
  // server reports in its own time: wait for the focus (a loaded machine may
  // take a while), then a few more rounds of messages. No probing meanwhile:
  // a probe holding the keyboard at that moment would make the saver's own
  // grab fail.
  platform::Message m;
  auto focused = [&] {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus != nullptr && SDL_GetWindowID(focus) == window;
  };
  int afterFocus = 0;
  for (int round = 0; round < 500 && afterFocus < 10; ++round) {
    while (platform::pollMessage(m)) {
    }
    if (focused()) ++afterFocus;
    usleep(10000);
  }
  ASSERT_TRUE(focused()) << "the saver's window never gained the input focus";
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
    EXPECT_EQ(platform::chooseFullScreenMode(offered, desktop, c.wanted), c.chosen)
        << c.wanted.width << "x" << c.wanted.height << "x" << c.wanted.bitsPerPixel;
  }
  std::vector<DisplayMode> withSixteen = offered;
  withSixteen.push_back({1920, 1080, 16, 60});
  EXPECT_EQ(platform::chooseFullScreenMode(withSixteen, desktop, {1920, 1080, 16, 0}), 5)
      << "the desktop's size in another offered depth is a switch";
}

}  // namespace

#include <sys/wait.h>

namespace {

// xscreensaver starts one process per monitor: only the first to claim the
// display's sound plays.
TEST(SdlPlatform, OneProcessPerDisplayClaimsTheSound) {
  // A lock folder of this test's own: saver runs of other tests on the same
  // display would otherwise hold the claim.
  std::string folder = (std::filesystem::temp_directory_path() / "veltrano-claim-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  ASSERT_EQ(setenv("XDG_RUNTIME_DIR", folder.c_str(), 1), 0);
  // Another instance claims first and holds the claim until told to end.
  int claimed[2], release[2];
  ASSERT_EQ(pipe(claimed), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t first = fork();
  if (first == 0) {
    const char answer = platform::claimDisplaySound() ? 'y' : 'n';
    if (write(claimed[1], &answer, 1) != 1) _exit(2);
    char done = 0;
    if (read(release[0], &done, 1) < 0) _exit(2);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(claimed[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y') << "the first instance plays";
  EXPECT_FALSE(platform::claimDisplaySound()) << "a second instance on the display runs silent";
  const char done = 'x';
  ASSERT_EQ(write(release[1], &done, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  EXPECT_TRUE(platform::claimDisplaySound()) << "once the first has ended, the claim is free";
  EXPECT_TRUE(platform::claimDisplaySound()) << "and the holder keeps it";
  std::filesystem::remove_all(folder);
}

}  // namespace

#include "shell/run_record.h"

namespace {

// A screenshot that cannot be written says why in our message; libpng
// prints nothing itself.
TEST(SdlPlatform, APictureThatCannotBeWrittenSaysWhyInOurMessage) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  std::FILE* readOnly = std::fopen("/dev/null", "rb");
  ASSERT_NE(readOnly, nullptr);
  std::string problem;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(shell::writeScreenshot(readOnly, 64, 48, problem));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::fclose(readOnly);
  EXPECT_FALSE(problem.empty());
  EXPECT_EQ(problem.find("libpng"), std::string::npos) << problem;
}

}  // namespace

namespace {

// Cover windows show black again whenever they are uncovered: another
// client's window painted magenta over one, then gone, leaves no trace, and
// neither does the background the server paints there itself.
TEST(SdlPlatform, ACoverWindowIsBlackAgainWhenUncovered) {
  platform::WindowRequest request;
  request.kind = platform::WindowKind::BlackCover;
  request.title = "cover";
  request.rect = {0, 0, 120, 90};
  const platform::Window cover = platform::createWindow(request);
  ASSERT_NE(cover, 0u);
  platform::showWindow(cover, false);
  platform::Message m;
  auto dispatch = [&] {
    for (int i = 0; i < 10; ++i) {
      while (platform::pollMessage(m)) {
      }
      usleep(10000);
    }
  };
  dispatch();
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  // The cover's X window, as SDL knows it: looked up by its title, it was
  // not found when other tests had run before it in the same process.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* coverWindow = SDL_GetWindowFromID(static_cast<Uint32>(cover));
  ASSERT_TRUE(coverWindow && SDL_GetWindowWMInfo(coverWindow, &info) && info.subsystem == SDL_SYSWM_X11);
  const ::Window coverId = info.info.x11.window;
  ASSERT_NE(coverId, 0u);
  auto pixel = [&] {
    XImage* image = XGetImage(display, coverId, 60, 45, 1, 1, AllPlanes, ZPixmap);
    const unsigned long value = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0x123456;
    if (image) XDestroyImage(image);
    return value;
  };
  EXPECT_EQ(pixel(), 0u) << "black when shown";
  // The server fills what is uncovered with the window's background: green
  // here, so only the cover's own repaint makes it black again.
  XSetWindowBackground(display, coverId, 0x00FF00);
  XSync(display, False);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xFF00FF;
  const ::Window over = XCreateWindow(display, DefaultRootWindow(display), 20, 20, 60, 40, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, over);
  XSync(display, False);
  usleep(50000);
  XDestroyWindow(display, over);
  XSync(display, False);
  dispatch();
  EXPECT_EQ(pixel(), 0u) << "black again once uncovered";
  XCloseDisplay(display);
  platform::destroyWindow(cover);
}

}  // namespace

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>

#include <vector>

namespace {

// Once the GL context exists, memory freed at the top of the heap stays with
// the process, so the driver's per-frame buffers are not faulted in anew in
// every frame. More than glibc's own largest trim threshold (64 MiB) is
// freed, so the default would hand it back.
TEST(SdlPlatform, TheHeapKeepsWhatItHasGrownToOnceGlRuns) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  std::vector<void*> blocks;
  for (int i = 0; i < 1536; ++i) blocks.push_back(std::malloc(64 << 10));  // 96 MiB, below the mmap threshold
  const std::size_t grown = mallinfo2().arena;
  for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) std::free(*block);
  EXPECT_GE(mallinfo2().arena, grown);
}

}  // namespace
#endif
