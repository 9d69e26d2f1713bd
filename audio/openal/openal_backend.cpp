// The audio back end on OpenAL Soft, loaded at run time. The rules every
// back end shares are VoiceBackend's; this file does OpenAL's part.
//
// Coordinates: our listener frame has +z ahead, OpenAL's listener looks down
// -z, so z changes sign on the way in; the distance factor turns world units
// into the metres OpenAL's Doppler and distance model work in. Sources are
// listener-relative and the listener never moves.
#include "audio/openal/openal_backend.h"

#include <cmath>
#include <string>
#include <utility>

#include "audio/openal/openal_library.h"
#include "audio/openal/quiet_sound_libraries.h"
#include "audio/voice_backend.h"

namespace audio {
namespace openal {
namespace {

// A decoded recording is an AL buffer, a voice an AL source.
class OpenAlBackend final : public VoiceBackend<ALuint, ALuint> {
 public:
  explicit OpenAlBackend(std::string libraryFile) : libraryFile_(std::move(libraryFile)) {}
  ~OpenAlBackend() override {
    if (context_) free();
  }

 protected:
  AudioError openOutput(int frequency, platform::Window) override;
  void closeOutput() override;
  bool makeRecording(const PcmSound& sound, bool is3D, ALuint& buffer) override;
  void releaseRecording(ALuint& buffer) override { al_.alDeleteBuffers(1, &buffer); }
  bool startVoice(Voice& voice, const Recording& recording, const maths::Vec3* position,
                  const maths::Vec3* velocity) override;
  bool voiceEnded(Voice& voice) override {
    ALint state = AL_STOPPED;
    al_.alGetSourcei(voice.object, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
  }
  void releaseVoice(Voice& voice) override {
    al_.alSourceStop(voice.object);
    al_.alDeleteSources(1, &voice.object);
  }
  void applyRate(Voice& voice) override {
    al_.alSourcef(voice.object, AL_PITCH,
                  static_cast<float>(voice.frequency) / static_cast<float>(voice.sampleRate));
  }
  void applyVolume(Voice& voice) override {
    al_.alSourcef(voice.object, AL_GAIN, fractionOfFull(voice.volume));
  }
  // Around the listener on a half circle in front: left, ahead, right.
  void applyPan(Voice& voice, int pan) override {
    const float side = static_cast<float>(pan) / static_cast<float>(kPanRight);
    al_.alSource3f(voice.object, AL_POSITION, side, 0.0f, -std::sqrt(1.0f - side * side));
  }
  // The listener's gain is the output volume.
  void applyOutputVolume() override { al_.alListenerf(AL_GAIN, fractionOfFull(outputVolume())); }
  bool pauseOutput() override {
    if (!pauseDevice_) return false;
    pauseDevice_(device_);
    return true;
  }
  void resumeOutput() override {
    if (resumeDevice_) resumeDevice_(device_);
  }
  void apply3DFactors(float distanceFactor, float rolloffFactor, float dopplerFactor) override;
  // Moves wait for commitMoves where OpenAL can hold its updates back.
  void move(Voice& voice, const maths::Vec3* position, const maths::Vec3* velocity) override {
    if (deferUpdates_ && !deferring_) {
      deferUpdates_();
      deferring_ = true;
    }
    place(voice.object, position, velocity);
  }
  void commitMoves() override {
    if (deferring_ && processUpdates_) processUpdates_();
    deferring_ = false;
  }

 private:
  static float fractionOfFull(int volume) {
    return static_cast<float>(volume) / static_cast<float>(kFullVolume);
  }
  void place(ALuint source, const maths::Vec3* position, const maths::Vec3* velocity);

  std::string libraryFile_;
  OpenAlLibrary al_;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  LPALDEFERUPDATESSOFT deferUpdates_ = nullptr;
  LPALPROCESSUPDATESSOFT processUpdates_ = nullptr;
  LPALCDEVICEPAUSESOFT pauseDevice_ = nullptr;
  LPALCDEVICERESUMESOFT resumeDevice_ = nullptr;
  bool deferring_ = false;
  float metresPerUnit_ = 1.0f;
  float rolloffFactor_ = 1.0f;
};

AudioError OpenAlBackend::openOutput(int frequency, platform::Window) {
  quietenSoundLibraries();
  if (!al_.loaded() && !al_.load(libraryFile_.c_str())) return AudioError::NoLibrary;

  device_ = al_.alcOpenDevice(nullptr);  // the system's default output
  if (!device_) return AudioError::NoDevice;
  const ALCint attributes[] = {ALC_FREQUENCY, frequency, 0};
  context_ = al_.alcCreateContext(device_, attributes);
  if (!context_ || !al_.alcMakeContextCurrent(context_)) {
    if (context_) al_.alcDestroyContext(context_);
    context_ = nullptr;
    al_.alcCloseDevice(device_);
    device_ = nullptr;
    return AudioError::NoDevice;
  }

  if (al_.alIsExtensionPresent("AL_SOFT_deferred_updates")) {
    deferUpdates_ =
        reinterpret_cast<LPALDEFERUPDATESSOFT>(al_.alGetProcAddress("alDeferUpdatesSOFT"));
    processUpdates_ =
        reinterpret_cast<LPALPROCESSUPDATESSOFT>(al_.alGetProcAddress("alProcessUpdatesSOFT"));
  }
  if (al_.alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
    pauseDevice_ = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
        al_.alcGetProcAddress(device_, "alcDevicePauseSOFT"));
    resumeDevice_ = reinterpret_cast<LPALCDEVICERESUMESOFT>(
        al_.alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
  }
  deferring_ = false;
  metresPerUnit_ = 1.0f;
  rolloffFactor_ = 1.0f;
  return AudioError::None;
}

void OpenAlBackend::closeOutput() {
  deferring_ = false;
  al_.alcMakeContextCurrent(nullptr);
  al_.alcDestroyContext(context_);
  al_.alcCloseDevice(device_);
  context_ = nullptr;
  device_ = nullptr;
}

bool OpenAlBackend::makeRecording(const PcmSound& sound, bool, ALuint& buffer) {
  al_.alGetError();
  al_.alGenBuffers(1, &buffer);
  al_.alBufferData(buffer, sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                   sound.samples.data(),
                   static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)), sound.rate);
  if (al_.alGetError() == AL_NO_ERROR) return true;
  al_.alDeleteBuffers(1, &buffer);
  return false;
}

bool OpenAlBackend::startVoice(Voice& voice, const Recording& recording,
                               const maths::Vec3* position, const maths::Vec3* velocity) {
  al_.alGetError();
  al_.alGenSources(1, &voice.object);
  if (al_.alGetError() != AL_NO_ERROR) return false;
  const ALuint source = voice.object;
  al_.alSourcei(source, AL_BUFFER, static_cast<ALint>(recording.object));
  al_.alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
  al_.alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  // A 2D voice sits on the listener and never fades with distance.
  al_.alSourcef(source, AL_ROLLOFF_FACTOR, voice.is3D ? rolloffFactor_ : 0.0f);
  al_.alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  al_.alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  if (voice.is3D) place(source, position, velocity);
  // On a paused device the source waits for the device to go on.
  al_.alSourcePlay(source);
  return true;
}

void OpenAlBackend::apply3DFactors(float distanceFactor, float rolloffFactor,
                                   float dopplerFactor) {
  metresPerUnit_ = distanceFactor;
  rolloffFactor_ = rolloffFactor;
  al_.alDopplerFactor(dopplerFactor);
  forEachVoice([this](const Voice& voice) {
    if (voice.is3D) al_.alSourcef(voice.object, AL_ROLLOFF_FACTOR, rolloffFactor_);
  });
}

void OpenAlBackend::place(ALuint source, const maths::Vec3* position,
                          const maths::Vec3* velocity) {
  const float m = metresPerUnit_;
  if (position) {
    al_.alSource3f(source, AL_POSITION, position->x * m, position->y * m, -position->z * m);
  }
  if (velocity) {
    al_.alSource3f(source, AL_VELOCITY, velocity->x * m, velocity->y * m, -velocity->z * m);
  }
}

}  // namespace

std::unique_ptr<AudioBackend> createOpenAlBackend(const char* libraryFile) {
  return std::make_unique<OpenAlBackend>(libraryFile);
}

}  // namespace openal

std::unique_ptr<AudioBackend> createSystemAudioBackend() {
  return openal::createOpenAlBackend(openal::kLibraryFile);
}

}  // namespace audio
