// The saver run's three audio steps, in the order the run takes them: start
// the sounds once the scene is loaded (output volume at 0 meanwhile), raise
// the output to the Volume setting once the first shot is chosen, and put
// the volume back and free the output at exit. The settings read are
// EnableMusic, EnableSFX and Volume.
#pragma once

#include <cstddef>

#include "audio/engine_sound.h"

namespace audio {

// Remembers the output volume, mutes the output, then starts the music if
// EnableMusic is on and every engine in order if EnableSFX is on. Engines
// that are not started are still fed by follow; they stay silent.
void startSaverAudio(EngineSound* const* engines, std::size_t count);

// Sets the output volume to the Volume setting.
void raiseSaverVolume();

// Restores the volume remembered at start, then releases the output.
void stopSaverAudio();

}  // namespace audio
