// The saver run's audio start, volume raise and shutdown.
#include "audio/saver_audio.h"

#include "audio/audio_system.h"
#include "audio/music.h"

namespace audio {

void startSaverAudio(EngineSound* const* engines, std::size_t count, const SaverAudioChoice& choice) {
  AudioSystem& system = audioSystem();
  // The level is remembered before the mute, so stopSaverAudio puts back the user's volume rather
  // than 0.
  system.rememberVolume();
  system.setVolume(0);
  if (choice.music) startMusic();
  if (choice.effects) {
    for (std::size_t i = 0; i < count; ++i) engines[i]->start();
  }
}

void raiseSaverVolume(int volume) { audioSystem().setVolume(volume); }

void stopSaverAudio() {
  AudioSystem& system = audioSystem();
  // The volume is restored before release, while the output is still open to take it.
  system.restoreVolume();
  system.release();
}

}  // namespace audio
