// The configuration dialog and the preview of the Windows build are not
// written yet: both say so and end with status 1 instead of pretending.
#include <cstdio>

#include "platform/platform.h"
#include "shell/config_dialog.h"
#include "shell/preview.h"

namespace shell {

int runConfigDialog(std::uint32_t) {
  platform::showMessageBox("The settings dialog is not available in this Windows build yet.", "Veltrano");
  return 1;
}

int runPreview(std::uint32_t) {
  std::fprintf(stderr, "veltrano: the preview is not available in this Windows build yet\n");
  return 1;
}

}  // namespace shell
