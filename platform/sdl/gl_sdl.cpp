// The GL context of the SDL back end, its buffer swap, entry-point lookup and
// the window system's (GLX) extension string; on the desktop's layers, the
// Wayland layer back end's EGL context.
#include <GL/glx.h>
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/platform.h"
#include "platform/sdl/sdl_video.h"
#include "platform/wayland/layer_backend.h"

namespace platform {
namespace {

SDL_GLContext g_context = nullptr;
SDL_Window* g_window = nullptr;

// A software GL driver allocates and frees vertex and bin buffers of
// megabytes in every frame. With glibc's defaults each free hands the top of
// the heap back to the system, and the next frame faults the same pages in
// again (a tenth of the drawing thread's time, in the kernel). Keeping what
// the heap has grown to costs no more than the peak it has already reached.
void keepHeapAcrossFrames() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
}

}  // namespace

namespace sdl {
bool paintBlackWithGl(SDL_Window* window) {
  if (!g_context || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return false;
  if (SDL_GL_MakeCurrent(window, g_context) != 0) return false;
  GLfloat previous[4] = {0, 0, 0, 0};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(previous[0], previous[1], previous[2], previous[3]);
  SDL_GL_SwapWindow(window);
  SDL_GL_MakeCurrent(g_window, g_context);
  return true;
}
}  // namespace sdl

bool createGlContext(Window window) {
  if (wayland::selected()) {
    if (!wayland::createGlContext(window)) return false;
    keepHeapAcrossFrames();
    return true;
  }
  SDL_Window* w = SDL_GetWindowFromID(static_cast<Uint32>(window));
  if (!w || g_context || !sdl::holdHostWindow(w)) return false;
  g_context = SDL_GL_CreateContext(w);
  if (g_context) SDL_GL_MakeCurrent(w, g_context);
  sdl::releaseHostWindow(w);
  if (!g_context) return false;
  keepHeapAcrossFrames();
  g_window = w;
  return true;
}

void deleteGlContext() {
  if (wayland::selected()) return wayland::deleteGlContext();
  if (!g_context) return;
  SDL_GL_MakeCurrent(g_window, nullptr);
  SDL_GL_DeleteContext(g_context);
  g_context = nullptr;
  g_window = nullptr;
}

// A host's window may go at any moment. After a swap the GL driver asks the
// server for the window's size at the next drawing call, and Mesa's software
// driver uses the answer unchecked: when the window has gone, the error (ours
// to take quietly) leaves the size undefined, and the next read of the depth
// buffer may crash. So the swap and that question happen while the server is
// held with the host known to exist; the drawing is finished before, to keep
// the hold short. A host found gone gets no swap: the run ends at its next
// look at the messages.
void swapBuffers() {
  if (wayland::selected()) return wayland::swapBuffers();
  if (!g_window) return;
  if (!sdl::hasHostWindow(g_window)) {
    SDL_GL_SwapWindow(g_window);
    return;
  }
  glFinish();
  if (!sdl::holdHostWindow(g_window)) return;
  SDL_GL_SwapWindow(g_window);
  glClear(0);  // clears nothing, but makes the driver take the window's size now
  sdl::releaseHostWindow(g_window);
}

// The layer back end's swaps never wait: its frames are paced by the
// compositor's frame callbacks instead.
bool setSwapInterval(int interval) {
  if (wayland::selected()) return true;
  return g_context && SDL_GL_SetSwapInterval(interval) == 0;
}

void* glProcAddress(const char* name) {
  return wayland::selected() ? wayland::glProcAddress(name) : SDL_GL_GetProcAddress(name);
}

std::string windowSystemExtensions() {
  if (!g_window) return "";
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(g_window, &info) || info.subsystem != SDL_SYSWM_X11) return "";
  const char* extensions = glXQueryExtensionsString(info.info.x11.display, DefaultScreen(info.info.x11.display));
  return extensions ? extensions : "";
}

}  // namespace platform
