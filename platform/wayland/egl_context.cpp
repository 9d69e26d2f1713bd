// The GL context of the layer back end: EGL on the Wayland connection, with
// the desktop OpenGL API (a compatibility context, as the other back ends
// make), drawing into a wl_egl_window on the surface. The buffers have no
// alpha channel, so the compositor shows the race opaque whatever alpha the
// drawing leaves. Swaps never wait for the display (interval 0): the
// compositor's frame callbacks pace the frames instead. Before a swap the
// picture is read back for the mirrors that wait for one.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <wayland-egl.h>

#include <cstdint>
#include <vector>

#include "platform/wayland/layer_backend.h"
#include "platform/wayland/wayland_state.h"

namespace platform::wayland {
namespace {

EGLDisplay g_display = EGL_NO_DISPLAY;
EGLContext g_context = EGL_NO_CONTEXT;
Surface* g_surface = nullptr;  // the surface holding the context
std::vector<std::uint32_t> g_pixels;  // its picture, for the mirrors

int attribute(EGLConfig config, EGLint name) {
  EGLint value = 0;
  eglGetConfigAttrib(g_display, config, name, &value);
  return value;
}

// RGB 888, depth 24, stencil 8, a window surface, desktop OpenGL; opaque
// (no alpha bits) where such a configuration exists.
bool chooseConfig(EGLConfig& chosen) {
  const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                           EGL_RED_SIZE,     8,              EGL_GREEN_SIZE,      8,
                           EGL_BLUE_SIZE,    8,              EGL_DEPTH_SIZE,      24,
                           EGL_STENCIL_SIZE, 8,              EGL_NONE};
  EGLConfig configs[64];
  EGLint count = 0;
  if (!eglChooseConfig(g_display, wanted, configs, 64, &count) || count <= 0) return false;
  chosen = configs[0];
  for (EGLint i = 0; i < count; ++i) {
    if (attribute(configs[i], EGL_ALPHA_SIZE) == 0 && attribute(configs[i], EGL_RED_SIZE) == 8) {
      chosen = configs[i];
      break;
    }
  }
  return true;
}

bool startEgl(EGLConfig& config) {
  if (g_display == EGL_NO_DISPLAY) {
    g_display = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, connection().display, nullptr);
    EGLint major = 0, minor = 0;
    if (g_display == EGL_NO_DISPLAY || !eglInitialize(g_display, &major, &minor)) {
      g_display = EGL_NO_DISPLAY;
      return false;
    }
  }
  return eglBindAPI(EGL_OPENGL_API) && chooseConfig(config);
}

}  // namespace

bool createGlContext(Window window) {
  Surface* s = surfaceOf(window);
  EGLConfig config = nullptr;
  if (!s || g_context != EGL_NO_CONTEXT || !startEgl(config)) return false;
  g_context = eglCreateContext(g_display, config, EGL_NO_CONTEXT, nullptr);
  if (g_context == EGL_NO_CONTEXT) return false;
  s->eglWindow = wl_egl_window_create(s->surface, s->pixelWidth(), s->pixelHeight());
  EGLSurface drawable = s->eglWindow ? eglCreateWindowSurface(g_display, config,
                                                              reinterpret_cast<EGLNativeWindowType>(s->eglWindow), nullptr)
                                     : EGL_NO_SURFACE;
  if (drawable == EGL_NO_SURFACE || !eglMakeCurrent(g_display, drawable, drawable, g_context)) {
    if (drawable != EGL_NO_SURFACE) eglDestroySurface(g_display, drawable);
    eglDestroyContext(g_display, g_context);
    g_context = EGL_NO_CONTEXT;
    return false;
  }
  s->eglSurface = drawable;
  eglSwapInterval(g_display, 0);
  g_surface = s;
  return true;
}

void deleteGlContext() {
  if (g_context == EGL_NO_CONTEXT) return;
  eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (g_surface && g_surface->eglSurface) eglDestroySurface(g_display, g_surface->eglSurface);
  if (g_surface) g_surface->eglSurface = nullptr;
  eglDestroyContext(g_display, g_context);
  g_context = EGL_NO_CONTEXT;
  g_surface = nullptr;
}

void swapBuffers() {
  if (!g_surface || !g_surface->eglSurface) return;
  // The mirrors that wait for a picture get this one, read back before the
  // swap (B, G, R, A bytes are the shared buffers' XRGB words).
  if (mirrorsAwaitAPicture()) {
    const int width = g_surface->pixelWidth(), height = g_surface->pixelHeight();
    g_pixels.resize(static_cast<std::size_t>(width) * height);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, g_pixels.data());
    showMirrors(g_pixels.data(), width, height);
  }
  requestFrame(*g_surface);
  eglSwapBuffers(g_display, g_surface->eglSurface);
  waitForFrame(*g_surface);
}

void* glProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

}  // namespace platform::wayland
