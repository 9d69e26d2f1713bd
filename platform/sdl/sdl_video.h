// Shared state of the SDL back end: video start-up, the GL window, and the
// X11 helpers for what SDL does not do (host windows, CRTC gamma).
#pragma once

#include <SDL.h>

#include <string>

#include "platform/platform.h"

namespace platform::sdl {

// Starts SDL's video subsystem once (and sets the GL attributes every saver
// window is made with). False when there is no display to talk to; SDL's
// invisible fallback drivers count as none.
bool ensureVideo();

// Why ensureVideo failed, for the user.
const std::string& videoProblem();

// True when video runs on SDL's Wayland driver.
bool onWayland();

// Fills a GL window other than the context's own with black through the
// context, then makes the context current on its own window again. False
// when there is no context or the window is no GL window. On Wayland a
// window shows nothing until a buffer is committed to it, and SDL gives a
// cover no buffer of its own.
bool paintBlackWithGl(SDL_Window* window);

// One of SDL's modes in our terms (bits per pixel as the pixel's size).
DisplayMode fromSdlMode(const SDL_DisplayMode& mode);

// Gives a window a black background that the window system itself paints
// whenever the window is uncovered (platform/x11/host_window_x11.cpp).
void paintBackgroundBlack(SDL_Window* window);

// Host windows of embedded runs (platform/x11/host_window_x11.cpp): X errors
// about a host window that its owner destroyed are expected and noted, not
// fatal; so is its DestroyNotify. Set up once video runs.
// expectHostWindow before the window is made from the host; watchHostWindow
// after, with the window made (or null when that failed).
void watchForeignWindows();
void expectHostWindow(Window host);
void watchHostWindow(SDL_Window* window, Window host);
void forgetHostWindow(SDL_Window* window);
void noteWindowSystemEvent(const SDL_Event& event);
bool hostWindowGone();
// SDL reads a host window's visual before it makes a GL context for it, and
// crashes when the window has gone meanwhile; so does the GL driver when the
// window goes between a buffer swap and the driver's next question about its
// size (platform/sdl/gl_sdl.cpp). holdHostWindow grabs the X
// server while the host still exists (true; always true for a window of our
// own) and reports a host that is gone (false, nothing held);
// releaseHostWindow lets the server go again.
bool holdHostWindow(SDL_Window* window);
void releaseHostWindow(SDL_Window* window);
// True for a window made from a host's window (an embedded run).
bool hasHostWindow(SDL_Window* window);

// Keys for a full-screen saver's window that lost the keyboard focus or its
// grab to another client (platform/x11/raw_keyboard_x11.cpp): from the
// window's showing to its end, every key press on the display is read as
// well, whoever has the focus. takeRawKeyPress gives the next as a KeyDown
// or SystemKeyDown message of the window; false when none is waiting.
void watchKeyboard(SDL_Window* window);
void forgetKeyboard(SDL_Window* window);
bool takeRawKeyPress(Message& message);

}  // namespace platform::sdl
