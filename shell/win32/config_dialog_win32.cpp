// The configuration dialog on Windows: dialog 101 of the program's
// resources, run modally with DialogBoxParamA. Its procedure hands every
// click, list choice and slider move to the ConfigDialogModel (the rules the
// GTK view follows too) and then sets every control from the model. OK saves
// through the settings store (the registry); Cancel, Escape and the close box
// save nothing.
#include <windows.h>
#include <commctrl.h>
// A Win32 macro (DialogBoxA), and the model's name for the tick boxes.
#undef DialogBox

#include <algorithm>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "resources/resource_ids.h"
#include "shell/config_dialog.h"
#include "shell/config_dialog_model.h"
#include "shell/project_info.h"
#include "shell/settings.h"
#include "shell/settings_store.h"
#include "shell/win32/about_box_win32.h"

namespace shell {
namespace {

struct BoxControl {
  int id;
  DialogBox box;
};
constexpr BoxControl kBoxes[] = {
    {IDC_USE_DESKTOP, DialogBox::UseDesktop}, {IDC_VSYNC, DialogBox::VSync},
    {IDC_SHOW_FPS, DialogBox::ShowFps},       {IDC_MOUSE_EXIT, DialogBox::MouseExit},
    {IDC_SHOW_TIME, DialogBox::ShowTime},     {IDC_DEFAULT_GAMMA, DialogBox::DefaultGamma},
    {IDC_ENABLE_MUSIC, DialogBox::EnableMusic}, {IDC_ENABLE_SFX, DialogBox::EnableSfx},
};

struct SliderControl {
  int id;
  int labelId;
  DialogSlider slider;
  DialogGroup group;
};
constexpr SliderControl kSliders[] = {
    {IDC_VOLUME, IDC_VOLUME_LABEL, DialogSlider::Volume, DialogGroup::Volume},
    {IDC_BRIGHTNESS, IDC_BRIGHTNESS_LABEL, DialogSlider::Brightness, DialogGroup::Brightness},
};

constexpr UINT_PTR kTerminationTimer = 1;
constexpr UINT kTerminationPollMs = 200;

ConfigDialogModel& modelOf(HWND dialog) {
  return *reinterpret_cast<ConfigDialogModel*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void enable(HWND dialog, int control, bool enabled) { EnableWindow(GetDlgItem(dialog, control), enabled); }

std::string sliderLabel(const ConfigDialogModel& model, DialogSlider slider) {
  return slider == DialogSlider::Volume ? model.volumeLabel() : model.brightnessLabel();
}

// A slider's label grows to the right until its whole text shows: in the
// dialog's font "Brightness (100%)" is wider than the template's label. It
// stops at its slider, so nothing else of the layout moves.
void fitLabel(HWND dialog, int labelId, int sliderId) {
  const HWND label = GetDlgItem(dialog, labelId);
  const HWND slider = GetDlgItem(dialog, sliderId);
  char text[64] = "";
  const int length = GetWindowTextA(label, text, sizeof text);
  SIZE extent{};
  const HDC context = GetDC(label);
  const HGDIOBJ previous = SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
  GetTextExtentPoint32A(context, text, length, &extent);
  SelectObject(context, previous);
  ReleaseDC(label, context);

  RECT place{}, sliderPlace{};
  GetWindowRect(label, &place);
  GetWindowRect(slider, &sliderPlace);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&sliderPlace), 2);
  const LONG width = std::min<LONG>(extent.cx, sliderPlace.left - place.left);
  if (width <= place.right - place.left) return;
  SetWindowPos(label, nullptr, 0, 0, width, place.bottom - place.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sets every control from the model.
void refresh(HWND dialog, const ConfigDialogModel& model) {
  SendDlgItemMessageA(dialog, IDC_MODE_LIST, CB_SETCURSEL, static_cast<WPARAM>(model.selectedEntry()), 0);
  for (const BoxControl& box : kBoxes) CheckDlgButton(dialog, box.id, model.isTicked(box.box) ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(dialog, IDC_24_HOURS, IDC_12_HOURS, model.twelveHours() ? IDC_12_HOURS : IDC_24_HOURS);
  for (const SliderControl& slider : kSliders) {
    SendDlgItemMessageA(dialog, slider.id, TBM_SETPOS, TRUE, model.sliderPosition(slider.slider));
    SetDlgItemTextA(dialog, slider.labelId, sliderLabel(model, slider.slider).c_str());
    fitLabel(dialog, slider.labelId, slider.id);
    const bool enabled = model.isEnabled(slider.group);
    enable(dialog, slider.id, enabled);
    enable(dialog, slider.labelId, enabled);
  }
  enable(dialog, IDC_MODE_LIST, model.isEnabled(DialogGroup::ModeList));
  const bool clock = model.isEnabled(DialogGroup::ClockFormat);
  enable(dialog, IDC_12_HOURS, clock);
  enable(dialog, IDC_24_HOURS, clock);
}

void open(HWND dialog, ConfigDialogModel& model) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&model));
  for (const std::string& entry : model.modeEntries())
    SendDlgItemMessageA(dialog, IDC_MODE_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  for (const SliderControl& slider : kSliders) {
    SendDlgItemMessageA(dialog, slider.id, TBM_SETRANGEMIN, FALSE, ConfigDialogModel::sliderMinimum(slider.slider));
    SendDlgItemMessageA(dialog, slider.id, TBM_SETRANGEMAX, FALSE, ConfigDialogModel::sliderMaximum(slider.slider));
    SendDlgItemMessageA(dialog, slider.id, TBM_SETPAGESIZE, 0, ConfigDialogModel::sliderPageSize());
  }
  SetDlgItemTextA(dialog, IDC_PRODUCTS_TEXT, kProductsText);
  refresh(dialog, model);
  // A request to end the program (a console's Ctrl+C) answers Cancel.
  SetTimer(dialog, kTerminationTimer, kTerminationPollMs, nullptr);
}

// OK: the model's choices go into the settings, which are saved. A save that
// fails says why and leaves the dialog open, so nothing chosen is lost.
void accept(HWND dialog, ConfigDialogModel& model) {
  model.accept();
  std::string problem;
  if (!saveSettings(problem)) {
    platform::showMessageBox(problem, kSaveFailureTitle);
    return;
  }
  EndDialog(dialog, IDOK);
}

bool command(HWND dialog, ConfigDialogModel& model, int id, int code) {
  for (const BoxControl& box : kBoxes) {
    if (id == box.id && code == BN_CLICKED) {
      model.toggle(box.box);
      refresh(dialog, model);
      return true;
    }
  }
  switch (id) {
    case IDOK:
      accept(dialog, model);
      return true;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return true;
    case IDC_12_HOURS:
    case IDC_24_HOURS:
      if (code == BN_CLICKED) model.chooseTwelveHours(id == IDC_12_HOURS);
      return true;
    case IDC_MODE_LIST:
      if (code != CBN_SELCHANGE) return false;
      model.selectEntry(static_cast<int>(SendDlgItemMessageA(dialog, IDC_MODE_LIST, CB_GETCURSEL, 0, 0)));
      return true;
    case IDC_RESTORE_DEFAULTS:
      model.restoreDefaults();
      refresh(dialog, model);
      return true;
    case IDC_VISIT:
      platform::openWebAddress(kProjectWebAddress);  // a failure is silent
      return true;
    case IDC_ABOUT:
      runAboutBox(dialog);
      return true;
    default:
      return false;
  }
}

// Any move of a slider (drag, click, keyboard, wheel) reaches the model once
// its position has changed.
void sliderMoved(HWND dialog, ConfigDialogModel& model, HWND control) {
  const int id = GetDlgCtrlID(control);
  for (const SliderControl& slider : kSliders) {
    if (id != slider.id) continue;
    const int position = static_cast<int>(SendMessageA(control, TBM_GETPOS, 0, 0));
    if (position == model.sliderPosition(slider.slider)) return;
    model.moveSlider(slider.slider, position);
    refresh(dialog, model);
  }
}

INT_PTR CALLBACK configDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      open(dialog, *reinterpret_cast<ConfigDialogModel*>(lParam));
      return TRUE;
    case WM_HSCROLL:
      sliderMoved(dialog, modelOf(dialog), reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_COMMAND:
      return command(dialog, modelOf(dialog), LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_TIMER:
      if (wParam != kTerminationTimer) return FALSE;
      if (platform::terminationRequested()) EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int runConfigDialog(std::uint32_t parentWindow) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  platform::catchTerminationRequests();

  std::optional<platform::DisplayMode> desktop;
  platform::DisplayMode mode;
  if (platform::desktopMode(mode)) desktop = mode;
  ConfigDialogModel model(settings(), platform::displayModes(), desktop);

  // The host's window owns the dialog when it names one.
  HWND owner = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(parentWindow));
  if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
  const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIGURATION), owner,
                                         configDialogProc, reinterpret_cast<LPARAM>(&model));
  if (result == -1 || result == 0) {
    platform::showMessageBox("The configuration dialog cannot be shown.", kProductName);
    return 1;
  }
  return 0;
}

}  // namespace shell
