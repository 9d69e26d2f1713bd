// runConfigDialog: opens GTK, builds the dialog's model on the process-wide
// settings and the primary display's modes, and runs the GTK view.
#include <gtk/gtk.h>

#include <cstdio>
#include <optional>

#include "platform/platform.h"
#include "shell/config_dialog.h"
#include "shell/config_dialog_model.h"
#include "shell/gtk/config_dialog_window.h"
#include "shell/settings.h"

namespace shell {

int runConfigDialog(std::uint32_t parentWindow) {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "veltrano: cannot open the display for the configuration dialog\n");
    return 1;
  }
  std::optional<platform::DisplayMode> desktop;
  platform::DisplayMode mode;
  if (platform::desktopMode(mode)) desktop = mode;
  ConfigDialogModel model(settings(), platform::displayModes(), desktop, platform::displayControl());
  ConfigDialogWindow window(model, parentWindow);
  window.run();
  return 0;
}

}  // namespace shell
