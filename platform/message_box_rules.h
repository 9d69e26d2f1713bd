// What every back end's showMessageBox does before it shows a box: the text
// goes to stderr, and a box is shown only to a run someone watches.
#pragma once

#include <string>

namespace platform {

// Writes "veltrano: text" to stderr, the caption before the text unless it
// is the program's name.
void writeMessageToStderr(const std::string& text, const std::string& caption);

// False for an unattended run (setUnattended) and when
// VELTRANO_NO_MESSAGE_BOXES is set to anything but 0.
bool messageBoxesAllowed();

}  // namespace platform
