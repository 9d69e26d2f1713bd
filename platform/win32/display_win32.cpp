// Display devices and modes on Windows: EnumDisplayDevicesA over the
// adapters, EnumDisplaySettingsA for their current mode and position, and
// MonitorFromRect for the monitor covering each one.
#include <windows.h>

#include "platform/platform.h"

namespace platform {
namespace {

DisplayMode fromDevMode(const DEVMODEA& m) {
  DisplayMode mode;
  mode.width = static_cast<int>(m.dmPelsWidth);
  mode.height = static_cast<int>(m.dmPelsHeight);
  mode.bitsPerPixel = static_cast<int>(m.dmBitsPerPel);
  // A frequency of 0 or 1 stands for the hardware default and gives no rate, so it is reported as
  // 0.
  mode.refreshRate = m.dmDisplayFrequency > 1 ? static_cast<int>(m.dmDisplayFrequency) : 0;
  return mode;
}

DEVMODEA emptyDevMode() {
  DEVMODEA m{};
  // dmSize must be set before EnumDisplaySettingsA fills the structure; the other fields start
  // zeroed.
  m.dmSize = sizeof m;
  return m;
}

}  // namespace

std::vector<DisplayDevice> displayDevices() {
  std::vector<DisplayDevice> devices;
  DISPLAY_DEVICEA adapter{};
  adapter.cb = sizeof adapter;
  // EnumDisplayDevicesA fails past the last adapter index, which ends the loop.
  for (DWORD i = 0; EnumDisplayDevicesA(nullptr, i, &adapter, 0); ++i) {
    DisplayDevice device;
    device.adapterName = adapter.DeviceString;
    device.attachedToDesktop = (adapter.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) != 0;
    device.primary = (adapter.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0;
    device.mirroring = (adapter.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER) != 0;
    DISPLAY_DEVICEA monitor{};
    monitor.cb = sizeof monitor;
    // Passing the adapter's device name lists its monitors; index 0 takes the first, and
    // monitorName stays empty when there is none.
    if (EnumDisplayDevicesA(adapter.DeviceName, 0, &monitor, 0)) device.monitorName = monitor.DeviceString;
    DEVMODEA mode = emptyDevMode();
    // Mode and position are read only for attached adapters; others keep the defaults.
    if (device.attachedToDesktop && EnumDisplaySettingsA(adapter.DeviceName, ENUM_CURRENT_SETTINGS, &mode)) {
      device.currentMode = fromDevMode(mode);
      device.desktopX = mode.dmPosition.x;
      device.desktopY = mode.dmPosition.y;
      // From position and size: a 1280 by 1024 monitor at 1920, 0 gives the rect 1920, 0, 3200,
      // 1024.
      const RECT rect{device.desktopX, device.desktopY, device.desktopX + device.currentMode.width,
                      device.desktopY + device.currentMode.height};
      // MONITOR_DEFAULTTONULL gives null, stored as 0, when the rect touches no monitor.
      device.monitor = reinterpret_cast<std::uintptr_t>(MonitorFromRect(&rect, MONITOR_DEFAULTTONULL));
    }
    devices.push_back(device);
    adapter = DISPLAY_DEVICEA{};
    adapter.cb = sizeof adapter;
  }
  return devices;
}

bool desktopMode(DisplayMode& mode) {
  DEVMODEA m = emptyDevMode();
  // A null device name asks for the current display device.
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &m)) return false;
  mode = fromDevMode(m);
  return true;
}

std::vector<DisplayMode> displayModes() {
  std::vector<DisplayMode> modes;
  DEVMODEA m = emptyDevMode();
  // Each index gives one mode until the call fails; fromDevMode copies only four fields, so equal
  // entries can appear.
  for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &m); ++i) {
    modes.push_back(fromDevMode(m));
    m = emptyDevMode();
  }
  return modes;
}

}  // namespace platform
