// The music: one looping track, "music.ogg", played beneath the engines at
// the listener, from audio start until the output is freed at exit.
#pragma once

#include <cstdint>

#include "audio/audio_backend.h"

namespace audio {

// Reads "music.ogg" from the content archive and starts decoding it on
// another thread while the scene loads, for startMusic to take.
void prepareMusic();
// Loads "music.ogg" (as prepared, or read now) as a looping 2D sample and
// plays it. A missing member leaves the saver without music.
void startMusic();
// The same from bytes already in memory.
void startMusicFrom(const std::uint8_t* bytes, std::uint32_t size);

// The music's sample handle; 0 before startMusic or when it failed.
Handle musicSample();

}  // namespace audio
