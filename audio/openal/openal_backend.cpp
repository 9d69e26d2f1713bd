// The audio back end on OpenAL Soft, loaded at run time.
//
// Coordinates: our listener frame has +z ahead, OpenAL's listener looks down
// -z, so z changes sign on the way in; the distance factor turns world units
// into the metres OpenAL's Doppler and distance model work in. Sources are
// listener-relative and the listener never moves.
#include "audio/openal/openal_backend.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "audio/openal/openal_library.h"
#include "audio/openal/quiet_sound_libraries.h"
#include "audio/voice_book.h"
#include "audio/vorbis_decoder.h"

namespace audio {
namespace openal {
namespace {

class OpenAlBackend final : public AudioBackend {
 public:
  explicit OpenAlBackend(std::string libraryFile) : libraryFile_(std::move(libraryFile)) {}
  ~OpenAlBackend() override {
    if (context_) free();
  }

  AudioError errorCode() override { return error_; }
  bool init(int device, int frequency, std::uint32_t flags, platform::Window window) override;
  bool free() override;
  bool setVolume(int volume) override;
  int getVolume() override;
  bool start() override;
  bool stop() override;
  bool set3DFactors(float distanceFactor, float rolloffFactor, float dopplerFactor) override;
  Handle sampleLoad(const void* bytes, std::uint32_t offset, std::uint32_t length, int maxVoices,
                    std::uint32_t flags) override;
  Handle samplePlay3D(Handle sample, const maths::Vec3* position, const maths::Vec3* orientation,
                      const maths::Vec3* velocity) override;
  Handle samplePlay(Handle sample) override;
  bool channelGetFrequency(Handle channel, int& frequency) override;
  bool channelSetAttributes(Handle channel, int frequency, int volume, int pan) override;
  bool channelSet3DPosition(Handle handle, const maths::Vec3* position,
                            const maths::Vec3* orientation, const maths::Vec3* velocity) override;
  void apply3D() override;

 private:
  // One decoded recording in an AL buffer (mono when it is for placing).
  struct Buffer {
    ALuint buffer = 0;
    int rate = 0;          // Hz
  };
  struct Voice {
    ALuint source = 0;
    Handle sample = 0;
    int frequency = 0;     // current playback rate, Hz
    bool is3D = false;
  };

