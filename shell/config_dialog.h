// The configuration dialog: in Configure mode the user edits every setting;
// OK saves them, Cancel leaves the settings file as it was.
#pragma once

#include <cstdint>

namespace shell {

// Shows the dialog modally on the process-wide settings and returns when it
// closes. `parentWindow` is the host's window number (0: none); the dialog
// stays above that window where the window system allows it.
void runConfigDialog(std::uint32_t parentWindow);

}  // namespace shell
