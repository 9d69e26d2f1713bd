// The saver run's audio start, volume raise and shutdown.
#include "audio/saver_audio.h"

#include "audio/audio_system.h"
#include "audio/music.h"
#include "shell/settings.h"

namespace audio {

void startSaverAudio(EngineSound* const* engines, std::size_t count) {
  AudioSystem& system = audioSystem();
  system.rememberVolume();
  system.setVolume(0);
  if (shell::settings().EnableMusic) startMusic();
  if (shell::settings().EnableSFX) {
    for (std::size_t i = 0; i < count; ++i) engines[i]->start();
  }
}

void raiseSaverVolume() { audioSystem().setVolume(shell::settings().Volume); }

void stopSaverAudio() {
  AudioSystem& system = audioSystem();
  system.restoreVolume();
  system.release();
}

}  // namespace audio
