// The configuration dialog: in Configure mode the user edits every setting;
// OK saves them, Cancel leaves the settings file as it was.
#pragma once

#include <cstdint>

namespace shell {

// Title of the box that says OK could not save the settings; the dialog
// then stays open.
inline constexpr char kSaveFailureTitle[] = "The settings could not be saved";
inline constexpr char kVisitFailureTitle[] = "The web page could not be opened";

// Shows the dialog modally on the process-wide settings and returns when it
// closes: 0 after OK or Cancel, 1 when the dialog cannot be shown.
// `parentWindow` is the host's window number (0: none); the dialog stays
// above that window where the window system allows it.
int runConfigDialog(std::uint32_t parentWindow);

}  // namespace shell
