// The preview under Xvfb: it draws into a window this test makes, is checked
// by that window's pixels, and ends when the window is destroyed; a parent
// that is no window gets the error box.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "harness/build_paths.h"
#include "shell/preview.h"
#include "shell/resource_picture.h"
#include "shell/settings.h"

// After our headers: X11 defines macros such as None.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "linux/shell/x11_top_levels.h"

namespace shell {
namespace {

using namespace std::chrono_literals;

constexpr unsigned long kHostColour = 0xFF00FF;  // magenta: must not show through

// Runs runPreview(parent) on a thread of its own. Detached, so that a preview
// that never ends fails the test instead of hanging it.
std::future<int> startPreview(Window parent) {
  std::promise<int> result;
  std::future<int> future = result.get_future();
  std::thread([parent](std::promise<int> r) { r.set_value(runPreview(static_cast<std::uint32_t>(parent))); },
              std::move(result))
      .detach();
  return future;
}

// Polls `done` every few milliseconds for up to `limit` (a message box is a
// process of its own, slow to start on a busy machine).
template <typename Predicate>
bool waitFor(Predicate done, std::chrono::seconds limit = 5s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return done();
}

int channel(unsigned long pixel, unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return static_cast<int>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
}

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("VELTRANO_NO_MESSAGE_BOXES");  // these tests dismiss the box as a user would
    // Windows of other clients may go while the test looks at them.
    previousHandler_ = XSetErrorHandler(x11test::ignoreXError);
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "needs a display (run under Xvfb)";
    std::snprintf(settings().Path, sizeof settings().Path, "%s/share/veltrano", testsupport::binaryDir().c_str());
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    XSetErrorHandler(previousHandler_);
  }

  // A mapped top-level window painted magenta, as a host's preview area.
  Window makeHost(int width, int height) {
    const int screen = DefaultScreen(display_);
    const Window host = XCreateSimpleWindow(display_, RootWindow(display_, screen), 10, 10,
                                            static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0,
                                            kHostColour);
    XMapWindow(display_, host);
    XSync(display_, False);
    return host;
  }

  bool hasMappedChild(Window host) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool mapped = false;
    if (XQueryTree(display_, host, &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable) mapped = true;
      }
      if (children) XFree(children);
    }
    return mapped;
  }

  // The top-level windows whose title is `name`.
  std::vector<Window> findTopLevels(const char* name) { return x11test::topLevelsNamed(display_, name); }

  void askToClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

  Display* display_ = nullptr;
  XErrorHandler previousHandler_ = nullptr;
};

TEST_F(Preview, DrawsThePictureUnscaledOnBlackUntilTheHostWindowGoes) {
  RgbPicture picture;
  ASSERT_TRUE(loadResourcePicture(kPreviewPictureFile, picture));
  ASSERT_EQ(picture.width, 155);
  ASSERT_EQ(picture.height, 115);

  struct Area {
    int width, height;
  };
  // Larger than the picture (black around it), and 3 pixels too small each way.
  for (const Area area : {Area{220, 160}, Area{152, 112}}) {
    const Window host = makeHost(area.width, area.height);
    std::future<int> preview = startPreview(host);
    ASSERT_TRUE(waitFor([&] { return hasMappedChild(host); })) << "no child window appeared";

    const auto expected = [&](int x, int y) -> unsigned long {
      if (x >= picture.width || y >= picture.height) return 0;
      const std::uint8_t* p = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      return (unsigned long)p[0] << 16 | (unsigned long)p[1] << 8 | p[2];
    };
    int wrong = 0;
    // Waits for the first paint, then compares every pixel of the host.
    waitFor([&] {
      XImage* shot = XGetImage(display_, host, 0, 0, static_cast<unsigned>(area.width),
                               static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
      if (!shot) return false;
      wrong = 0;
      for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
          const unsigned long pixel = XGetPixel(shot, x, y);
          const unsigned long rgb = (unsigned long)channel(pixel, shot->red_mask) << 16 |
                                    (unsigned long)channel(pixel, shot->green_mask) << 8 |
                                    channel(pixel, shot->blue_mask);
          if (rgb != expected(x, y)) ++wrong;
        }
      XDestroyImage(shot);
      return wrong == 0;
    });
    EXPECT_EQ(wrong, 0) << area.width << " x " << area.height << ": pixels differing from the picture on black";

    XDestroyWindow(display_, host);
    XSync(display_, False);
    ASSERT_EQ(preview.wait_for(5s), std::future_status::ready) << "the preview did not end with its host";
    EXPECT_EQ(preview.get(), 1);
  }
}

TEST_F(Preview, ReportsAParentThatIsNoWindow) {
  const Window gone = makeHost(50, 50);
  XDestroyWindow(display_, gone);
  XSync(display_, False);
  for (const Window parent : {Window(0), gone}) {
    testing::internal::CaptureStderr();
    std::future<int> preview = startPreview(parent);
    // The message box is a window of its own with the caption as its title;
    // the test dismisses it as a user would, asking again until it is gone
    // (the box may not listen yet, and the last case's box may linger).
    bool seen = false, ended = false;
    waitFor([&] {
      for (const Window box : findTopLevels(kPreviewFailureCaption)) {
        seen = true;
        askToClose(box);
      }
      ended = preview.wait_for(0s) == std::future_status::ready;
      return ended;
    }, 30s);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(seen) << "no \"ERROR\" box for parent " << parent;
    if (!ended) {
      // End the box's connection so that no process is left waiting.
      for (const Window box : findTopLevels(kPreviewFailureCaption)) XKillClient(display_, box);
      XSync(display_, False);
      FAIL() << "the message box did not close";
    }
    EXPECT_EQ(preview.get(), 0);
    EXPECT_NE(said.find("ERROR: Cannot creat window!"), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace shell
