// The configuration dialog of the built veltrano.scr (/c) under Wine, driven
// from here with window messages: dialog 101 shows its controls where the
// template puts them and as the registry's settings say; OK writes the
// registry, Cancel leaves it as it was; "About..." opens dialog 105, which
// names the version, the licence and where the project lives.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "shell/config_dialog_model.h"
#include "shell/project_info.h"
#include "support/temp_folder.h"
#include "win32/saver_process.h"

namespace {

namespace fs = std::filesystem;

// SetUp and TearDown both delete this whole tree under HKEY_CURRENT_USER, so each test sees only
// the values SetUp writes.
constexpr char kKey[] = "Software\\Korvessa\\Veltrano";
constexpr DWORD kWaitMs = 60000;

// Reads the saver's output file for failure messages; it gives an empty string when the file is
// missing.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An ASSERT inside a void helper ends only the helper when it fails, not the test. The value's 4
// bytes are stored as a REG_DWORD.
void putNumber(const char* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// Every value under the key, by name: "number" for a REG_DWORD, the type
// otherwise.
std::map<std::string, std::string> storedValues() {
  std::map<std::string, std::string> values;
  HKEY key = nullptr;
  // A missing key gives an empty map.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD nameLength = sizeof name, type = 0;
    BYTE data[512];
    DWORD size = sizeof data;
    // Enumeration stops at the first index for which the call does not succeed; after the last
    // value that is ERROR_NO_MORE_ITEMS.
    if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    DWORD number = 0;
    // A DWORD whose data is not 4 bytes long reads as 0.
    if (type == REG_DWORD && size == sizeof number) std::memcpy(&number, data, sizeof number);
    values[name] = type == REG_DWORD ? std::to_string(number) : "type " + std::to_string(type);
  }
  RegCloseKey(key);
  return values;
}

std::string windowText(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);  // WM_GETTEXT reaches into other processes
  return text;
}

std::string className(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// Dispatches messages queued for the test's own thread, sleeping 20 ms between rounds, until the
// given time has passed.
void pumpFor(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (GetTickCount64() < end) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(20);
  }
}

// The dialog box of `process` with `title`, waiting for it to appear; its
// owner must be `owner` when one is given.
HWND findDialog(HANDLE process, const char* title, HWND owner = nullptr) {
  // Makes up to 600 searches 50 ms apart, about 30 s in all; "#32770" is the class of dialog
  // boxes.
  for (int attempt = 0; attempt < 600; ++attempt) {
    for (HWND window = FindWindowExA(nullptr, nullptr, "#32770", title); window != nullptr;
         window = FindWindowExA(nullptr, window, "#32770", title)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(window, &pid);
      // A window counts only if the saver process owns it, it is visible, and, when an owner is
      // given, that window owns it; this is what tells the About box apart from other windows with
      // the same title.
      if (pid == GetProcessId(process) && IsWindowVisible(window) && (owner == nullptr || GetWindow(window, GW_OWNER) == owner))
        return window;
    }
    // Gives up at once when the saver has exited, instead of waiting out the remaining searches.
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return nullptr;
    pumpFor(50);
  }
  return nullptr;
}

// The text of entry `index` of a combo box in another process (through the
// wide-character message, which Wine carries across processes intact).
std::string listEntry(HWND list, LRESULT index) {
  wchar_t text[64] = {};
  // An entry of 64 characters or more would not fit the buffer together with its terminator, so it
  // yields an empty string.
  if (SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) >= 64) return {};
  SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  std::string narrow;
  // Narrowing keeps the low byte of each character.
  for (const wchar_t* c = text; *c; ++c) narrow += static_cast<char>(*c);
  return narrow;
}

