// The configuration dialog's GTK view; see config_dialog_window.h.
//
// Layout, as on Windows: a top row with the "Video Mode" and
// "Options" groups and our picture at the right, a row with "Gamma Control"
// beneath the first two and "Sounds" beneath the picture, the "Products"
// line across the window, and OK and Cancel at the bottom right.
#include "shell/gtk/config_dialog_window.h"

#include <glib-unix.h>
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "shell/gtk/about_box.h"
#include "shell/project_info.h"
#include "shell/resource_picture.h"
#include "shell/settings_store.h"

// After our headers: X11 defines macros such as None.
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace shell {
namespace {

constexpr int kPictureWidth = 280;   // pixels
constexpr int kPictureHeight = 140;  // pixels
constexpr int kGroupPadding = 8;     // pixels inside a group's frame
constexpr int kIndent = 20;          // pixels the clock radios sit in
constexpr int kDialogMargin = 6;     // pixels round the groups and the buttons

// A labelled group frame holding a vertical box; returns the box.
GtkWidget* addGroup(GtkGrid* grid, const char* title, int column, int row, int width) {
  GtkWidget* frame = gtk_frame_new(title);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_container_set_border_width(GTK_CONTAINER(box), kGroupPadding);
  gtk_container_add(GTK_CONTAINER(frame), box);
  gtk_grid_attach(grid, frame, column, row, width, 1);
  return box;
}

// `text` marks its mnemonic (Alt + the letter) with an underscore.
GtkToggleButton* addCheckBox(GtkWidget* box, const char* text) {
  GtkWidget* check = gtk_check_button_new_with_mnemonic(text);
  gtk_box_pack_start(GTK_BOX(box), check, FALSE, FALSE, 0);
  return GTK_TOGGLE_BUTTON(check);
}

GtkLabel* newLabel(const char* text, int widthInChars) {
  GtkWidget* label = gtk_label_new(text);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_label_set_width_chars(GTK_LABEL(label), widthInChars);
  return GTK_LABEL(label);
}

// A horizontal slider without tick marks or value text, stepping by 1 and
// paging by the model's page size.
GtkRange* newSlider(DialogSlider slider, int widthInPixels) {
  GtkWidget* scale = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, ConfigDialogModel::sliderMinimum(slider),
                                              ConfigDialogModel::sliderMaximum(slider), 1);
  gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
  gtk_range_set_increments(GTK_RANGE(scale), 1, ConfigDialogModel::sliderPageSize());
  gtk_range_set_round_digits(GTK_RANGE(scale), 0);
  gtk_widget_set_size_request(scale, widthInPixels, -1);
  gtk_widget_set_hexpand(scale, TRUE);
  return GTK_RANGE(scale);
}

// Our picture in the pixels of the image's display: at scale 2 and above the
// one drawn with twice the pixels (not the small one enlarged), else the
// small one; nothing when the file is missing.
void showPictureAtScale(GtkImage* image) {
  const bool twice = gtk_widget_get_scale_factor(GTK_WIDGET(image)) >= 2;
  RgbPicture picture;
  const int scale = twice && loadResourcePicture(kDialogPicture2xFile, picture) ? 2 : 1;
  if (scale == 1 && !loadResourcePicture(kDialogPictureFile, picture)) {
    gtk_image_clear(image);
    return;
  }
  GBytes* bytes = g_bytes_new(picture.rgb.data(), picture.rgb.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, FALSE, 8, picture.width,
                                                picture.height, picture.width * 3);
  // A surface of the picture's pixels at its scale keeps the dialog's size
  // in the dialog's units.
  cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixbuf, scale, nullptr);
  gtk_image_set_from_surface(image, surface);
  cairo_surface_destroy(surface);
  g_object_unref(pixbuf);
  g_bytes_unref(bytes);
}

