/*
 * Checks how createSaverWindows places windows over the monitors the fake platform reports, by
 * reading the requests the fake records in fake::state().windows, its call log and its destroyed
 * list. The tests fill fake::state().devices and run enumerateMonitors so a SaverApp holds the
 * monitors. They then call createSaverWindows with a SaverWindowPlan, and finally showSaverWindows
 * or destroySaverWindows on the RunWindows it returned. A full-screen run asks first for the race
 * window on the chosen output, then for a cover on every other output. Embedded, windowed and
 * layer runs follow the rules shown below, and a main window of 0 means the run made nothing
 * usable.
 */
#include "shell/saver_windows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_platform.h"

namespace shell {
namespace {

class SaverWindows : public ::testing::Test {
 protected:
  // Each test starts from an empty fake platform and a 1024 by 768, 32-bit mode in the settings,
  // and the race window is expected at this size, not at the monitor's.
  void SetUp() override {
    fake::reset();
    settings_.Width = 1024;
    settings_.Height = 768;
    settings_.Depth = 32;
  }
  // The devices must be in the fake state before enumerateMonitors runs, because app_'s monitor
  // list is built from them.
  void addMonitors(std::initializer_list<platform::DisplayDevice> devices) {
    for (const auto& d : devices) fake::state().devices.push_back(d);
    enumerateMonitors(app_);
  }
  // This is the app whose monitor list the helper fills; tests that need a second app, or a fresh
  // one per case, make their own.
  SaverApp app_;
  Settings settings_;
};

TEST_F(SaverWindows, OneMonitorGetsOneRaceWindowAtTheOrigin) {
  addMonitors({fake::attachedDevice("main", 0, 0, 1920, 1080, true)});
  // {} is a default SaverWindowPlan with no output name, so the race goes to the monitor flagged
  // as primary.
  const platform::Window main = createSaverWindows(app_, settings_, {}).main;
  ASSERT_NE(main, 0u);
  ASSERT_EQ(fake::state().windows.size(), 1u);
  const platform::WindowRequest& r = fake::state().windows[0];
  EXPECT_EQ(r.kind, platform::WindowKind::Saver);
  EXPECT_EQ(r.rect.left, 0);
  EXPECT_EQ(r.rect.width(), 1024);
  EXPECT_EQ(r.rect.height(), 768);
  // The requested display mode carries the settings' width, 1024, not the monitor's 1920, while
  // the rectangle keeps the monitor's origin.
  EXPECT_EQ(r.mode.width, 1024);
  EXPECT_EQ(r.title, "Veltrano");
  EXPECT_TRUE(fake::state().glContext);
  // The app records the race window on the monitor it sits on, here index 0, the only one.
  EXPECT_EQ(app_.monitors[0].window, main);
}

TEST_F(SaverWindows, SecondMonitorToTheLeftGetsABlackWindowAtItsOwnRectangle) {
  addMonitors({fake::attachedDevice("main", 0, 0, 1920, 1080, true),
               fake::attachedDevice("left", -1280, 0, 1280, 1024, false)});
  // The race is requested before the cover, so it is windows[0] even though the cover's monitor
  // lies further left.
  const platform::Window main = createSaverWindows(app_, settings_, {}).main;
  ASSERT_NE(main, 0u);
  ASSERT_EQ(fake::state().windows.size(), 2u);
  EXPECT_EQ(fake::state().windows[0].rect.left, 0);
  const platform::WindowRequest& cover = fake::state().windows[1];
  EXPECT_EQ(cover.kind, platform::WindowKind::BlackCover);
  EXPECT_EQ(cover.rect.left, -1280);
  EXPECT_EQ(cover.rect.width(), 1280);
  // Showing ends with the race window taking focus, so that call is the last entry in the log.
  showSaverWindows(app_, {main, 0});
  EXPECT_EQ(fake::state().log.back(), "showWindow " + std::to_string(main) + " focus");
}

// On X11 the primary output may sit anywhere on the desktop: the race goes
// there, every other output gets a cover, and the race window takes the
// keyboard and the pointer.
TEST_F(SaverWindows, TheRaceIsOnThePrimaryOutputWhereverItSits) {
  struct Case {
    const char* name;
    int primaryX, primaryY;
    int otherX, otherY;
  };
  const Case cases[] = {
      {"primary right of a monitor at the origin", 1920, 0, 0, 0},
      {"primary at a negative position", -1280, -200, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh fake state and a fresh SaverApp, so window indices and ids
    // count from this case alone.
    fake::reset();
    SaverApp app;
    // The other output is listed first, as X11 may list them.
    fake::state().devices = {fake::attachedDevice("other", c.otherX, c.otherY, 1920, 1080, false),
                             fake::attachedDevice("primary", c.primaryX, c.primaryY, 1280, 1024, true)};
    enumerateMonitors(app);
    const platform::Window main = createSaverWindows(app, settings_, {}).main;
    ASSERT_NE(main, 0u) << c.name;
    ASSERT_EQ(fake::state().windows.size(), 2u) << c.name;
    // The primary output is the second device, yet the race is still the first window requested.
    const platform::WindowRequest& race = fake::state().windows[0];
    EXPECT_EQ(race.kind, platform::WindowKind::Saver) << c.name;
    EXPECT_EQ(race.rect.left, c.primaryX) << c.name;
    EXPECT_EQ(race.rect.top, c.primaryY) << c.name;
    EXPECT_EQ(race.rect.width(), settings_.Width) << c.name;
    EXPECT_TRUE(race.grabInput) << c.name;
    // monitors keeps the device order, so the primary is index 1 and the other output is index 0.
    EXPECT_EQ(app.monitors[1].window, main) << c.name;
    const platform::WindowRequest& cover = fake::state().windows[1];
    EXPECT_EQ(cover.kind, platform::WindowKind::BlackCover) << c.name;
    EXPECT_EQ(cover.rect.left, c.otherX) << c.name;
    EXPECT_EQ(cover.rect.top, c.otherY) << c.name;
    EXPECT_EQ(cover.rect.width(), 1920) << c.name;
    EXPECT_FALSE(cover.grabInput) << c.name;
    // The fake hands out window ids from 1 in creation order, so the cover, made second, is window
    // 2.
    EXPECT_EQ(app.monitors[0].window, 2u) << c.name;
  }
}

// --output NAME puts the race on that output, and the black cover on the
// primary one.
TEST_F(SaverWindows, TheRaceIsOnTheOutputNamed) {
  fake::state().devices = {fake::attachedDevice("primary", 0, 0, 1280, 1024, true),
                           fake::attachedDevice("HEADLESS-2", 1280, 0, 1920, 1080, false)};
  enumerateMonitors(app_);
  SaverWindowPlan plan;
  plan.outputName = "HEADLESS-2";
  // The named output wins over the primary flag: the race goes to the monitor at 1280 and the
  // primary gets the cover.
  const platform::Window main = createSaverWindows(app_, settings_, plan).main;
  ASSERT_NE(main, 0u);
  ASSERT_EQ(fake::state().windows.size(), 2u);
  const platform::WindowRequest& race = fake::state().windows[0];
  EXPECT_EQ(race.kind, platform::WindowKind::Saver);
  EXPECT_EQ(race.rect.left, 1280);
  EXPECT_EQ(app_.monitors[1].window, main);
  const platform::WindowRequest& cover = fake::state().windows[1];
  EXPECT_EQ(cover.kind, platform::WindowKind::BlackCover);
  EXPECT_EQ(cover.rect.left, 0);
}

TEST_F(SaverWindows, UnusableMonitorsAndFailuresGiveNoMainWindow) {
  // A DisplayDevice with only its adapter name set is not attached, so no usable monitor results
  // and no window is requested at all.
  platform::DisplayDevice unattached;
  unattached.adapterName = "spare";
  addMonitors({unattached});
  EXPECT_EQ(createSaverWindows(app_, settings_, {}).main, 0u);
  EXPECT_TRUE(fake::state().windows.empty());

  fake::reset();
  SaverApp two;
  fake::state().devices = {fake::attachedDevice("a", 0, 0, 800, 600, true),
                           fake::attachedDevice("b", 800, 0, 800, 600, false)};
  enumerateMonitors(two);
  // Makes the second window request fail after the race window has already been made.
  fake::state().failWindowNumber = 2;
  RunWindows made = createSaverWindows(two, settings_, {});
  EXPECT_EQ(made.main, 0u);
  // The failed run's RunWindows is still passed to destroySaverWindows, which removes the one
  // window that was made, so callers must do this even when main is 0.
  destroySaverWindows(two, made);
  EXPECT_EQ(fake::state().destroyed.size(), 1u) << "the window that was made is removed";

  fake::reset();
  SaverApp three;
  fake::state().devices = {fake::attachedDevice("a", 0, 0, 800, 600, true)};
  enumerateMonitors(three);
  // The window is made but the GL context is refused, and createSaverWindows reports that as
  // failure too.
  fake::state().failGlContext = true;
  EXPECT_EQ(createSaverWindows(three, settings_, {}).main, 0u) << "no context, no run";
}

TEST_F(SaverWindows, WindowedAndEmbeddedRunsMakeOneWindow) {
  addMonitors({fake::attachedDevice("main", 0, 0, 1920, 1080, true),
               fake::attachedDevice("right", 1920, 0, 1920, 1080, false)});
  SaverWindowPlan plan;
  // Embedded in a host window, the run ignores the second monitor and asks for a single window
  // placed inside the host, not full screen.
  plan.display = SaverDisplay::Embedded;
  plan.hostWindow = 0x2a00007;
  RunWindows made = createSaverWindows(app_, settings_, plan);
  ASSERT_NE(made.main, 0u);
  ASSERT_EQ(fake::state().windows.size(), 1u);
  EXPECT_EQ(fake::state().windows[0].embedInto, 0x2a00007u);
  EXPECT_FALSE(fake::state().windows[0].fullScreen);
  destroySaverWindows(app_, made);
  EXPECT_EQ(fake::state().destroyed.size(), 1u);
  // destroySaverWindows takes the RunWindows by reference and clears its main window to 0.
  EXPECT_EQ(made.main, 0u);
}

// Each run keeps its own windows: a full-screen run made beside a windowed
// one shows its race and cover windows, not the other run's window, and
// removing one run's windows leaves the other's.
TEST_F(SaverWindows, TwoRunsInOneProcessKeepTheirOwnWindows) {
  addMonitors({fake::attachedDevice("main", 0, 0, 1920, 1080, true),
               fake::attachedDevice("right", 1920, 0, 1920, 1080, false)});
  SaverWindowPlan windowed;
  windowed.display = SaverDisplay::Windowed;
  SaverApp windowedApp;
  // windowedApp is never enumerated, yet the windowed run still makes its window, which becomes id
  // 1.
  RunWindows one = createSaverWindows(windowedApp, settings_, windowed);
  ASSERT_NE(one.main, 0u);
  // The full-screen run on app_ then makes ids 2 for the race and 3 for the cover.
  RunWindows full = createSaverWindows(app_, settings_, {});
  ASSERT_NE(full.main, 0u);
  ASSERT_EQ(fake::state().windows.size(), 3u);

  // The log is cleared so that only the full run's show calls are compared.
  fake::state().log.clear();
  showSaverWindows(app_, full);
  // Each window of the run is shown once, race then cover, then the race again with focus; window
  // 1 of the other run is never touched.
  const std::vector<std::string> shown = {"showWindow 2", "showWindow 3", "showWindow 2 focus"};
  EXPECT_EQ(fake::state().log, shown);

  destroySaverWindows(app_, full);
  // Only the windows of the run passed are destroyed, race first, then cover.
  EXPECT_EQ(fake::state().destroyed, (std::vector<platform::Window>{2, 3}));
  destroySaverWindows(windowedApp, one);
  EXPECT_EQ(fake::state().destroyed, (std::vector<platform::Window>{2, 3, 1}));
}

// A desktop layer's run makes a surface of that layer at the output's own
// rectangle: on the output named, holding the GL context, the other outputs
// keeping their own background; without a name, the race on the primary
// output and a mirror of it on every other.
TEST_F(SaverWindows, ALayerRunCoversEveryOutputOrTheOneNamed) {
  struct Case {
    platform::DesktopLayer layer;
    const char* output;
    int left, width;  // the race's surface
    bool mirrored;    // a mirror on the other output
  };
  // With the primary at 1920 and 1280 wide, an unnamed run puts the race there and a mirror on
  // "left" at 0; naming "left" puts the race at 0, 1920 wide, with no other surface.
  const Case cases[] = {
      {platform::DesktopLayer::Background, "", 1920, 1280, true},
      {platform::DesktopLayer::Background, "left", 0, 1920, false},
      {platform::DesktopLayer::Overlay, "left", 0, 1920, false},
      {platform::DesktopLayer::Overlay, "", 1920, 1280, true},
  };
  for (const Case& c : cases) {
    fake::reset();
    SaverApp app;
    fake::state().devices = {fake::attachedDevice("left", 0, 0, 1920, 1080, false),
                             fake::attachedDevice("primary", 1920, 0, 1280, 1024, true)};
    enumerateMonitors(app);
    SaverWindowPlan plan;
    plan.display = SaverDisplay::Layer;
    plan.layer = c.layer;
    plan.outputName = c.output;
    RunWindows made = createSaverWindows(app, settings_, plan);
    ASSERT_NE(made.main, 0u) << c.output;
    ASSERT_EQ(fake::state().windows.size(), c.mirrored ? 2u : 1u) << c.output;
    const platform::WindowRequest& r = fake::state().windows[0];
    EXPECT_EQ(r.layer, c.layer) << c.output;
    EXPECT_EQ(r.kind, platform::WindowKind::Saver);
    EXPECT_FALSE(r.fullScreen) << "the compositor sizes a layer surface, no mode is switched";
    EXPECT_EQ(r.rect.left, c.left) << c.output;
    EXPECT_EQ(r.rect.width(), c.width) << c.output;
    EXPECT_TRUE(fake::state().glContext);
    // The context is made on the race's surface, before any mirror.
    const std::vector<std::string>& log = fake::state().log;
    // The GL context must be made right after the race's createWindow, so it belongs to the race
    // surface and any mirror comes later.
    const auto context = std::find(log.begin(), log.end(), "createGlContext");
    ASSERT_NE(context, log.end());
    ASSERT_NE(context, log.begin());
    EXPECT_EQ(*(context - 1), "createWindow Saver") << c.output;
    if (c.mirrored) {
      const platform::WindowRequest& mirror = fake::state().windows[1];
      EXPECT_EQ(mirror.kind, platform::WindowKind::Mirror);
      EXPECT_EQ(mirror.layer, c.layer);
      EXPECT_EQ(mirror.rect.left, 0);
      EXPECT_EQ(mirror.rect.width(), 1920);
    }
    destroySaverWindows(app, made);
    // Every surface made, race and mirror alike, is destroyed.
    EXPECT_EQ(fake::state().destroyed.size(), c.mirrored ? 2u : 1u);
  }
  // An output that does not exist gets nothing.
  fake::reset();
  // An output name that matches no device makes createSaverWindows request nothing and return 0.
  SaverWindowPlan plan;
  plan.display = SaverDisplay::Layer;
  plan.layer = platform::DesktopLayer::Background;
  plan.outputName = "DP-9";
  // app_ is still empty here, because the loop used its own apps, so enumeration gives it this
  // single monitor.
  addMonitors({fake::attachedDevice("main", 0, 0, 1920, 1080, true)});
  EXPECT_EQ(createSaverWindows(app_, settings_, plan).main, 0u);
  EXPECT_TRUE(fake::state().windows.empty());
}

}  // namespace
}  // namespace shell
