// The configuration dialog of the Windows build is not written yet: it says
// so and ends with status 1 instead of pretending.
#include "platform/platform.h"
#include "shell/config_dialog.h"

namespace shell {

int runConfigDialog(std::uint32_t) {
  platform::showMessageBox("The settings dialog is not available in this Windows build yet.", "Veltrano");
  return 1;
}

}  // namespace shell
