// The message box of a helper process (see helper_process.h): a GTK message
// dialog with one OK button, kept above other windows, titled with the
// caption.
#include <gtk/gtk.h>

#include "platform/platform.h"
#include "platform/linux/helper_process.h"

namespace platform {

int runMessageBoxProcess(const std::string& caption, const std::string& text) {
  if (!gtk_init_check(nullptr, nullptr)) return 1;
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s",
                                          text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  return 0;
}


}  // namespace platform
