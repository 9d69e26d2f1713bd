// The OpenGL context through WGL: the pixel format, the context on the race
// window, buffer swaps, the swap interval, GL entry points and the WGL
// extension string.
#include <windows.h>

#include "platform/platform.h"

namespace platform {
namespace {

HWND g_window = nullptr;   // the window holding the context
HDC g_dc = nullptr;        // its device context
HGLRC g_context = nullptr;

// RGBA with 8 bits per channel, 24-bit depth, 8-bit stencil, double
// buffered; when the driver matches nothing, its format 1 as it stands.
bool setPixelFormat(HDC dc) {
  PIXELFORMATDESCRIPTOR request{};
  request.nSize = sizeof request;
  request.nVersion = 1;
  request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  request.iPixelType = PFD_TYPE_RGBA;
  request.cColorBits = 32;
  request.cAlphaBits = 8;
  request.cDepthBits = 24;
  request.cStencilBits = 8;
  request.iLayerType = PFD_MAIN_PLANE;
  int format = ChoosePixelFormat(dc, &request);
  if (format == 0) {
    format = 1;
    if (DescribePixelFormat(dc, format, sizeof request, &request) == 0) return false;
  }
  return SetPixelFormat(dc, format, &request) != 0;
}

}  // namespace

bool createGlContext(Window window) {
  deleteGlContext();
  const HWND hwnd = reinterpret_cast<HWND>(window);
  const HDC dc = GetDC(hwnd);
  if (dc == nullptr) return false;
  const HGLRC context = setPixelFormat(dc) ? wglCreateContext(dc) : nullptr;
  if (context == nullptr || !wglMakeCurrent(dc, context)) {
    if (context != nullptr) wglDeleteContext(context);
    ReleaseDC(hwnd, dc);
    return false;
  }
  g_window = hwnd;
  g_dc = dc;
  g_context = context;
  return true;
}

void deleteGlContext() {
  if (g_context == nullptr) return;
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(g_context);
  ReleaseDC(g_window, g_dc);
  g_context = nullptr;
  g_dc = nullptr;
  g_window = nullptr;
}

void swapBuffers() {
  if (g_dc != nullptr) SwapBuffers(g_dc);
}

bool setSwapInterval(int interval) {
  using SwapInterval = BOOL(WINAPI*)(int);
  auto swapInterval = reinterpret_cast<SwapInterval>(glProcAddress("wglSwapIntervalEXT"));
  return g_context != nullptr && swapInterval != nullptr && swapInterval(interval) != 0;
}

// wglGetProcAddress knows only what is newer than OpenGL 1.1 (and answers
// with null or the small values 1, 2, 3 or -1 for the rest); the 1.1 entry
// points are exports of opengl32.dll itself.
void* glProcAddress(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  PROC proc = wglGetProcAddress(name);
  const INT_PTR value = reinterpret_cast<INT_PTR>(proc);
  if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) {
    static const HMODULE opengl = LoadLibraryA("opengl32.dll");
    proc = opengl ? GetProcAddress(opengl, name) : nullptr;
  }
  return reinterpret_cast<void*>(proc);
}

// wglGetExtensionsStringARB of the current device context, else the EXT
// form; "" without a current context or either entry point.
std::string windowSystemExtensions() {
  using StringArb = const char*(WINAPI*)(HDC);
  using StringExt = const char*(WINAPI*)();
  const HDC dc = wglGetCurrentDC();
  if (dc == nullptr) return "";
  if (auto arb = reinterpret_cast<StringArb>(glProcAddress("wglGetExtensionsStringARB"))) {
    const char* text = arb(dc);
    return text ? text : "";
  }
  if (auto ext = reinterpret_cast<StringExt>(glProcAddress("wglGetExtensionsStringEXT"))) {
    const char* text = ext();
    return text ? text : "";
  }
  return "";
}

}  // namespace platform