bool ticked(HWND dialog, int id) { return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
// The click is sent, not posted, so it returns only after the dialog has handled it, and the
// checks that follow see its effect.
void click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

class ConfigDialogWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    // Deleting the tree first means no value from an earlier test or run survives.
    RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
    folder_ = testsupport::makeTempFolder("veltrano-dialog");
    ASSERT_FALSE(folder_.empty());
    // A known starting set: the mode is the desktop's size at 16 bits (Wine
    // offers each size at 32 and 16 bits), not the desktop mode itself; the
    // volume at 60 and brightness at 70 with the default gamma off.
    DEVMODEA desktop{};
    desktop.dmSize = sizeof desktop;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &desktop));
    // The mode is written in the form "W x H N bits" that the dialog's list uses, so the selected
    // entry can be compared as text.
    storedMode_ = std::to_string(desktop.dmPelsWidth) + " x " + std::to_string(desktop.dmPelsHeight) + " 16 bits";
    for (const auto& [name, value] : std::map<std::string, DWORD>{{"UseDesktop", 0},
                                                                  {"Width", desktop.dmPelsWidth},
                                                                  {"Height", desktop.dmPelsHeight},
                                                                  {"Depth", 16},
                                                                  {"ShowFPS", 0},
                                                                  {"ShowClock", 1},
                                                                  {"TimeFormat", 1},
                                                                  {"MouseExit", 1},
                                                                  {"EnableMusic", 0},
                                                                  {"EnableSFX", 0},
                                                                  {"Volume", 60},
                                                                  {"DefGamma", 0},
                                                                  {"Gamma", 70},
                                                                  {"English", 1},
                                                                  {"Detail", 3}}) {
      putNumber(name.c_str(), value);
    }
  }
  void TearDown() override {
    // exitStatus sets process_ back to null, so this wait only happens when a test stopped before
    // the dialog closed.
    if (process_ != nullptr) win32test::waitForExit(process_, 1);  // ends one left running
    RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Starts veltrano.scr /c and finds its dialog.
  HWND open() {
    // The saver writes its output to output.txt in the test's own folder, and failure messages
    // quote it.
    process_ = win32test::startSaver("/c", output());
    if (process_ == nullptr) return nullptr;
    return findDialog(process_, shell::kConfigDialogTitle);
  }
  // The program's exit status once the dialog has closed.
  int exitStatus() {
    // Clearing process_ stops TearDown from waiting on the same process again.
    const int status = win32test::waitForExit(process_, kWaitMs);
    process_ = nullptr;
    return status;
  }
  std::string output() const { return (fs::path(folder_) / "output.txt").string(); }

  std::string folder_;
  std::string storedMode_;  // the stored mode's entry text
  HANDLE process_ = nullptr;
};

