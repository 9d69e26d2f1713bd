// The application object and the monitor list.
#include "shell/saver_app.h"

#include <cstring>

namespace shell {
namespace {

// At most 127 bytes are copied and a terminator always follows, so a 200-character name keeps its
// first 127.
void copyName(char (&target)[128], const std::string& source) {
  const std::size_t n = source.size() < sizeof target - 1 ? source.size() : sizeof target - 1;
  std::memcpy(target, source.data(), n);
  target[n] = '\0';
}
}  // namespace

SaverApp::SaverApp() {
  // MonitorRecord's fields have no initialisers, so every record is zero-filled here, leaving
  // monitor 0 and empty names.
  for (MonitorRecord& record : monitors) record = MonitorRecord{};
}

SaverApp::~SaverApp() = default;

// Only records with a monitor are matched. monitorCount is the "not found" result, so callers
// compare the result against it.
std::uint32_t monitorNamed(const SaverApp& app, const std::string& name) {
  for (std::uint32_t i = 0; i < app.monitorCount; ++i) {
    if (app.monitors[i].monitor != 0 && name == app.monitors[i].adapterName) return i;
  }
  return app.monitorCount;
}

std::string monitorNames(const SaverApp& app) {
  std::string names;
  for (std::uint32_t i = 0; i < app.monitorCount; ++i) {
    if (app.monitors[i].monitor == 0) continue;
    if (!names.empty()) names += ", ";
    names += app.monitors[i].adapterName;
  }
  return names;
}

void enumerateMonitors(SaverApp& app) {
  // Records are refilled from slot 0 on each call. An unattached device keeps its slot with
  // monitor 0 and a zero rect.
  app.monitorCount = 0;
  for (const platform::DisplayDevice& device : platform::displayDevices()) {
    if (device.mirroring) continue;
    MonitorRecord& record = app.monitors[app.monitorCount];
    record = MonitorRecord{};
    copyName(record.adapterName, device.adapterName);
    copyName(record.monitorName, device.monitorName);
    if (device.attachedToDesktop) {
      // Every output at its own place: on X11 the primary one need not be
      // at the desktop's origin.
      const int left = device.desktopX;
      const int top = device.desktopY;
      // The rect starts at the output's desktop origin and extends by its mode's size: an output
      // at (1920, 0) in a 2560×1440 mode gives {1920, 0, 4480, 1440}.
      record.rect = {left, top, left + device.currentMode.width, top + device.currentMode.height};
      record.monitor = device.monitor;
      record.primary = device.primary;
    }
    // The count is incremented before it is compared, so the array is never written past slot 8,
    // and any device after the ninth is ignored.
    if (++app.monitorCount == kMaxMonitors) break;
  }
}

}  // namespace shell
