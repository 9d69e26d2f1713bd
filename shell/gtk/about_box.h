// The About box of the configuration dialog: the product name, our credits,
// the version, the licence and the project's web address in a group, and an
// OK button.
#pragma once

#include <gtk/gtk.h>

namespace shell {

extern const char kAboutBoxTitle[];  // "About"

// Shows the About box modally above `owner`; returns when OK, Escape or the
// close button dismisses it.
void runAboutBox(GtkWindow* owner);

}  // namespace shell