TEST_F(ConfigDialogWin32, ShowsEveryControlOfTheTemplateWhereItBelongsAndAsTheRegistrySays) {
  const HWND dialog = open();
  ASSERT_NE(dialog, nullptr) << "no dialog: " << readText(output());
  RECT client{};
  GetClientRect(dialog, &client);

  struct Control {
    int id;
    const char* kind;  // window class
    const char* text;  // nullptr: not checked
    // A width or height of 0 leaves that dimension unchecked, as for the combo box and the two
    // slider labels.
    int x, y, width, height;  // dialog units
  };
  const Control controls[] = {
      {IDOK, "Button", "OK", 256, 197, 65, 14},
      {IDCANCEL, "Button", "Cancel", 331, 197, 65, 14},
      {IDC_MODE_LIST, "ComboBox", nullptr, 12, 23, 82, 0},
      {IDC_USE_DESKTOP, "Button", "Use Desktop Settings", 12, 43, 81, 9},
      {IDC_VSYNC, "Button", "VSync", 12, 57, 81, 9},
      {IDC_SHOW_FPS, "Button", "Show FPS", 111, 23, 48, 9},
      {IDC_MOUSE_EXIT, "Button", "Exit on Mouse move", 111, 37, 78, 9},
      {IDC_SHOW_TIME, "Button", "Show Time", 111, 51, 51, 9},
      {IDC_12_HOURS, "Button", "12 hrs", 126, 65, 35, 10},
      {IDC_24_HOURS, "Button", "24 hrs", 165, 65, 35, 10},
      {IDC_BRIGHTNESS_LABEL, "Static", "Brightness (120%)", 12, 105, 0, 8},  // widened to fit, below
      {IDC_BRIGHTNESS, "msctls_trackbar32", nullptr, 72, 105, 128, 12},
      {IDC_DEFAULT_GAMMA, "Button", "Use default gamma", 12, 119, 96, 10},
      {IDC_VOLUME_LABEL, "Static", "Volume (60%)", 220, 105, 0, 8},
      {IDC_VOLUME, "msctls_trackbar32", nullptr, 273, 105, 113, 12},
      {IDC_ENABLE_MUSIC, "Button", "Enable Music", 220, 120, 62, 10},
      {IDC_ENABLE_SFX, "Button", "Enable SFX", 309, 120, 85, 10},
      {IDC_PRODUCTS_TEXT, "Static", shell::kProductsText, 12, 150, 162, 8},
      {IDC_VISIT, "Button", "Visit...", 256, 147, 65, 12},
      {IDC_ABOUT, "Button", "About...", 331, 147, 65, 12},
  };
  // Dialog units to pixels, from the client area of 406 × 215 units.
  const auto across = [&](int units) { return units * (client.right - client.left) / 406.0; };
  // Each axis scales by its own ratio of client pixels to dialog units: with a client area 609
  // pixels wide, x = 12 units maps to 12 × 609 / 406 = 18 pixels.
  const auto down = [&](int units) { return units * (client.bottom - client.top) / 215.0; };
  for (const Control& c : controls) {
    SCOPED_TRACE("control " + std::to_string(c.id));
    const HWND control = GetDlgItem(dialog, c.id);
    ASSERT_NE(control, nullptr);
    // The class name is compared without regard to case.
    EXPECT_STRCASEEQ(className(control).c_str(), c.kind);
    if (c.text) {
      EXPECT_EQ(windowText(control), c.text);
    }
    RECT place{};
    GetWindowRect(control, &place);
    // Converts both corners of the screen rectangle into the dialog's client coordinates, the
    // frame that the template's positions are given in.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    // Two pixels of tolerance absorb the rounding of dialog units to pixels.
    EXPECT_NEAR(place.left, across(c.x), 2.0);
    EXPECT_NEAR(place.top, down(c.y), 2.0);
    if (c.width > 0) {
      EXPECT_NEAR(place.right - place.left, across(c.width), 2.0);
    }
    if (c.height > 0) {
      EXPECT_NEAR(place.bottom - place.top, down(c.height), 2.0);
    }
  }

  // The settings as the registry has them, and the rules' enabled states.
  EXPECT_FALSE(ticked(dialog, IDC_USE_DESKTOP));
  EXPECT_FALSE(ticked(dialog, IDC_SHOW_FPS));
  EXPECT_TRUE(ticked(dialog, IDC_SHOW_TIME));
  EXPECT_TRUE(ticked(dialog, IDC_MOUSE_EXIT));
  // TimeFormat 1 from SetUp shows as the 12-hour button ticked.
  EXPECT_TRUE(ticked(dialog, IDC_12_HOURS));
  EXPECT_FALSE(ticked(dialog, IDC_24_HOURS));
  EXPECT_FALSE(ticked(dialog, IDC_DEFAULT_GAMMA));
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_VOLUME, TBM_GETPOS, 0, 0), 60);
  // The volume slider runs from 1 to 100; the brightness slider starts at 0 and moves by 10 a
  // page.
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_VOLUME, TBM_GETRANGEMIN, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_VOLUME, TBM_GETRANGEMAX, 0, 0), 100);
  // The brightness label reads position + 50 per cent, so 70 shows as "Brightness (120%)".
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_BRIGHTNESS, TBM_GETPOS, 0, 0), 70);
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_BRIGHTNESS, TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_BRIGHTNESS, TBM_GETPAGESIZE, 0, 0), 10);
  // UseDesktop 0 from SetUp leaves the mode list enabled.
  EXPECT_TRUE(enabled(dialog, IDC_MODE_LIST));
  EXPECT_FALSE(enabled(dialog, IDC_VOLUME)) << "music and sound effects are off";
  EXPECT_FALSE(enabled(dialog, IDC_VOLUME_LABEL));
  EXPECT_TRUE(enabled(dialog, IDC_BRIGHTNESS));
  EXPECT_TRUE(enabled(dialog, IDC_12_HOURS));
  const HWND list = GetDlgItem(dialog, IDC_MODE_LIST);
  std::string entries;
  // The entries are gathered only for the failure message below.
  for (LRESULT i = 0; i < SendMessageA(list, CB_GETCOUNT, 0, 0); ++i) entries += listEntry(list, i) + "; ";
  const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL returns CB_ERR (−1) when nothing is selected, which fails this check.
  ASSERT_GE(selected, 0) << "the stored " << storedMode_ << " is offered and chosen: " << entries;
  EXPECT_EQ(listEntry(list, selected), storedMode_);

  // A click follows the rules at once.
  click(dialog, IDC_ENABLE_SFX);
  // Turning on sound effects alone is enough to enable the volume slider while music stays off.
  EXPECT_TRUE(enabled(dialog, IDC_VOLUME));
  click(dialog, IDC_SHOW_TIME);
  // Turning Show Time off disables the time-format buttons.
  EXPECT_FALSE(enabled(dialog, IDC_12_HOURS));
  click(dialog, IDC_USE_DESKTOP);
  // Ticking Use Desktop Settings disables the mode list.
  EXPECT_FALSE(enabled(dialog, IDC_MODE_LIST));

  click(dialog, IDCANCEL);
  // Cancel ends the saver with status 0.
  EXPECT_EQ(exitStatus(), 0);
}