// Our picture, or an empty area of its size when the file is missing; drawn
// anew when the dialog moves to a display of another scale.
GtkImage* newPicture() {
  GtkWidget* image = gtk_image_new();
  gtk_widget_set_size_request(image, kPictureWidth, kPictureHeight);
  showPictureAtScale(GTK_IMAGE(image));
  g_signal_connect(image, "notify::scale-factor",
                   G_CALLBACK(+[](GtkWidget* widget, GParamSpec*, gpointer) { showPictureAtScale(GTK_IMAGE(widget)); }),
                   nullptr);
  gtk_widget_set_halign(image, GTK_ALIGN_END);
  gtk_widget_set_valign(image, GTK_ALIGN_START);
  return GTK_IMAGE(image);
}

}  // namespace

ConfigDialogWindow::ConfigDialogWindow(ConfigDialogModel& model, std::uint32_t parentWindow)
    : model_(model), parentWindow_(parentWindow) {
  build();
  refresh();
  connectSignals();
}

ConfigDialogWindow::~ConfigDialogWindow() {
  gtk_widget_destroy(GTK_WIDGET(dialog_));
  if (foreignParent_) g_object_unref(foreignParent_);
}

void ConfigDialogWindow::build() {
  dialog_ = GTK_DIALOG(g_object_new(GTK_TYPE_DIALOG, "use-header-bar", FALSE, nullptr));
  GtkWindow* window = GTK_WINDOW(dialog_);
  gtk_window_set_title(window, kConfigDialogTitle);
  gtk_window_set_modal(window, TRUE);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);

  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 6);
  gtk_container_set_border_width(GTK_CONTAINER(grid), kDialogMargin);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(dialog_)), grid, TRUE, TRUE, 0);
  Controls& c = controls_;

  GtkWidget* video = addGroup(GTK_GRID(grid), "Video Mode", 0, 0, 1);
  c.modeList = GTK_COMBO_BOX_TEXT(gtk_combo_box_text_new());
  for (const std::string& entry : model_.modeEntries()) gtk_combo_box_text_append_text(c.modeList, entry.c_str());
  gtk_box_pack_start(GTK_BOX(video), GTK_WIDGET(c.modeList), FALSE, FALSE, 6);
  c.useDesktop = addCheckBox(video, "_Use Desktop Settings");
  c.vsync = addCheckBox(video, "_VSync");

  GtkWidget* options = addGroup(GTK_GRID(grid), "Options", 1, 0, 1);
  c.showFps = addCheckBox(options, "Show _FPS");
  c.mouseExit = addCheckBox(options, "E_xit on Mouse move");
  c.showTime = addCheckBox(options, "Show _Time");
  GtkWidget* clock = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_set_margin_start(clock, kIndent);
  GtkWidget* twelve = gtk_radio_button_new_with_mnemonic(nullptr, "_12 hrs");
  GtkWidget* twentyFour = gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(twelve), "_24 hrs");
  gtk_box_pack_start(GTK_BOX(clock), twelve, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(clock), twentyFour, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(options), clock, FALSE, FALSE, 0);
  c.twelveHours = GTK_TOGGLE_BUTTON(twelve);
  c.twentyFourHours = GTK_TOGGLE_BUTTON(twentyFour);

  c.picture = newPicture();
  gtk_grid_attach(GTK_GRID(grid), GTK_WIDGET(c.picture), 2, 0, 1, 1);

  // These starting texts are replaced by refresh() at once.
  GtkWidget* gamma = addGroup(GTK_GRID(grid), "Gamma Control", 0, 1, 2);
  GtkWidget* gammaRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  c.brightnessLabel = newLabel("Brightness 100%", 16);
  c.brightness = newSlider(DialogSlider::Brightness, 190);
  gtk_box_pack_start(GTK_BOX(gammaRow), GTK_WIDGET(c.brightnessLabel), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(gammaRow), GTK_WIDGET(c.brightness), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(gamma), gammaRow, FALSE, FALSE, 0);
  c.defaultGamma = addCheckBox(gamma, "Use default _gamma");

  GtkWidget* sounds = addGroup(GTK_GRID(grid), "Sounds", 2, 1, 1);
  GtkWidget* volumeRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  c.volumeLabel = newLabel("Volume (100%)", 13);
  c.volume = newSlider(DialogSlider::Volume, 150);
  gtk_box_pack_start(GTK_BOX(volumeRow), GTK_WIDGET(c.volumeLabel), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(volumeRow), GTK_WIDGET(c.volume), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(sounds), volumeRow, FALSE, FALSE, 0);
  GtkWidget* soundBoxes = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
  gtk_box_pack_start(GTK_BOX(sounds), soundBoxes, FALSE, FALSE, 0);
  c.enableMusic = addCheckBox(soundBoxes, "Enable _Music");
  c.enableSfx = addCheckBox(soundBoxes, "Enable _SFX");

  // Where the desktop forbids mode and gamma changes, a line below the
  // groups says why their controls are grey; elsewhere it takes no room.
  c.displayLimits = newLabel("", 0);
  gtk_label_set_line_wrap(c.displayLimits, TRUE);
  gtk_label_set_max_width_chars(c.displayLimits, 60);
  gtk_widget_set_no_show_all(GTK_WIDGET(c.displayLimits), TRUE);
  gtk_grid_attach(GTK_GRID(grid), GTK_WIDGET(c.displayLimits), 0, 2, 3, 1);

  GtkWidget* products = addGroup(GTK_GRID(grid), "Products", 0, 3, 3);
  gtk_orientable_set_orientation(GTK_ORIENTABLE(products), GTK_ORIENTATION_HORIZONTAL);
  c.productsText = newLabel(kProductsText, 0);
  gtk_box_pack_start(GTK_BOX(products), GTK_WIDGET(c.productsText), TRUE, TRUE, 0);
  c.visit = GTK_BUTTON(gtk_button_new_with_mnemonic("V_isit..."));
  c.about = GTK_BUTTON(gtk_button_new_with_mnemonic("_About..."));
  gtk_box_pack_start(GTK_BOX(products), GTK_WIDGET(c.visit), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(products), GTK_WIDGET(c.about), FALSE, FALSE, 0);

  // GTK's order, the affirmative button last, with the dialog's margin
  // round them as round the groups.
  c.cancel = GTK_BUTTON(gtk_dialog_add_button(dialog_, "_Cancel", kDialogCancel));
  c.ok = GTK_BUTTON(gtk_dialog_add_button(dialog_, "_OK", kDialogOk));
  gtk_dialog_set_default_response(dialog_, kDialogOk);
  GtkWidget* actions = gtk_widget_get_parent(GTK_WIDGET(c.ok));
  gtk_widget_set_margin_start(actions, kDialogMargin);
  gtk_widget_set_margin_end(actions, kDialogMargin);
  gtk_widget_set_margin_bottom(actions, kDialogMargin);
  gtk_widget_show_all(grid);

  boxes_ = {{{this, DialogBox::UseDesktop, c.useDesktop},
             {this, DialogBox::VSync, c.vsync},
             {this, DialogBox::ShowFps, c.showFps},
             {this, DialogBox::MouseExit, c.mouseExit},
             {this, DialogBox::ShowTime, c.showTime},
             {this, DialogBox::DefaultGamma, c.defaultGamma},
             {this, DialogBox::EnableMusic, c.enableMusic},
             {this, DialogBox::EnableSfx, c.enableSfx}}};
}

