// The About box on Windows: dialog 105 of the program's resources, showing
// the product name, its version, our credits, the licence and the project's
// address; OK or Escape closes it.
#pragma once

#include <windows.h>

namespace shell {

// Shows the About box modally, owned by `owner`; returns when it closes.
void runAboutBox(HWND owner);

}  // namespace shell
