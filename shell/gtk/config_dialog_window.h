// The configuration dialog's GTK view: builds the window with its groups and
// controls, forwards every user action to the ConfigDialogModel and redraws
// every control from the model afterwards. OK hands the model's accept() to
// the settings store; Cancel, Escape and closing the window save nothing.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <cstdint>
#include <string>

#include "shell/config_dialog.h"
#include "shell/config_dialog_model.h"

namespace shell {

// Response numbers of the two dialog buttons (their ids on Windows).
constexpr int kDialogOk = 1;
constexpr int kDialogCancel = 2;

class ConfigDialogWindow {
 public:
  // The widgets, for the view's own use and for driving it in tests.
  struct Controls {
    GtkComboBoxText* modeList = nullptr;
    GtkToggleButton* useDesktop = nullptr;
    GtkToggleButton* vsync = nullptr;
    GtkToggleButton* showFps = nullptr;
    GtkToggleButton* mouseExit = nullptr;
    GtkToggleButton* showTime = nullptr;
    GtkToggleButton* twelveHours = nullptr;
    GtkToggleButton* twentyFourHours = nullptr;
    GtkLabel* brightnessLabel = nullptr;
    GtkRange* brightness = nullptr;
    GtkToggleButton* defaultGamma = nullptr;
    GtkLabel* volumeLabel = nullptr;
    GtkRange* volume = nullptr;
    GtkToggleButton* enableMusic = nullptr;
    GtkToggleButton* enableSfx = nullptr;
    GtkLabel* displayLimits = nullptr;  // shown only where the desktop forbids mode or gamma changes
    GtkImage* picture = nullptr;
    GtkLabel* productsText = nullptr;
    GtkButton* visit = nullptr;
    GtkButton* about = nullptr;
    GtkButton* ok = nullptr;
    GtkButton* cancel = nullptr;
  };

  // Builds the dialog (not yet shown) on `model`. A non-zero `parentWindow`
  // is the host's X11 window number, which the dialog is kept above.
  ConfigDialogWindow(ConfigDialogModel& model, std::uint32_t parentWindow);
  virtual ~ConfigDialogWindow();

  ConfigDialogWindow(const ConfigDialogWindow&) = delete;
  ConfigDialogWindow& operator=(const ConfigDialogWindow&) = delete;

  GtkDialog* dialog() const { return dialog_; }
  const Controls& controls() const { return controls_; }

  // Shows the dialog and returns when it is closed, with kDialogOk or
  // kDialogCancel. An OK whose save fails shows why in a message box and
  // leaves the dialog open; SIGTERM or SIGINT answers Cancel.
  int run();

  // kDialogOk or kDialogCancel once the dialog has been answered, else 0.
  int result() const { return result_; }

 private:
  struct BoxBinding {
    ConfigDialogWindow* window;
    DialogBox box;
    GtkToggleButton* button;
  };

  void build();
  void connectSignals();
  void keepAboveParent();
  // Sets every control from the model without reacting to the changes.
  void refresh();
  void answer(int response);
  void showSaveFailure(const std::string& problem);
  // A modal error box above the dialog; returns when it is dismissed.
  void showError(const char* title, const std::string& problem);

  static void onBoxToggled(GtkToggleButton* button, gpointer binding);
  static void onClockFormatToggled(GtkToggleButton* button, gpointer self);
  static void onModeChanged(GtkComboBox* combo, gpointer self);
  static void onSliderMoved(GtkRange* range, gpointer self);
  static void onVisit(GtkButton* button, gpointer self);
  static void onAbout(GtkButton* button, gpointer self);
  static void onResponse(GtkDialog* dialog, gint response, gpointer self);
  static gboolean onTerminationRequest(gpointer self);

  ConfigDialogModel& model_;
  std::uint32_t parentWindow_;
  GtkDialog* dialog_ = nullptr;
  GdkWindow* foreignParent_ = nullptr;
  GtkDialog* errorBox_ = nullptr;  // an error box while it is up
  Controls controls_;
  std::array<BoxBinding, 8> boxes_{};
  bool refreshing_ = false;
  int result_ = 0;
};

}  // namespace shell
