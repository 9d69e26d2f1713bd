// The preview on Win32: a child window of class "SSPreview" covering the
// client area of the host's window (the display control panel's little
// screen, given as /p HWND), showing the preview picture unscaled at the top
// left on black. It lives until the host destroys it with its own window.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

constexpr char kPreviewClass[] = "SSPreview";

// The picture as a top-down 32-bit DIB, ready for the device context.
struct PreviewBitmap {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
};
PreviewBitmap g_bitmap;

void paint(HWND window) {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (g_bitmap.width > 0 && g_bitmap.height > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = g_bitmap.width;
    info.bmiHeader.biHeight = -g_bitmap.height;  // rows top first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(g_bitmap.width), static_cast<DWORD>(g_bitmap.height), 0, 0, 0,
                      static_cast<UINT>(g_bitmap.height), g_bitmap.pixels.data(), &info, DIB_RGB_COLORS);
  }
  EndPaint(window, &paint);
}

LRESULT CALLBACK previewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

bool showPictureInForeignWindow(Window parent, const Picture& picture, const std::string& title) {
  const HWND host = reinterpret_cast<HWND>(parent);
  if (parent == 0 || !IsWindow(host)) return false;
  catchTerminationRequests();

  g_bitmap = PreviewBitmap();
  if (picture.width > 0 && picture.height > 0 &&
      picture.rgb.size() == static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3) {
    g_bitmap.width = picture.width;
    g_bitmap.height = picture.height;
    g_bitmap.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (std::size_t i = 0; i < g_bitmap.pixels.size(); ++i) {
      const std::uint8_t* rgb = &picture.rgb[i * 3];
      g_bitmap.pixels[i] = std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2];
    }
  }

  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA preview{};
  preview.cbSize = sizeof preview;
  preview.style = CS_HREDRAW | CS_VREDRAW;
  preview.lpfnWndProc = previewWindowProc;
  preview.hInstance = instance;
  preview.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  preview.lpszClassName = kPreviewClass;
  RegisterClassExA(&preview);

  RECT area;
  GetClientRect(host, &area);
  const HWND child = CreateWindowExA(0, kPreviewClass, title.c_str(), WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0,
                                     area.right - area.left, area.bottom - area.top, host, nullptr, instance, nullptr);
  if (child == nullptr) return false;
  UpdateWindow(child);

  // Until the host takes the child down with its window, or we are asked to end.
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return true;
      DispatchMessageA(&message);
    }
    if (terminationRequested() || !IsWindow(child)) {
      if (IsWindow(child)) DestroyWindow(child);
      return true;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  }
}

}  // namespace platform
