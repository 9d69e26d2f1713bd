// The About box; see about_box.h.
#include "shell/gtk/about_box.h"

#include <string>

#include "resources/about_text.h"
#include "shell/project_info.h"

namespace shell {

const char kAboutBoxTitle[] = "About";

void runAboutBox(GtkWindow* owner) {
  // use-header-bar can only be set at construction, and FALSE puts the OK button in the bottom
  // action area instead of a title bar.
  GtkWidget* box = GTK_WIDGET(g_object_new(GTK_TYPE_DIALOG, "use-header-bar", FALSE, nullptr));
  GtkDialog* dialog = GTK_DIALOG(box);
  gtk_window_set_title(GTK_WINDOW(box), kAboutBoxTitle);
  // Transient and modal, the box stays above the owner and blocks input to it until dismissed.
  gtk_window_set_transient_for(GTK_WINDOW(box), owner);
  gtk_window_set_modal(GTK_WINDOW(box), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(box), FALSE);
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER_ON_PARENT);

  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_container_set_border_width(GTK_CONTAINER(frame), 8);
  // The product name and the credits share one centred label, separated by a blank line.
  const std::string text = std::string(kProductName) + "\n\n" + resources::kAboutCredits;
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
  // The version, the licence and where the project lives, beneath.
  const std::string facts =
      std::string("Version ") + kProductVersion + "\nDistributed under the " + kLicenceName + ".";
  GtkWidget* details = gtk_label_new(facts.c_str());
  gtk_label_set_justify(GTK_LABEL(details), GTK_JUSTIFY_CENTER);
  GtkWidget* home = gtk_label_new(kProjectWebAddress);
  gtk_label_set_selectable(GTK_LABEL(home), TRUE);  // to copy into a browser
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  // The "margin" property sets all four margins of the column at once.
  g_object_set(column, "margin", 12, nullptr);
  gtk_box_pack_start(GTK_BOX(column), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), details, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), home, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(frame), column);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(dialog)), frame, TRUE, TRUE, 0);
  gtk_dialog_add_button(dialog, "_OK", GTK_RESPONSE_OK);
  // With OK as the default response, Enter dismisses the box.
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_OK);
  // The OK button's parent is the dialog's action area; centring that area puts the single button
  // in the middle.
  GtkWidget* actions = gtk_widget_get_parent(gtk_dialog_get_widget_for_response(dialog, GTK_RESPONSE_OK));
  gtk_widget_set_halign(actions, GTK_ALIGN_CENTER);

  gtk_widget_show_all(box);
  // The response is ignored: OK, Escape and the close button all end the run the same way.
  gtk_dialog_run(dialog);
  // gtk_dialog_run only hides nothing and destroys nothing, so the box is destroyed here.
  gtk_widget_destroy(box);
}

}  // namespace shell
