// Shared state of the SDL back end: video start-up and the GL window.
#pragma once

#include <SDL.h>

namespace platform::sdl {

// Starts SDL's video subsystem once (and sets the GL attributes every saver
// window is made with). False when there is no display to talk to.
bool ensureVideo();

// The window holding the GL context, or nullptr.
SDL_Window* glWindow();

}  // namespace platform::sdl