// The width of `text` in the dialog's font, "MS Sans Serif" at 8 points,
// made as the dialog manager makes it.
LONG textWidth(const std::string& text) {
  const HDC screen = GetDC(nullptr);
  LOGFONTA font{};
  // The height is 8 points in pixels at the screen's vertical resolution, negative so that it
  // names the character height: at 96 DPI, −MulDiv(8, 96, 72) = −11.
  font.lfHeight = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  font.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(font.lfFaceName, "MS Sans Serif");
  const HFONT made = CreateFontIndirectA(&font);
  const HGDIOBJ previous = SelectObject(screen, made);
  SIZE extent{};
  GetTextExtentPoint32A(screen, text.c_str(), static_cast<int>(text.size()), &extent);
  // The previous font goes back into the DC before the made one is deleted, so the screen DC is
  // never left holding a deleted font.
  SelectObject(screen, previous);
  DeleteObject(made);
  ReleaseDC(nullptr, screen);
  return extent.cx;
}

// The control's rectangle in the dialog's client coordinates.
RECT placeIn(HWND dialog, int id) {
  RECT place{};
  GetWindowRect(GetDlgItem(dialog, id), &place);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// Every text a slider's label takes shows whole on one line, three digits
// and the bracket included ("Brightness (100%)" is the default); the label
// keeps its place and stops at its slider, which keeps its own.
TEST_F(ConfigDialogWin32, SliderLabelsShowTheirWholeText) {
  const HWND dialog = open();
  ASSERT_NE(dialog, nullptr) << "no dialog: " << readText(output());
  struct Case {
    int slider, label;
    int position;
    const char* text;
  };
  const Case cases[] = {
      {IDC_BRIGHTNESS, IDC_BRIGHTNESS_LABEL, 0, "Brightness (50%)"},
      {IDC_BRIGHTNESS, IDC_BRIGHTNESS_LABEL, 50, "Brightness (100%)"},
      {IDC_BRIGHTNESS, IDC_BRIGHTNESS_LABEL, 80, "Brightness (130%)"},
      {IDC_BRIGHTNESS, IDC_BRIGHTNESS_LABEL, 100, "Brightness (150%)"},
      {IDC_VOLUME, IDC_VOLUME_LABEL, 100, "Volume (100%)"},
  };
  const RECT brightnessLabel = placeIn(dialog, IDC_BRIGHTNESS_LABEL);
  const RECT brightness = placeIn(dialog, IDC_BRIGHTNESS);
  const RECT volume = placeIn(dialog, IDC_VOLUME);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const HWND slider = GetDlgItem(dialog, c.slider);
    SendMessageA(slider, TBM_SETPOS, TRUE, c.position);
    // The WM_HSCROLL with TB_THUMBTRACK is handled as a drag to that position; that is what makes
    // the dialog rewrite the label checked next.
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, c.position), reinterpret_cast<LPARAM>(slider));
    const HWND label = GetDlgItem(dialog, c.label);
    ASSERT_EQ(windowText(label), c.text);
    // SS_TYPEMASK picks out the static control's type from its other style bits.
    EXPECT_EQ(GetWindowLongA(label, GWL_STYLE) & SS_TYPEMASK, SS_LEFTNOWORDWRAP) << "one line, never wrapped";
    const RECT place = placeIn(dialog, c.label);
    // The label's width is compared with the text's width as the dialog font would draw it.
    EXPECT_GE(place.right - place.left, textWidth(c.text)) << "the whole text shows";
    EXPECT_LE(place.right, placeIn(dialog, c.slider).left) << "the label stops at its slider";
  }
  // Changing the text across the cases must not move the label: its left, top and bottom stay, and
  // only its right edge may change.
  const RECT after = placeIn(dialog, IDC_BRIGHTNESS_LABEL);
  EXPECT_EQ(after.left, brightnessLabel.left);
  EXPECT_EQ(after.top, brightnessLabel.top);
  EXPECT_EQ(after.bottom, brightnessLabel.bottom);
  // The sliders' rectangles must be exactly what they were before any label changed.
  const RECT brightnessAfter = placeIn(dialog, IDC_BRIGHTNESS), volumeAfter = placeIn(dialog, IDC_VOLUME);
  EXPECT_TRUE(EqualRect(&brightnessAfter, &brightness)) << "the sliders stay where they were";
  EXPECT_TRUE(EqualRect(&volumeAfter, &volume));
  click(dialog, IDCANCEL);
  EXPECT_EQ(exitStatus(), 0);
}

