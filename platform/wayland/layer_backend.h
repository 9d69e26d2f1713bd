// The Wayland back end for windows on the desktop's layers (wlr layer
// shell): its own connection to the compositor, layer surfaces (the race's,
// and mirrors of it on other outputs), input and an EGL desktop-GL context. The Linux platform (platform/sdl/) hands every
// display, window, input and GL call to it once useDesktopLayers was called,
// and keeps SDL for everything else. No Wayland type shows here.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::wayland {

// useDesktopLayers was called: the calls below serve the run.
void select();
bool selected();

// Connects to $WAYLAND_DISPLAY once and reads its outputs. False, with
// `problem` a sentence for the user, when there is no compositor or it
// offers no layer shell.
bool connect(std::string& problem);

// The compositor's outputs, in the order it announced them; the first is
// the primary one.
std::vector<DisplayDevice> outputs();

Window createSurface(const WindowRequest& request);
void destroySurface(Window window);
void surfaceSize(Window window, int& width, int& height);

bool pollMessage(Message& message);
void postQuit();
void showCursor(bool visible);

bool createGlContext(Window window);
void deleteGlContext();
void swapBuffers();
void* glProcAddress(const char* name);

}  // namespace platform::wayland
