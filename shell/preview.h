// The preview: in Preview mode the host hands over a window (the preview
// area of its settings page) and the saver fills it with a fixed picture.
#pragma once

#include <cstdint>

namespace shell {

extern const char kPreviewFailureText[];     // "Cannot creat window!"
extern const char kPreviewFailureCaption[];  // "ERROR"

// Covers the client area of `parentWindow` (an X11 window number; on
// Windows a window handle) with a child window showing our preview picture
// unscaled at its top left, black elsewhere, until the parent destroys it. Returns 0, after a message box,
// when the window cannot be made (parent 0 or no such window); 1 otherwise.
int runPreview(std::uint32_t parentWindow);

}  // namespace shell