TEST_F(ConfigDialogWin32, OkWritesTheChoicesIntoTheRegistry) {
  const HWND dialog = open();
  ASSERT_NE(dialog, nullptr) << "no dialog: " << readText(output());
  click(dialog, IDC_SHOW_FPS);
  click(dialog, IDC_MOUSE_EXIT);
  // SetUp turned music and sound effects off; enabling music makes the volume slider usable for
  // the drag below.
  click(dialog, IDC_ENABLE_MUSIC);
  // SetUp left 12 hrs ticked; choosing 24 hrs is stored as TimeFormat 0.
  click(dialog, IDC_24_HOURS);
  // The volume slider dragged to 35.
  const HWND volume = GetDlgItem(dialog, IDC_VOLUME);
  SendMessageA(volume, TBM_SETPOS, TRUE, 35);
  SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 35), reinterpret_cast<LPARAM>(volume));
  EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_VOLUME_LABEL)), "Volume (35%)");
  // The last mode of the list chosen.
  const HWND list = GetDlgItem(dialog, IDC_MODE_LIST);
  // If CB_GETCOUNT returns 0 for an empty list or CB_ERR on failure, last becomes negative and the
  // test stops.
  const LRESULT last = SendMessageA(list, CB_GETCOUNT, 0, 0) - 1;
  ASSERT_GE(last, 0);
  const std::string entry = listEntry(list, last);
  int width = 0, height = 0, bits = 0;
  // The entry is parsed in the "W x H N bits" form, so the stored Width, Height and Depth can be
  // compared with it.
  ASSERT_EQ(std::sscanf(entry.c_str(), "%d x %d %d bits", &width, &height, &bits), 3) << entry;
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(last), 0);
  // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent to the dialog by hand to have it
  // take the new mode.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_MODE_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));

  click(dialog, IDOK);
  ASSERT_EQ(exitStatus(), 0) << readText(output());
  std::map<std::string, std::string> values = storedValues();
  EXPECT_EQ(values["ShowFPS"], "1");
  EXPECT_EQ(values["MouseExit"], "0");
  EXPECT_EQ(values["EnableMusic"], "1");
  EXPECT_EQ(values["TimeFormat"], "0");
  EXPECT_EQ(values["Volume"], "35");
  EXPECT_EQ(values["Detail"], "0") << "a slider moved";
  EXPECT_EQ(values["English"], "0");
  // The stored mode must be the parsed values of the last entry.
  EXPECT_EQ(values["Width"], std::to_string(width));
  EXPECT_EQ(values["Height"], std::to_string(height));
  EXPECT_EQ(values["Depth"], std::to_string(bits));
  EXPECT_EQ(values["Gamma"], "70") << "untouched";
}

