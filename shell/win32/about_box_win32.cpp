// The About box on Windows; see about_box_win32.h.
#include "shell/win32/about_box_win32.h"

#include <string>

#include "resources/about_text.h"
#include "resources/resource_ids.h"
#include "shell/project_info.h"

namespace shell {
namespace {

// Our texts are UTF-8 (the credits carry a copyright sign): shown through
// the control's wide-character text.
void setTextUtf8(HWND dialog, int control, const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (length <= 0) return;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
  SetDlgItemTextW(dialog, control, wide.c_str());
}

// The product, its version, our credits, the licence and where the project
// lives, one to a line (eight lines: as many as the text area holds).
std::string aboutText() {
  return std::string(kProductName) + "\nVersion " + kProductVersion + "\n\n" + resources::kAboutCreditsShort + "\n" +
         kLicenceName + "\n" + kProjectWebAddress;
}

INT_PTR CALLBACK aboutBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      setTextUtf8(dialog, IDC_ABOUT_TEXT, aboutText());
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void runAboutBox(HWND owner) {
  DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUT), owner, aboutBoxProc, 0);
}

}  // namespace shell
