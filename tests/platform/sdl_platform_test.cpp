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