void ConfigDialogWindow::connectSignals() {
  for (BoxBinding& binding : boxes_)
    g_signal_connect(binding.button, "toggled", G_CALLBACK(onBoxToggled), &binding);
  g_signal_connect(controls_.twelveHours, "toggled", G_CALLBACK(onClockFormatToggled), this);
  g_signal_connect(controls_.modeList, "changed", G_CALLBACK(onModeChanged), this);
  // "value-changed" follows every way of moving a slider: drag, click on the
  // trough, keyboard and wheel.
  g_signal_connect(controls_.volume, "value-changed", G_CALLBACK(onSliderMoved), this);
  g_signal_connect(controls_.brightness, "value-changed", G_CALLBACK(onSliderMoved), this);
  g_signal_connect(controls_.visit, "clicked", G_CALLBACK(onVisit), this);
  g_signal_connect(controls_.about, "clicked", G_CALLBACK(onAbout), this);
  g_signal_connect(dialog_, "response", G_CALLBACK(onResponse), this);
  // Closing the window answers Cancel (the dialog's own handler, connected
  // first, says so); the window is only hidden, as this object owns it.
  g_signal_connect(dialog_, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
}

void ConfigDialogWindow::keepAboveParent() {
#ifdef GDK_WINDOWING_X11
  if (parentWindow_ == 0 || foreignParent_) return;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(dialog_));
  if (!GDK_IS_X11_DISPLAY(display)) return;
  // Null when the number names no window; the dialog then stands alone.
  foreignParent_ = gdk_x11_window_foreign_new_for_display(display, parentWindow_);
  if (!foreignParent_) return;
  gtk_widget_realize(GTK_WIDGET(dialog_));
  gdk_window_set_transient_for(gtk_widget_get_window(GTK_WIDGET(dialog_)), foreignParent_);
#endif
}