  bool fail(AudioError error) {
    error_ = error;
    return false;
  }
  bool succeed() {
    error_ = AudioError::None;
    return true;
  }
  bool requireOutput() { return context_ ? true : fail(AudioError::NotInitialised); }
  Handle startVoice(Handle sample, bool wants3D, const maths::Vec3* position,
                    const maths::Vec3* velocity);
  void place(const Voice& voice, const maths::Vec3* position, const maths::Vec3* velocity);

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
  AudioError error_ = AudioError::None;
  VoiceBook<Buffer, Voice> book_;
};

bool OpenAlBackend::init(int, int frequency, std::uint32_t, platform::Window) {
  if (context_) return fail(AudioError::Failed);  // already running
  quietenSoundLibraries();
  if (!al_.loaded() && !al_.load(libraryFile_.c_str())) return fail(AudioError::NoLibrary);

  // Every device number opens the system's default output.
  device_ = al_.alcOpenDevice(nullptr);
  if (!device_) return fail(AudioError::NoDevice);
  const ALCint attributes[] = {ALC_FREQUENCY, frequency, 0};
  context_ = al_.alcCreateContext(device_, attributes);
  if (!context_ || !al_.alcMakeContextCurrent(context_)) {
    if (context_) al_.alcDestroyContext(context_);
    context_ = nullptr;
    al_.alcCloseDevice(device_);
    device_ = nullptr;
    return fail(AudioError::NoDevice);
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
  return succeed();
}

bool OpenAlBackend::free() {
  if (!requireOutput()) return false;
  if (deferring_ && processUpdates_) processUpdates_();
  deferring_ = false;
  book_.clear(
      [this](Voice& voice) {
        al_.alSourceStop(voice.source);
        al_.alDeleteSources(1, &voice.source);
      },
      [this](Buffer& buffer) { al_.alDeleteBuffers(1, &buffer.buffer); });
  al_.alcMakeContextCurrent(nullptr);
  al_.alcDestroyContext(context_);
  al_.alcCloseDevice(device_);
  context_ = nullptr;
  device_ = nullptr;
  return succeed();
}

bool OpenAlBackend::setVolume(int volume) {
  if (!requireOutput()) return false;
  al_.alListenerf(AL_GAIN, static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f);
  return succeed();
}

int OpenAlBackend::getVolume() {
  if (!requireOutput()) return -1;
  ALfloat gain = 0.0f;
  al_.alGetListenerf(AL_GAIN, &gain);
  succeed();
  return static_cast<int>(std::lround(gain * 100.0f));
}

bool OpenAlBackend::start() {
  if (!requireOutput()) return false;
  if (resumeDevice_) resumeDevice_(device_);
  return succeed();
}

bool OpenAlBackend::stop() {
  if (!requireOutput()) return false;
  if (!pauseDevice_) return fail(AudioError::Failed);
  pauseDevice_(device_);
  return succeed();
}

bool OpenAlBackend::set3DFactors(float distanceFactor, float rolloffFactor, float dopplerFactor) {
  if (!requireOutput()) return false;
  metresPerUnit_ = distanceFactor;
  rolloffFactor_ = rolloffFactor;
  al_.alDopplerFactor(dopplerFactor);
  book_.forEachVoice([this](const Voice& voice) {
    if (voice.is3D) al_.alSourcef(voice.source, AL_ROLLOFF_FACTOR, rolloffFactor_);
  });
  return succeed();
}

Handle OpenAlBackend::sampleLoad(const void* bytes, std::uint32_t offset, std::uint32_t length,
                                 int maxVoices, std::uint32_t flags) {
  if (!requireOutput()) return 0;
  const bool is3D = (flags & kSample3D) != 0;
  const std::uint8_t* encoded = bytes ? static_cast<const std::uint8_t*>(bytes) + offset : nullptr;
  if (!encoded) {
    fail(AudioError::BadData);
    return 0;
  }
  std::size_t recording = book_.findRecording(encoded, length, is3D);
  if (recording == book_.kNoRecording) {
    PcmSound sound;
    if (!decodeVorbis(encoded, length, sound)) {
      fail(AudioError::BadData);
      return 0;
    }
    // OpenAL places only mono buffers and plays at most stereo ones.
    if (is3D || sound.channels > 2) mixToMono(sound);
    Buffer buffer;
    buffer.rate = sound.rate;
    al_.alGetError();
    al_.alGenBuffers(1, &buffer.buffer);
    al_.alBufferData(buffer.buffer, sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     sound.samples.data(),
                     static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)), sound.rate);
    if (al_.alGetError() != AL_NO_ERROR) {
      al_.alDeleteBuffers(1, &buffer.buffer);
      fail(AudioError::Failed);
      return 0;
    }
    recording = book_.addRecording(encoded, length, is3D, buffer);
  }
  const Handle handle = book_.addSample(recording, (flags & kSampleLoop) != 0, maxVoices);
  succeed();
  return handle;
}

Handle OpenAlBackend::startVoice(Handle sampleHandle, bool wants3D, const maths::Vec3* position,
                                 const maths::Vec3* velocity) {
  if (!requireOutput()) return 0;
  auto* sample = book_.findSample(sampleHandle);
  if (!sample) {
    fail(AudioError::UnknownHandle);
    return 0;
  }
  if (wants3D && !sample->is3D) {
    fail(AudioError::Failed);
    return 0;
  }
  book_.dropEndedVoices(*sample, [this](Voice& voice) {
    ALint state = AL_STOPPED;
    al_.alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return false;
    al_.alDeleteSources(1, &voice.source);
    return true;
  });
  if (sample->voices.size() >= sample->maxVoices) {
    fail(AudioError::NoFreeVoice);
    return 0;
  }

  Voice voice;
  voice.sample = sampleHandle;
  const Buffer& buffer = book_.recordingOf(*sample);
  voice.frequency = buffer.rate;
  voice.is3D = sample->is3D;
  al_.alGetError();
  al_.alGenSources(1, &voice.source);
  if (al_.alGetError() != AL_NO_ERROR) {
    fail(AudioError::Failed);
    return 0;
  }
  al_.alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer.buffer));
  al_.alSourcei(voice.source, AL_LOOPING, sample->loop ? AL_TRUE : AL_FALSE);
  al_.alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
  // A 2D voice sits on the listener and never fades with distance.
  al_.alSourcef(voice.source, AL_ROLLOFF_FACTOR, voice.is3D ? rolloffFactor_ : 0.0f);
  al_.alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  al_.alSource3f(voice.source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  if (voice.is3D) place(voice, position, velocity);
  al_.alSourcePlay(voice.source);

  const Handle handle = book_.addVoice(sampleHandle, voice);
  succeed();
  return handle;
}

Handle OpenAlBackend::samplePlay3D(Handle sample, const maths::Vec3* position,
                                   const maths::Vec3*, const maths::Vec3* velocity) {
  return startVoice(sample, true, position, velocity);
}

Handle OpenAlBackend::samplePlay(Handle sample) {
  return startVoice(sample, false, nullptr, nullptr);
}

bool OpenAlBackend::channelGetFrequency(Handle channel, int& frequency) {
  if (!requireOutput()) return false;
  const Voice* voice = book_.findVoice(channel);
  if (!voice) return fail(AudioError::UnknownHandle);
  frequency = voice->frequency;
  return succeed();
}

bool OpenAlBackend::channelSetAttributes(Handle channel, int frequency, int volume, int pan) {
  if (!requireOutput()) return false;
  Voice* found = book_.findVoice(channel);
  if (!found) return fail(AudioError::UnknownHandle);
  Voice& voice = *found;
  const int sampleRate = book_.recordingOf(*book_.findSample(voice.sample)).rate;

  if (frequency >= 0) {  // negative: keep the rate
    voice.frequency = frequency == 0 ? sampleRate : frequency;
    al_.alSourcef(voice.source, AL_PITCH,
                  static_cast<float>(voice.frequency) / static_cast<float>(sampleRate));
  }
  if (volume >= 0) {  // negative: keep the volume
    al_.alSourcef(voice.source, AL_GAIN, static_cast<float>(std::min(volume, 100)) / 100.0f);
  }
  if (pan != kKeepPan && !voice.is3D) {
    // Around the listener on a half circle in front: -100 left, 100 right.
    const float side = static_cast<float>(std::clamp(pan, -100, 100)) / 100.0f;
    al_.alSource3f(voice.source, AL_POSITION, side, 0.0f, -std::sqrt(1.0f - side * side));
  }
  return succeed();
}

void OpenAlBackend::place(const Voice& voice, const maths::Vec3* position,
                          const maths::Vec3* velocity) {
  const float m = metresPerUnit_;
  if (position) {
    al_.alSource3f(voice.source, AL_POSITION, position->x * m, position->y * m,
                   -position->z * m);
  }
  if (velocity) {
    al_.alSource3f(voice.source, AL_VELOCITY, velocity->x * m, velocity->y * m,
                   -velocity->z * m);
  }
}

bool OpenAlBackend::channelSet3DPosition(Handle handle, const maths::Vec3* position,
                                         const maths::Vec3*, const maths::Vec3* velocity) {
  if (!requireOutput()) return false;
  const auto* sample = book_.sampleNamedBy(handle);
  if (!sample) return fail(AudioError::UnknownHandle);
  if (!sample->is3D) return fail(AudioError::Failed);
  if (deferUpdates_ && !deferring_) {
    deferUpdates_();
    deferring_ = true;
  }
  book_.forVoicesOf(handle, [&](const Voice& voice) { place(voice, position, velocity); });
  return succeed();
}

void OpenAlBackend::apply3D() {
  if (deferring_ && processUpdates_) processUpdates_();
  deferring_ = false;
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
