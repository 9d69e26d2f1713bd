// What the Win32 back end's files share among themselves.
#pragma once

namespace platform {
namespace win32 {

// Returns the display to the mode in the registry when a saver window
// switched it; false when there was nothing to undo.
bool restoreDisplayMode();

}  // namespace win32
}  // namespace platform