int ConfigDialogWindow::run() {
  keepAboveParent();
  // A request to end the program (SIGTERM, SIGINT) answers Cancel.
  const guint onTerm = g_unix_signal_add(SIGTERM, onTerminationRequest, this);
  const guint onInt = g_unix_signal_add(SIGINT, onTerminationRequest, this);
  gtk_widget_show(GTK_WIDGET(dialog_));
  // An OK whose save failed leaves the dialog open, unanswered.
  while (result_ == 0) gtk_dialog_run(dialog_);
  gtk_widget_hide(GTK_WIDGET(dialog_));
  g_source_remove(onTerm);
  g_source_remove(onInt);
  return result_;
}

gboolean ConfigDialogWindow::onTerminationRequest(gpointer data) {
  ConfigDialogWindow* self = static_cast<ConfigDialogWindow*>(data);
  if (self->errorBox_) gtk_dialog_response(self->errorBox_, GTK_RESPONSE_CLOSE);
  self->answer(kDialogCancel);
  gtk_dialog_response(self->dialog_, kDialogCancel);
  return G_SOURCE_CONTINUE;
}

void ConfigDialogWindow::showSaveFailure(const std::string& problem) { showError(kSaveFailureTitle, problem); }

void ConfigDialogWindow::showError(const char* title, const std::string& problem) {
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(dialog_), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                          GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", title);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", problem.c_str());
  gtk_window_set_title(GTK_WINDOW(box), title);
  errorBox_ = GTK_DIALOG(box);
  gtk_dialog_run(errorBox_);
  errorBox_ = nullptr;
  gtk_widget_destroy(box);
}

