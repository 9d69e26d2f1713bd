// Whether a saver run waits for the vertical blank: embedded in a host's
// window (xscreensaver) it does unless --vsync=off says otherwise; elsewhere
// the VSync setting decides, and --vsync overrides it for the run.
#include <gtest/gtest.h>

#include "data/data_file.h"
#include "fake_platform.h"
#include "shell/saver_run.h"
#include "shell/settings.h"

namespace shell {
namespace {

struct SwapCase {
  const char* name;
  bool embedded;
  std::uint8_t vsyncSetting;
  int vsyncOption;  // -1: not given, 0: --vsync=off, 1: --vsync=on
  int interval;
};

TEST(SwapInterval, EmbeddedRunsWaitUnlessToldNotToOthersFollowTheSetting) {
  const SwapCase cases[] = {
      {"embedded", true, 0, -1, 1},
      {"embedded, --vsync=off", true, 0, 0, 0},
      {"embedded, VSync on, --vsync=off", true, 1, 0, 0},
      {"embedded, --vsync=on", true, 0, 1, 1},
      {"windowed", false, 0, -1, 0},
      {"windowed, VSync on", false, 1, -1, 1},
      {"windowed, VSync on, --vsync=off", false, 1, 0, 0},
      {"windowed, --vsync=on", false, 0, 1, 1},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.name);
    fake::reset();
    fake::state().devices = {fake::attachedDevice("main", 0, 0, 1024, 768, true)};
    fake::state().existingForeignWindows = {0x2a00007};
    SaverApp app;
    enumerateMonitors(app);
    settings() = Settings();
    settings().VSync = c.vsyncSetting;
    // The run ends at the missing archive, after the swap interval is set.
    data::setArchivePath("/nonexistent-veltrano/data.rar");
    RunOptions options;
    options.windowId = c.embedded ? 0x2a00007 : 0;
    options.window = !c.embedded;
    options.vsync = c.vsyncOption;
    EXPECT_EQ(runSaver(app, options), 1);
    EXPECT_EQ(fake::state().swapInterval, c.interval);
  }
  data::setArchivePath("data.rar");
}

}  // namespace
}  // namespace shell
