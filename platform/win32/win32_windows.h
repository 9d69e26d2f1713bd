// What the Win32 back end's files share among themselves.
#pragma once

#include <windows.h>

#include "platform/platform.h"

namespace platform {
namespace win32 {

// The window behind a platform Window handle.
inline HWND hwndOf(Window window) { return reinterpret_cast<HWND>(window); }

// Returns the display to the mode in the registry when a saver window
// switched it; false when there was nothing to undo.
bool restoreDisplayMode();

}  // namespace win32
}  // namespace platform
