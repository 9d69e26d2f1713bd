// Windows, input messages, the cursor and the display mode on Win32 (the
// gamma ramp is in gamma_win32.cpp). The race window is of class "MyWindow"
// and feeds the window procedure's input into the small message set of
// platform.h, so the saver's input rules stay one shared function; further
// monitors get black windows of class "FakeMonitor".
#include <windows.h>
#include <windowsx.h>

#include <deque>

#include "platform/platform.h"
#include "platform/win32/win32_windows.h"

namespace platform {
using win32::hwndOf;
namespace {

constexpr char kSaverClass[] = "MyWindow";
constexpr char kCoverClass[] = "FakeMonitor";
constexpr int kIconResource = 111;

std::deque<Message> g_messages;   // input waiting for pollMessage
bool g_modeChanged = false;       // ChangeDisplaySettingsEx switched the mode
bool g_cursorHidden = false;

Window handleOf(HWND window) { return reinterpret_cast<Window>(window); }

void queue(MessageType type, HWND window, int x = 0, int y = 0) {
  Message message;
  message.type = type;
  message.window = handleOf(window);
  message.x = x;
  message.y = y;
  g_messages.push_back(message);
}

// The race window's procedure. A window made for an ordinary desktop run
// (--window) keeps the system's menu commands, so it can be moved and closed.
LRESULT CALLBACK saverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      if (GetWindowLongPtrA(window, GWL_STYLE) & WS_CAPTION) break;
      return 0;
    case WM_CLOSE:
      queue(MessageType::Close, window);
      return 0;
    case WM_LBUTTONDOWN:
      queue(MessageType::LeftButtonDown, window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_RBUTTONDOWN:
      queue(MessageType::RightButtonDown, window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_MBUTTONDOWN:
      queue(MessageType::MiddleButtonDown, window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_MOUSEWHEEL:
      queue(MessageType::Wheel, window);
      return 0;
    case WM_KEYDOWN:
      queue(MessageType::KeyDown, window);
      return 0;
    case WM_SYSKEYDOWN:
      queue(MessageType::SystemKeyDown, window);
      break;  // Alt+F4 and friends still reach the system menu handling
    case WM_MOUSEMOVE:
      queue(MessageType::MouseMove, window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_SETCURSOR:
      if (g_cursorHidden && LOWORD(lParam) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void registerClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  catchTerminationRequests();
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA saver{};
  saver.cbSize = sizeof saver;
  saver.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  saver.lpfnWndProc = saverWindowProc;
  saver.hInstance = instance;
  saver.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
  saver.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  saver.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  saver.lpszClassName = kSaverClass;
  RegisterClassExA(&saver);
  WNDCLASSEXA cover = saver;
  cover.style = CS_HREDRAW | CS_VREDRAW;
  cover.lpfnWndProc = DefWindowProcA;
  cover.lpszClassName = kCoverClass;
  RegisterClassExA(&cover);
}

// Switches the display to `mode`; the desktop's own mode (or 0 × 0) needs no switch.
void switchDisplayMode(const DisplayMode& mode) {
  DisplayMode desktop;
  if (mode.width <= 0 || mode.height <= 0) return;
  if (desktopMode(desktop) && desktop.width == mode.width && desktop.height == mode.height &&
      (mode.bitsPerPixel <= 0 || desktop.bitsPerPixel == mode.bitsPerPixel)) {
    return;
  }
  DEVMODEA request{};
  request.dmSize = sizeof request;
  request.dmPelsWidth = static_cast<DWORD>(mode.width);
  request.dmPelsHeight = static_cast<DWORD>(mode.height);
  request.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  if (mode.bitsPerPixel > 0) {
    request.dmBitsPerPel = static_cast<DWORD>(mode.bitsPerPixel);
    request.dmFields |= DM_BITSPERPEL;
  }
  if (ChangeDisplaySettingsExA(nullptr, &request, nullptr, CDS_FULLSCREEN, nullptr) == DISP_CHANGE_SUCCESSFUL) {
    g_modeChanged = true;
  }
}

}  // namespace

namespace win32 {
bool restoreDisplayMode() {
  if (!g_modeChanged) return false;
  g_modeChanged = false;
  ChangeDisplaySettingsExA(nullptr, nullptr, nullptr, 0, nullptr);
  return true;
}
}  // namespace win32

bool windowExists(Window foreign) { return foreign != 0 && IsWindow(hwndOf(foreign)); }

std::uintptr_t desktopRootWindow() { return reinterpret_cast<std::uintptr_t>(GetDesktopWindow()); }

Window createWindow(const WindowRequest& request) {
  registerClasses();
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  if (request.embedInto != 0) return 0;  // a host's window is an X11 notion
  if (request.kind == WindowKind::Mirror) return 0;  // there are no desktop layers
  if (request.fullScreen && request.kind == WindowKind::Saver) switchDisplayMode(request.mode);

  const char* windowClass = request.kind == WindowKind::Saver ? kSaverClass : kCoverClass;
  DWORD style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  DWORD extendedStyle = WS_EX_TOPMOST | WS_EX_APPWINDOW;
  RECT rect{request.rect.left, request.rect.top, request.rect.right, request.rect.bottom};
  if (request.resizable) {
    // An ordinary desktop window whose client area has the requested size.
    style = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    extendedStyle = WS_EX_APPWINDOW;
    AdjustWindowRectEx(&rect, style, FALSE, extendedStyle);
    OffsetRect(&rect, -rect.left + 40, -rect.top + 40);
  } else if (request.kind == WindowKind::BlackCover) {
    style = WS_POPUP | WS_VISIBLE;
  }
  const HWND window = CreateWindowExA(extendedStyle, windowClass, request.title.c_str(), style, rect.left,
                                      rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                      nullptr, instance, nullptr);
  if (window == nullptr && request.fullScreen) win32::restoreDisplayMode();
  return handleOf(window);
}

void showWindow(Window window, bool focus) {
  const HWND w = hwndOf(window);
  if (!IsWindow(w)) return;
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  if (focus) {
    SetForegroundWindow(w);
    SetFocus(w);
  }
}

void destroyWindow(Window window) {
  const HWND w = hwndOf(window);
  if (!IsWindow(w)) return;
  char className[32] = "";
  GetClassNameA(w, className, sizeof className);
  DestroyWindow(w);
  if (lstrcmpA(className, kSaverClass) == 0) win32::restoreDisplayMode();
  // Drop what the window left in the queue.
  MSG pending;
  while (PeekMessageA(&pending, w, 0, 0, PM_REMOVE)) {
  }
}

void drawableSize(Window window, int& width, int& height) {
  width = height = 0;
  RECT client;
  if (GetClientRect(hwndOf(window), &client)) {
    width = client.right - client.left;
    height = client.bottom - client.top;
  }
}

bool pollMessage(Message& message) {
  static bool closeQueued = false;
  if (terminationRequested() && !closeQueued) {
    closeQueued = true;
    queue(MessageType::Close, nullptr);
  }
  MSG msg;
  while (g_messages.empty() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      queue(MessageType::Quit, nullptr);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (g_messages.empty()) return false;
  message = g_messages.front();
  g_messages.pop_front();
  return true;
}

void postQuit() { queue(MessageType::Quit, nullptr); }

void showCursor(bool visible) {
  if (visible == !g_cursorHidden) return;
  g_cursorHidden = !visible;
  ShowCursor(visible ? TRUE : FALSE);
  if (!visible) SetCursor(nullptr);
}

void warpCursor(Window window, int x, int y) {
  POINT point{x, y};
  if (ClientToScreen(hwndOf(window), &point)) SetCursorPos(point.x, point.y);
}

}  // namespace platform