void ConfigDialogWindow::refresh() {
  refreshing_ = true;
  Controls& c = controls_;
  gtk_combo_box_set_active(GTK_COMBO_BOX(c.modeList), model_.selectedEntry());
  for (const BoxBinding& binding : boxes_) gtk_toggle_button_set_active(binding.button, model_.isTicked(binding.box));
  gtk_toggle_button_set_active(model_.twelveHours() ? c.twelveHours : c.twentyFourHours, TRUE);
  gtk_range_set_value(c.volume, model_.sliderPosition(DialogSlider::Volume));
  gtk_range_set_value(c.brightness, model_.sliderPosition(DialogSlider::Brightness));
  gtk_label_set_text(c.volumeLabel, model_.volumeLabel().c_str());
  gtk_label_set_text(c.brightnessLabel, model_.brightnessLabel().c_str());

  gtk_widget_set_sensitive(GTK_WIDGET(c.modeList), model_.isEnabled(DialogGroup::ModeList));
  gtk_widget_set_sensitive(GTK_WIDGET(c.useDesktop), model_.isEnabled(DialogGroup::DesktopChoice));
  gtk_widget_set_sensitive(GTK_WIDGET(c.defaultGamma), model_.isEnabled(DialogGroup::GammaChoice));
  const std::string limits = model_.displayLimits();
  gtk_label_set_text(c.displayLimits, limits.c_str());
  gtk_widget_set_visible(GTK_WIDGET(c.displayLimits), !limits.empty());
  const bool volume = model_.isEnabled(DialogGroup::Volume);
  gtk_widget_set_sensitive(GTK_WIDGET(c.volume), volume);
  gtk_widget_set_sensitive(GTK_WIDGET(c.volumeLabel), volume);
  const bool brightness = model_.isEnabled(DialogGroup::Brightness);
  gtk_widget_set_sensitive(GTK_WIDGET(c.brightness), brightness);
  gtk_widget_set_sensitive(GTK_WIDGET(c.brightnessLabel), brightness);
  const bool clock = model_.isEnabled(DialogGroup::ClockFormat);
  gtk_widget_set_sensitive(GTK_WIDGET(c.twelveHours), clock);
  gtk_widget_set_sensitive(GTK_WIDGET(c.twentyFourHours), clock);
  refreshing_ = false;
}

void ConfigDialogWindow::answer(int response) {
  if (result_ != 0) return;
  if (response == kDialogOk) {
    model_.accept();
    std::string problem;
    if (!saveSettings(problem)) {
      // Said where the user looks, and the dialog stays open: the choices
      // are not lost, and OK can be tried again or Cancel chosen.
      std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
      showSaveFailure(problem);
      return;
    }
    result_ = kDialogOk;
  } else {
    result_ = kDialogCancel;  // Cancel, Escape or the window's close button
  }
}

void ConfigDialogWindow::onBoxToggled(GtkToggleButton*, gpointer data) {
  BoxBinding* binding = static_cast<BoxBinding*>(data);
  if (binding->window->refreshing_) return;
  binding->window->model_.toggle(binding->box);
  binding->window->refresh();
}

void ConfigDialogWindow::onClockFormatToggled(GtkToggleButton* button, gpointer data) {
  ConfigDialogWindow* self = static_cast<ConfigDialogWindow*>(data);
  if (!self->refreshing_) self->model_.chooseTwelveHours(gtk_toggle_button_get_active(button));
}

void ConfigDialogWindow::onModeChanged(GtkComboBox* combo, gpointer data) {
  ConfigDialogWindow* self = static_cast<ConfigDialogWindow*>(data);
  if (!self->refreshing_) self->model_.selectEntry(gtk_combo_box_get_active(combo));
}

void ConfigDialogWindow::onSliderMoved(GtkRange* range, gpointer data) {
  ConfigDialogWindow* self = static_cast<ConfigDialogWindow*>(data);
  if (self->refreshing_) return;
  const DialogSlider slider = range == self->controls_.volume ? DialogSlider::Volume : DialogSlider::Brightness;
  self->model_.moveSlider(slider, static_cast<int>(std::lround(gtk_range_get_value(range))));
  self->refresh();
}

void ConfigDialogWindow::onVisit(GtkButton*, gpointer data) {
  // Returns at once; only a browser that cannot be started at all is told.
  if (platform::openWebAddress(kProjectWebAddress)) return;
  static_cast<ConfigDialogWindow*>(data)->showError(
      kVisitFailureTitle, std::string("No web browser could be started for ") + kProjectWebAddress +
                              ": xdg-open (from the package xdg-utils) is not installed.");
}

void ConfigDialogWindow::onAbout(GtkButton*, gpointer data) {
  runAboutBox(GTK_WINDOW(static_cast<ConfigDialogWindow*>(data)->dialog_));
}

void ConfigDialogWindow::onResponse(GtkDialog*, gint response, gpointer data) {
  static_cast<ConfigDialogWindow*>(data)->answer(response);
}

}  // namespace shell