TEST_F(ConfigDialogWin32, CancelLeavesTheRegistryAsItWas) {
  // The snapshot is taken before the saver starts. Map equality then compares every value name and
  // its text, so an added or removed value fails too.
  const std::map<std::string, std::string> before = storedValues();
  const HWND dialog = open();
  ASSERT_NE(dialog, nullptr) << "no dialog: " << readText(output());
  click(dialog, IDC_SHOW_FPS);
  // Changes made in the dialog before Cancel must reach nothing in the registry.
  click(dialog, IDC_DEFAULT_GAMMA);
  click(dialog, IDCANCEL);
  ASSERT_EQ(exitStatus(), 0) << readText(output());
  EXPECT_EQ(storedValues(), before);
}

TEST_F(ConfigDialogWin32, AboutOpensDialog105OwnedByTheDialog) {
  const HWND dialog = open();
  ASSERT_NE(dialog, nullptr) << "no dialog: " << readText(output());
  // Posted: the About box runs a modal loop of its own.
  PostMessageA(GetDlgItem(dialog, IDC_ABOUT), BM_CLICK, 0, 0);
  // Passing the configuration dialog as owner means only an About box owned by it is accepted.
  const HWND about = findDialog(process_, "About", dialog);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(windowText(GetDlgItem(about, IDOK)), "OK");
  const HWND textControl = GetDlgItem(about, IDC_ABOUT_TEXT);
  wchar_t wide[512] = {};
  GetWindowTextW(textControl, wide, 512);
  std::vector<std::string> lines(1);
  // The text is split at newlines, and any character beyond ASCII becomes '?', which is why the
  // expected last line starts with "?".
  for (const wchar_t* c = wide; *c; ++c) {
    if (*c == L'\n') lines.emplace_back();
    else lines.back() += *c < 128 ? static_cast<char>(*c) : '?';
  }
  for (const std::string& expected :
       {std::string(shell::kProductName), "Version " + std::string(shell::kProductVersion), std::string(shell::kLicenceName),
        std::string(shell::kProjectWebAddress), std::string("? The Veltrano developers")}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << "no line \"" << expected << "\"";
  }
  EXPECT_EQ(lines.front(), "Veltrano");
  // All of it shows: drawn as the static control draws it (centred, broken
  // at spaces) in the dialog's font, it fits the control's area.
  RECT area{};
  GetClientRect(textControl, &area);
  HDC dc = GetDC(textControl);
  // The control belongs to the saver process, so its font is rebuilt here from the same face and
  // size that textWidth uses.
  const HFONT font = CreateFontA(-MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  const HGDIOBJ previous = SelectObject(dc, font);
  // DT_CALCRECT with a zero-height rectangle of the control's width works out the lines' extent
  // without drawing. DT_WORDBREAK breaks the lines at spaces within that width, and a word wider
  // than the control pushes the right edge out.
  RECT needed{0, 0, area.right, 0};
  DrawTextW(dc, wide, -1, &needed, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
  SelectObject(dc, previous);
  DeleteObject(font);
  ReleaseDC(textControl, dc);
  EXPECT_LE(needed.right, area.right) << "a line too wide for the box";
  EXPECT_LE(needed.bottom, area.bottom) << lines.size() << " lines need " << needed.bottom << " of " << area.bottom;
  // A modal box disables its owner while it runs.
  EXPECT_FALSE(IsWindowEnabled(dialog)) << "the About box is modal";

  click(about, IDOK);
  // The About window is destroyed only when the saver's modal loop ends, after the click has
  // returned, so this polls for up to 100 × 50 ms.
  for (int i = 0; i < 100 && IsWindow(about); ++i) pumpFor(50);
  EXPECT_FALSE(IsWindow(about));
  // The owner must be enabled again once the About box has closed.
  EXPECT_TRUE(IsWindowEnabled(dialog));
  click(dialog, IDCANCEL);
  EXPECT_EQ(exitStatus(), 0);
}

}  // namespace
