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

// The output the race is shown on: the primary one, wherever it sits on the
// desktop (the first usable one when none is marked primary);
// app.monitorCount when none is usable.
std::uint32_t raceMonitorOf(const SaverApp& app) {
  std::uint32_t raceMonitor = app.monitorCount;
  for (std::uint32_t i = 0; i < app.monitorCount; ++i) {
    const MonitorRecord& record = app.monitors[i];
    if (record.monitor == 0) continue;
    if (raceMonitor == app.monitorCount || (record.primary && !app.monitors[raceMonitor].primary)) raceMonitor = i;
  }
  return raceMonitor;
}

// A surface of the layer on the named output, or on the primary one holding
// the GL context and a mirror of it on every other usable output.
platform::Window createLayerWindows(SaverApp& app, const SaverWindowPlan& plan) {
  const bool everyOutput = plan.outputName.empty();
  const std::uint32_t raceMonitor = everyOutput ? raceMonitorOf(app) : monitorNamed(app, plan.outputName);
  if (raceMonitor == app.monitorCount) return 0;
  std::vector<std::uint32_t> order{raceMonitor};
  if (everyOutput) order = monitorOrder(app, raceMonitor);
  for (std::uint32_t i : order) {
    MonitorRecord& record = app.monitors[i];
    platform::WindowRequest request;
    request.kind = i == raceMonitor ? platform::WindowKind::Saver : platform::WindowKind::Mirror;
    request.title = "Veltrano";
    request.rect = record.rect;
    request.layer = plan.layer;
    record.window = platform::createWindow(request);
    if (record.window == 0) return 0;
    if (i == raceMonitor && !platform::createGlContext(record.window)) return 0;
  }
  return app.monitors[raceMonitor].window;
}

}  // namespace

RunWindows createSaverWindows(SaverApp& app, const Settings& settings, const SaverWindowPlan& plan) {
  RunWindows made;
  if (plan.display == SaverDisplay::Layer) {
    made.main = createLayerWindows(app, plan);
    return made;
  }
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

  // The race goes on the output named, else the primary one; every other
  // usable output gets a black cover.
  const std::uint32_t raceMonitor = plan.outputName.empty() ? raceMonitorOf(app) : monitorNamed(app, plan.outputName);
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
