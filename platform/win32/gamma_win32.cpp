// The gamma ramp on Win32: the device gamma ramp of the display the window
// is on, through the window's device context.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/win32_windows.h"

namespace platform {
using win32::hwndOf;

bool getGammaRamp(Window window, GammaRamp& ramp) {
  const HDC dc = GetDC(hwndOf(window));
  if (dc == nullptr) return false;
  const bool ok = GetDeviceGammaRamp(dc, &ramp) != 0;
  ReleaseDC(hwndOf(window), dc);
  return ok;
}

bool setGammaRamp(Window window, const GammaRamp& ramp) {
  const HDC dc = GetDC(hwndOf(window));
  if (dc == nullptr) return false;
  const bool ok = SetDeviceGammaRamp(dc, const_cast<GammaRamp*>(&ramp)) != 0;
  ReleaseDC(hwndOf(window), dc);
  return ok;
}

}  // namespace platform
