// The saver run's three audio steps, in the order the run takes them: start
// the sounds once the scene is loaded (output volume at 0 meanwhile), raise
// the output to the Volume setting once the first shot is chosen, and put
// the volume back and free the output at exit. The caller hands over the
// user's choices (music, sound effects, volume).
#pragma once

#include <cstddef>

#include "audio/engine_sound.h"

namespace audio {

// Which sounds the user wants.
struct SaverAudioChoice {
  bool music = true;    // the music loop
  bool effects = true;  // the engines
};

// Remembers the output volume, mutes the output, then starts the music if
// chosen and every engine in order if effects are chosen. Engines that are
// not started are still fed by follow; they stay silent.
void startSaverAudio(EngineSound* const* engines, std::size_t count, const SaverAudioChoice& choice);

// Sets the output volume (1..100).
void raiseSaverVolume(int volume);

// Restores the volume remembered at start, then releases the output.
void stopSaverAudio();

}  // namespace audio
