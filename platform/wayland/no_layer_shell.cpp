// The layer back end of a build made without the layer-shell protocol's
// description (scripts/setup.sh fetches it from Debian's wlroots sources):
// desktop layers are then refused with a sentence saying why.
#include "platform/wayland/layer_backend.h"

namespace platform::wayland {
namespace {
bool g_selected = false;
}  // namespace

void select() { g_selected = true; }
bool selected() { return g_selected; }

bool connect(std::string& problem) {
  problem =
      "this build has no desktop layers: it was made without wlr-layer-shell-unstable-v1.xml "
      "(scripts/setup.sh fetches it)";
  return false;
}

std::vector<DisplayDevice> outputs() { return {}; }
Window createSurface(const WindowRequest&) { return 0; }
void destroySurface(Window) {}
void surfaceSize(Window, int& width, int& height) { width = height = 0; }
bool pollMessage(Message&) { return false; }
void postQuit() {}
void showCursor(bool) {}
bool createGlContext(Window) { return false; }
void deleteGlContext() {}
void swapBuffers() {}
void* glProcAddress(const char*) { return nullptr; }

}  // namespace platform::wayland
