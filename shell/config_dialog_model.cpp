// The configuration dialog's rules; see config_dialog_model.h.
#include "shell/config_dialog_model.h"

#include <algorithm>
#include <cstdio>

namespace shell {

const char kConfigDialogTitle[] = "Veltrano Configuration";
const char kProductsText[] = "Visit our website for more great 3D screensavers";

namespace {

// The list's minimums, applied in listedModes: a mode is skipped when any one of width, height or
// depth falls below them, so 800 × 600 at 8 bits is not offered.
constexpr int kMinimumWidth = 640;   // pixels
constexpr int kMinimumHeight = 480;  // pixels
constexpr int kMinimumDepth = 16;    // bits per pixel
// The brightness value shown as 100%: brightnessLabel adds 50, so Gamma 50 reads "Brightness
// (100%)".
constexpr int kNeutralGamma = 50;

// Any nonzero flag becomes 0 and only 0 becomes 1, so a stored 2 flips to 0.
std::uint8_t flipped(std::uint8_t flag) { return flag ? 0 : 1; }

}  // namespace

// Entries are later matched by this exact text in selectMode and read back by parseModeEntry, so
// the three must keep one format: 800, 600, 32 gives "800 x 600 32 bits".
std::string formatModeEntry(int width, int height, int bitsPerPixel) {
  char text[64];
  std::snprintf(text, sizeof text, "%d x %d %d bits", width, height, bitsPerPixel);
  return text;
}

bool parseModeEntry(const std::string& text, int& width, int& height, int& bitsPerPixel) {
  int w = 0, h = 0, bits = 0;
  // The numbers go through locals so a partial match, such as "800 x 600", leaves the caller's
  // outputs unchanged.
  if (std::sscanf(text.c_str(), "%d x %d %d bits", &w, &h, &bits) != 3) return false;
  width = w;
  height = h;
  bitsPerPixel = bits;
  return true;
}

std::vector<platform::DisplayMode> listedModes(const std::vector<platform::DisplayMode>& modes) {
  std::vector<platform::DisplayMode> listed;
  for (const platform::DisplayMode& mode : modes) {
    if (mode.width < kMinimumWidth || mode.height < kMinimumHeight || mode.bitsPerPixel < kMinimumDepth)
      continue;
    // Only the entry just before is compared, so duplicates are dropped only when adjacent: with
    // 1024 × 768 between two 800 × 600 × 32 modes, both 800 × 600 entries stay.
    if (!listed.empty()) {
      const platform::DisplayMode& last = listed.back();
      if (last.width == mode.width && last.height == mode.height && last.bitsPerPixel == mode.bitsPerPixel)
        continue;
    }
    listed.push_back(mode);
  }
  return listed;
}

ConfigDialogModel::ConfigDialogModel(Settings& settings, const std::vector<platform::DisplayMode>& modes,
                                     std::optional<platform::DisplayMode> desktop,
                                     platform::DisplayControl control)
    : settings_(settings), desktop_(desktop), control_(control) {
  for (const platform::DisplayMode& mode : listedModes(modes))
    entries_.push_back(formatModeEntry(mode.width, mode.height, mode.bitsPerPixel));
  // When the saved mode is not in the list, selected_ stays -1 and accept leaves Width, Height and
  // Depth as they were.
  if (settings_.UseDesktop)
    selectDesktopMode();
  else
    selectMode(settings_.Width, settings_.Height, settings_.Depth);
  // Only TimeFormat 1 means twelve hours; any other stored value shows "24 hrs".
  twelveHours_ = settings_.TimeFormat == 1;
}

ConfigDialogModel::~ConfigDialogModel() = default;

bool ConfigDialogModel::isTicked(DialogBox box) const {
  switch (box) {
    case DialogBox::UseDesktop: return settings_.UseDesktop != 0;
    case DialogBox::VSync: return settings_.VSync != 0;
    case DialogBox::ShowFps: return settings_.ShowFPS != 0;
    case DialogBox::MouseExit: return settings_.MouseExit != 0;
    case DialogBox::ShowTime: return settings_.ShowClock != 0;
    case DialogBox::DefaultGamma: return settings_.DefGamma != 0;
    case DialogBox::EnableMusic: return settings_.EnableMusic != 0;
    case DialogBox::EnableSfx: return settings_.EnableSFX != 0;
  }
  // Reached only for a value outside the enum's listed cases.
  return false;
}

int ConfigDialogModel::sliderMinimum(DialogSlider slider) { return slider == DialogSlider::Volume ? 1 : 0; }

int ConfigDialogModel::sliderMaximum(DialogSlider) { return 100; }

int ConfigDialogModel::sliderPosition(DialogSlider slider) const {
  // A stored value outside the range shows at the nearest end; the setting
  // itself changes only when the slider is moved.
  const int value = slider == DialogSlider::Volume ? settings_.Volume : settings_.Gamma;
  // A stored Volume of 150 shows at 100, and 0 shows at 1.
  return std::clamp(value, sliderMinimum(slider), sliderMaximum(slider));
}

std::string ConfigDialogModel::volumeLabel() const {
  return "Volume (" + std::to_string(settings_.Volume) + "%)";
}

std::string ConfigDialogModel::brightnessLabel() const {
  // Uses the stored Gamma, not the clamped slider position.
  return "Brightness (" + std::to_string(settings_.Gamma + 50) + "%)";
}

bool ConfigDialogModel::isEnabled(DialogGroup group) const {
  switch (group) {
    // The list is off either when modes cannot be switched or when the desktop's mode is used.
    case DialogGroup::ModeList: return control_.modeSwitch && !settings_.UseDesktop;
    case DialogGroup::DesktopChoice: return control_.modeSwitch;
    case DialogGroup::Volume: return settings_.EnableMusic || settings_.EnableSFX;
    case DialogGroup::Brightness: return control_.gammaRamp && !settings_.DefGamma;
    case DialogGroup::GammaChoice: return control_.gammaRamp;
    case DialogGroup::ClockFormat: return settings_.ShowClock != 0;
  }
  return true;
}

std::string ConfigDialogModel::displayLimits() const {
  // The case with both limits is tested first so it gets its own combined sentence.
  if (!control_.modeSwitch && !control_.gammaRamp)
    return "This desktop lets no program change the video mode or the brightness: the saver shows each screen as "
           "it is.";
  if (!control_.modeSwitch) return "This desktop lets no program change the video mode: the saver uses the desktop's.";
  if (!control_.gammaRamp) return "This desktop lets no program change the brightness.";
  return "";
}

void ConfigDialogModel::selectEntry(int index) {
  // An out-of-range index clears the selection rather than keeping the previous one.
  selected_ = index >= 0 && index < static_cast<int>(entries_.size()) ? index : -1;
}

void ConfigDialogModel::toggle(DialogBox box) {
  switch (box) {
    case DialogBox::UseDesktop:
      settings_.UseDesktop = flipped(settings_.UseDesktop);
      // Only ticking selects the desktop's entry; unticking keeps whatever is selected.
      if (settings_.UseDesktop) selectDesktopMode();
      break;
    case DialogBox::VSync: settings_.VSync = flipped(settings_.VSync); break;
    case DialogBox::ShowFps: settings_.ShowFPS = flipped(settings_.ShowFPS); break;
    case DialogBox::MouseExit: settings_.MouseExit = flipped(settings_.MouseExit); break;
    case DialogBox::ShowTime: settings_.ShowClock = flipped(settings_.ShowClock); break;
    case DialogBox::DefaultGamma:
      // Either way the brightness goes back to neutral.
      settings_.DefGamma = flipped(settings_.DefGamma);
      settings_.Gamma = kNeutralGamma;
      break;
    case DialogBox::EnableMusic: settings_.EnableMusic = flipped(settings_.EnableMusic); break;
    case DialogBox::EnableSfx: settings_.EnableSFX = flipped(settings_.EnableSFX); break;
  }
}

void ConfigDialogModel::moveSlider(DialogSlider slider, int position) {
  // The position is clamped before it is stored, so a slider can never write Volume 0.
  position = std::clamp(position, sliderMinimum(slider), sliderMaximum(slider));
  if (slider == DialogSlider::Volume)
    settings_.Volume = position;
  else
    settings_.Gamma = position;
  settings_.Detail = 0;
}

void ConfigDialogModel::restoreDefaults() {
  // The desktop's entry is selected whatever UseDesktop was; EnableSFX, Detail and the clock radio
  // are not reset here.
  selectDesktopMode();
  settings_.UseDesktop = 1;
  settings_.EnableMusic = 1;
  settings_.Volume = 100;
  settings_.Gamma = kNeutralGamma;
  settings_.ShowClock = 1;
  settings_.ShowFPS = 0;
  settings_.VSync = 0;
  settings_.MouseExit = 0;
  settings_.Random = 0;
  settings_.DefGamma = 1;
}

void ConfigDialogModel::accept() {
  // With no selection the stored mode is kept; entries come from formatModeEntry, so parsing one
  // succeeds.
  if (selected_ >= 0) {
    int width = 0, height = 0, bits = 0;
    if (parseModeEntry(entries_[selected_], width, height, bits)) {
      settings_.Width = width;
      settings_.Height = height;
      settings_.Depth = bits;
    }
  }
  settings_.TimeFormat = twelveHours_ ? 1 : 0;
  settings_.English = 0;
}

void ConfigDialogModel::selectMode(int width, int height, int bitsPerPixel) {
  const std::string text = formatModeEntry(width, height, bitsPerPixel);
  const auto found = std::find(entries_.begin(), entries_.end(), text);
  // With non-adjacent duplicates in the list, the earliest matching entry is selected.
  if (found != entries_.end()) selected_ = static_cast<int>(found - entries_.begin());
}

void ConfigDialogModel::selectDesktopMode() {
  // Without a readable desktop mode the selection is left unchanged.
  if (desktop_) selectMode(desktop_->width, desktop_->height, desktop_->bitsPerPixel);
}

}  // namespace shell
