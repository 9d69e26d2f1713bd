// Making, showing and removing the saver's windows; see saver_windows.h.
#include "shell/saver_windows.h"

namespace shell {
namespace {

platform::Window g_extraWindow = 0;  // the one window of a windowed or embedded run

}  // namespace

platform::Window createSaverWindows(SaverApp& app, const Settings& settings, const SaverWindowPlan& plan) {
  platform::Window main = 0;
  if (plan.display != SaverDisplay::FullScreen) {
    platform::WindowRequest request;
    request.kind = platform::WindowKind::Saver;
    request.title = "Veltrano";
    request.rect = {0, 0, plan.windowWidth, plan.windowHeight};
    request.resizable = plan.display == SaverDisplay::Windowed;
    request.embedInto = plan.display == SaverDisplay::Embedded ? plan.hostWindow : 0;
    main = platform::createWindow(request);
    g_extraWindow = main;
    if (main == 0 || !platform::createGlContext(main)) return 0;
    return main;
  }

  for (std::uint32_t i = 0; i < app.monitorCount; ++i) {
    MonitorRecord& record = app.monitors[i];
    if (record.monitor == 0) continue;
    platform::WindowRequest request;
    request.title = "Veltrano";
    request.fullScreen = true;
    if (main == 0) {
      // The race window always starts at the desktop origin.
      request.kind = platform::WindowKind::Saver;
      request.rect = {0, 0, settings.Width, settings.Height};
      request.mode = {settings.Width, settings.Height, settings.Depth, 0};
    } else {
      request.kind = platform::WindowKind::BlackCover;
      request.rect = record.rect;
    }
    record.window = platform::createWindow(request);
    if (record.window == 0) return 0;
    if (main == 0) {
      main = record.window;
      if (!platform::createGlContext(main)) return 0;
    }
  }
  return main;
}

void showSaverWindows(const SaverApp& app, platform::Window main) {
  if (g_extraWindow != 0) {
    platform::showWindow(g_extraWindow, true);
    return;
  }
  for (std::uint32_t i = 0; i < app.monitorCount; ++i) {
    const MonitorRecord& record = app.monitors[i];
    if (record.monitor != 0 && record.window != 0) platform::showWindow(record.window, false);
  }
  if (main != 0) platform::showWindow(main, true);
}

void destroySaverWindows(SaverApp& app, platform::Window& main) {
  if (g_extraWindow != 0) {
    platform::destroyWindow(g_extraWindow);
    g_extraWindow = 0;
  }
  for (std::uint32_t i = 0; i < app.monitorCount; ++i) {
    MonitorRecord& record = app.monitors[i];
    if (record.window != 0) platform::destroyWindow(record.window);
    record.window = 0;
  }
  main = 0;
}

}  // namespace shell
