// The saver's binding to its sound output: which back end plays, starting it
// with 3D sound, and the output volume remembered at audio start and put
// back at exit. One module-wide instance, audioSystem(); the engine sounds
// and the music reach the back end through it.
//
// A missing sound library or a machine without an output device leaves the
// saver silent and changes nothing else: every later call still goes to the
// back end, which ignores it.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/audio_backend.h"
#include "platform/platform.h"

namespace audio {

class AudioSystem {
 public:
  AudioSystem();
  virtual ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Binds the system's back end (createSystemAudioBackend) to the saver's
  // main window: opens the default output at 44100 Hz with 3D voices, starts
  // it and sets the 3D factors (0.0035 metres per world unit, roll-off 1,
  // Doppler 1). When the output cannot be opened it is neither started nor
  // given factors, and the run goes on silent.
  void bind(platform::Window window);
  // The same with a back end chosen by the caller (tests).
  void bind(std::unique_ptr<AudioBackend> backend, platform::Window window);

  // Stops and frees the output, then drops the back end (which unloads its
  // library), whether or not the output ever opened.
  void release();

  // savedVolume = the output volume now.
  void rememberVolume();
  // Output volume 0 to 100.
  void setVolume(std::int32_t volume);
  // Puts back the volume read by rememberVolume.
  void restoreVolume();

  // The bound back end; before bind and after release a silent one.
  AudioBackend& backend();
  // True when the output opened.
  bool outputOpen() const { return outputOpen_; }
  std::int32_t savedVolume() const { return savedVolume_; }

 private:
  std::unique_ptr<AudioBackend> backend_;
  bool outputOpen_ = false;
  std::int32_t savedVolume_ = 0;
};

// The process-wide audio system.
AudioSystem& audioSystem();

}  // namespace audio
