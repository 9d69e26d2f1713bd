// Making, showing and removing the saver's windows; see saver_windows.h.
#include "shell/saver_windows.h"

#include <utility>
#include <vector>

#include "shell/resource_picture.h"

namespace shell {
namespace {

// The race window first (it holds the GL context), then the covers in list
// order.
std::vector<std::uint32_t> monitorOrder(const SaverApp& app, std::uint32_t raceMonitor) {
  std::vector<std::uint32_t> order{raceMonitor};
  for (std::uint32_t i = 0; i < app.monitorCount; ++i) {
    if (i != raceMonitor && app.monitors[i].monitor != 0) order.push_back(i);
  }
  return order;
}

void loadWindowIcon(platform::WindowRequest& request) {
  RgbaPicture icon;
  if (!loadIconPicture(icon)) return;
  request.iconWidth = icon.width;
  request.iconHeight = icon.height;
  request.iconRgba = std::move(icon.rgba);
}

}  // namespace

RunWindows createSaverWindows(SaverApp& app, const Settings& settings, const SaverWindowPlan& plan) {
  RunWindows made;
  if (plan.display != SaverDisplay::FullScreen) {
    platform::WindowRequest request;
    request.kind = platform::WindowKind::Saver;
    request.title = "Veltrano";
    request.rect = {0, 0, plan.windowWidth, plan.windowHeight};
    request.resizable = plan.display == SaverDisplay::Windowed;
    request.embedInto = plan.display == SaverDisplay::Embedded ? plan.hostWindow : 0;
    if (request.resizable) loadWindowIcon(request);
    made.single = platform::createWindow(request);
    if (made.single != 0 && platform::createGlContext(made.single)) made.main = made.single;
    return made;
  }

  // The race goes on the primary output, wherever it sits on the desktop
  // (the first usable one when none is marked primary); every other usable
  // output gets a black cover.
  std::uint32_t raceMonitor = app.monitorCount;
  for (std::uint32_t i = 0; i < app.monitorCount; ++i) {
    const MonitorRecord& record = app.monitors[i];
    if (record.monitor == 0) continue;
    if (raceMonitor == app.monitorCount || (record.primary && !app.monitors[raceMonitor].primary)) raceMonitor = i;
  }
  if (raceMonitor == app.monitorCount) return made;

  for (std::uint32_t i : monitorOrder(app, raceMonitor)) {
    MonitorRecord& record = app.monitors[i];
    platform::WindowRequest request;
    request.title = "Veltrano";
    request.fullScreen = true;
    if (i == raceMonitor) {
      request.kind = platform::WindowKind::Saver;
      request.rect = {record.rect.left, record.rect.top, record.rect.left + settings.Width,
                      record.rect.top + settings.Height};
      request.mode = {settings.Width, settings.Height, settings.Depth, 0};
      request.grabInput = true;
      loadWindowIcon(request);
    } else {
      request.kind = platform::WindowKind::BlackCover;
      request.rect = record.rect;
    }
    record.window = platform::createWindow(request);
    if (record.window == 0) return made;
    if (i == raceMonitor && !platform::createGlContext(record.window)) return made;
  }
  made.main = app.monitors[raceMonitor].window;
  return made;
}

void showSaverWindows(const SaverApp& app, const RunWindows& windows) {
  if (windows.single != 0) {
    platform::showWindow(windows.single, true);
    return;
  }
  for (std::uint32_t i = 0; i < app.monitorCount; ++i) {
    const MonitorRecord& record = app.monitors[i];
    if (record.monitor != 0 && record.window != 0) platform::showWindow(record.window, false);
  }
  if (windows.main != 0) platform::showWindow(windows.main, true);
}

void destroySaverWindows(SaverApp& app, RunWindows& windows) {
  if (windows.single != 0) platform::destroyWindow(windows.single);
  for (std::uint32_t i = 0; i < app.monitorCount; ++i) {
    MonitorRecord& record = app.monitors[i];
    if (record.window != 0) platform::destroyWindow(record.window);
    record.window = 0;
  }
  windows = RunWindows{};
}

}  // namespace shell
