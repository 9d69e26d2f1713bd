// The configuration dialog's logic, free of any toolkit: which video modes
// the list offers, what every control shows, which controls are enabled, and
// what each click, slider move and OK does to the settings. A view (the GTK
// dialog) forwards the user's actions here and then redraws every control
// from the model, so the rules are one testable class.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/settings.h"

namespace shell {

// The tick boxes that have a handler of their own.
enum class DialogBox {
  UseDesktop,    // "Use Desktop Settings"
  VSync,         // "VSync"
  ShowFps,       // "Show FPS"
  MouseExit,     // "Exit on Mouse move"
  ShowTime,      // "Show Time"
  DefaultGamma,  // "Use default gamma"
  EnableMusic,   // "Enable Music"
  EnableSfx,     // "Enable SFX"
};

enum class DialogSlider { Volume, Brightness };

// Controls whose enabled state follows a setting, or what the window
// system allows.
enum class DialogGroup {
  ModeList,       // off while the desktop's mode is used, or modes cannot be switched
  DesktopChoice,  // the "Use Desktop Settings" box: off where modes cannot be switched
  Volume,         // the volume slider and its label: music or sound effects on
  Brightness,     // the brightness slider and its label: default gamma off, and a ramp settable
  GammaChoice,    // the "Use default gamma" box: off where no ramp can be set
  ClockFormat,    // the "12 hrs" and "24 hrs" radios: the clock shown
};

// Fixed texts of the dialog.
extern const char kConfigDialogTitle[];   // "Veltrano Configuration"
extern const char kProductsText[];        // the line in the "Products" group

// "W x H B bits", the text of one video mode entry.
std::string formatModeEntry(int width, int height, int bitsPerPixel);

// Reads an entry text back; false (outputs untouched) unless all three
// numbers are there.
bool parseModeEntry(const std::string& text, int& width, int& height, int& bitsPerPixel);

// The modes the list offers, in the display's order: at least 640 × 480 at
// 16 bits, and a mode equal in size and depth to the one listed just before
// it (the same mode at another refresh rate) is listed once.
std::vector<platform::DisplayMode> listedModes(const std::vector<platform::DisplayMode>& modes);

class ConfigDialogModel {
 public:
  // Opens the dialog on `settings`, which the model edits in place. `modes`
  // is everything the primary display offers; `desktop` its current mode,
  // when it can be read; `control` what the window system lets the saver
  // change (Wayland: neither the mode nor the gamma ramp).
  ConfigDialogModel(Settings& settings, const std::vector<platform::DisplayMode>& modes,
                    std::optional<platform::DisplayMode> desktop,
                    platform::DisplayControl control = {true, true});
  virtual ~ConfigDialogModel();

  // --- what the controls show
  const std::vector<std::string>& modeEntries() const { return entries_; }
  int selectedEntry() const { return selected_; }  // -1: nothing selected
  bool isTicked(DialogBox box) const;
  bool twelveHours() const { return twelveHours_; }  // else "24 hrs" is on
  int sliderPosition(DialogSlider slider) const;
  static int sliderMinimum(DialogSlider slider);
  static int sliderMaximum(DialogSlider slider);
  static int sliderPageSize() { return 10; }
  std::string volumeLabel() const;      // "Volume (V%)"
  std::string brightnessLabel() const;  // "Brightness (G+50%)"
  bool isEnabled(DialogGroup group) const;
  // Why controls are off whatever the settings say, in a sentence for the
  // user; "" when the window system allows them all.
  std::string displayLimits() const;

  // --- what the user does
  // Picks a list entry (-1 clears the selection); read on OK.
  void selectEntry(int index);
  // Picks one of the clock radios; read on OK.
  void chooseTwelveHours(bool twelveHours) { twelveHours_ = twelveHours; }
  // A tick box was clicked: flips its setting and applies what goes with it.
  void toggle(DialogBox box);
  // A slider moved by any means (drag, click, keyboard, wheel): its setting
  // follows and Detail becomes 0.
  void moveSlider(DialogSlider slider, int position);
  // The Restore Defaults set; nothing is saved until OK.
  void restoreDefaults();
  // OK: the selected entry's mode, the clock format and English = 0 go into
  // the settings. The caller saves them.
  void accept();

 private:
  // Selects the entry showing `mode`; the selection stays when none does.
  void selectMode(int width, int height, int bitsPerPixel);
  void selectDesktopMode();

  Settings& settings_;
  std::vector<std::string> entries_;
  std::optional<platform::DisplayMode> desktop_;
  platform::DisplayControl control_;
  int selected_ = -1;
  bool twelveHours_ = false;
};

}  // namespace shell
