// The audio back end on DirectSound, Windows' own sound output.
//
// Every decoded sound is one secondary buffer that never plays itself; each
// voice is a duplicate of it (sharing its memory) with its own rate, volume
// and 3D place. 3D buffers are mono, as DirectSound requires. The listener
// stays at the origin looking down +z with +y up, which is our listener
// frame as it is, so vectors go through unchanged; the distance factor makes
// them metres. DirectSound has no output gain of its own that leaves the
// system mixer alone, so the output volume is folded into every voice's.
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <dsound.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/audio_backend.h"
#include "audio/voice_book.h"
#include "audio/vorbis_decoder.h"

namespace audio {
namespace {

// DirectSound's distance model: full level within the minimum distance of a
// voice, then 6 dB less for each doubling. One metre, as OpenAL's
// reference distance on Linux, so both builds fade engines alike.
constexpr float kFullLevelMetres = 1.0f;

// A level 0..1 as DirectSound's attenuation in hundredths of a decibel.
LONG attenuationOf(float gain) {
  if (gain <= 0.0f) return DSBVOLUME_MIN;
  const long hundredths = std::lround(2000.0 * std::log10(static_cast<double>(gain)));
  return static_cast<LONG>(std::clamp<long>(hundredths, DSBVOLUME_MIN, DSBVOLUME_MAX));
}

template <typename T>
void releaseInterface(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

class DirectSoundBackend final : public AudioBackend {
 public:
  DirectSoundBackend() = default;
  DirectSoundBackend(const DirectSoundBackend&) = delete;
  DirectSoundBackend& operator=(const DirectSoundBackend&) = delete;
  ~DirectSoundBackend() override {
    if (device_) free();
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
  // One decoded recording in a buffer of its own.
  struct Sound {
    IDirectSoundBuffer* buffer = nullptr;
    int rate = 0;  // Hz
  };
  struct Voice {
    IDirectSoundBuffer* buffer = nullptr;
    IDirectSound3DBuffer* buffer3D = nullptr;  // null for a 2D voice
    Handle sample = 0;
    bool loop = false;
    int sampleRate = 0;  // the recording's own rate, Hz
    int frequency = 0;   // current playback rate, Hz
    int volume = 100;   // 0..100, before the output volume
  };

  bool fail(AudioError error) {
    error_ = error;
    return false;
  }
  bool succeed() {
    error_ = AudioError::None;
    return true;
  }
  bool requireOutput() { return device_ ? true : fail(AudioError::NotInitialised); }
  IDirectSoundBuffer* makeBuffer(const PcmSound& sound, bool is3D);
  Handle startVoice(Handle sample, bool wants3D, const maths::Vec3* position,
                    const maths::Vec3* velocity);
  static void releaseVoice(Voice& voice);
  void applyVolume(const Voice& voice) const;
  static void place(const Voice& voice, const maths::Vec3* position, const maths::Vec3* velocity);

  IDirectSound8* device_ = nullptr;
  IDirectSoundBuffer* primary_ = nullptr;
  IDirectSound3DListener* listener_ = nullptr;
  float minDistanceUnits_ = kFullLevelMetres;  // one metre in world units
  int outputVolume_ = 100;
  bool paused_ = false;
  AudioError error_ = AudioError::None;
  VoiceBook<Sound, Voice> book_;
};

bool DirectSoundBackend::init(int, int frequency, std::uint32_t, platform::Window window) {
  if (device_) return fail(AudioError::Failed);  // already running
  // Every device number opens the system's default output.
  if (FAILED(DirectSoundCreate8(nullptr, &device_, nullptr))) {
    device_ = nullptr;
    return fail(AudioError::NoDevice);
  }
  // The cooperative level needs a top-level window; without the saver's
  // (tests) the desktop's serves, as buffers play with global focus anyway.
  HWND owner = reinterpret_cast<HWND>(window);
  if (!owner || !IsWindow(owner)) owner = GetDesktopWindow();
  if (FAILED(device_->SetCooperativeLevel(owner, DSSCL_PRIORITY))) {
    releaseInterface(device_);
    return fail(AudioError::NoDevice);
  }

  DSBUFFERDESC primaryDescription{};
  primaryDescription.dwSize = sizeof primaryDescription;
  primaryDescription.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
  IDirectSoundBuffer* primary = nullptr;
  IDirectSound3DListener* listener = nullptr;
  if (FAILED(device_->CreateSoundBuffer(&primaryDescription, &primary, nullptr)) ||
      FAILED(primary->QueryInterface(IID_IDirectSound3DListener,
                                     reinterpret_cast<void**>(&listener)))) {
    releaseInterface(primary);
    releaseInterface(device_);
    return fail(AudioError::NoDevice);
  }
  primary_ = primary;
  listener_ = listener;
  // The mixer's own format; a device that keeps another one still plays.
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = static_cast<DWORD>(frequency);
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(format.nChannels * format.wBitsPerSample / 8);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  primary_->SetFormat(&format);

  outputVolume_ = 100;
  paused_ = false;
  minDistanceUnits_ = kFullLevelMetres;
  return succeed();
}

void DirectSoundBackend::releaseVoice(Voice& voice) {
  if (voice.buffer) voice.buffer->Stop();
  releaseInterface(voice.buffer3D);
  releaseInterface(voice.buffer);
}

bool DirectSoundBackend::free() {
  if (!requireOutput()) return false;
  book_.clear(releaseVoice, [](Sound& sound) { releaseInterface(sound.buffer); });
  releaseInterface(listener_);
  releaseInterface(primary_);
  releaseInterface(device_);
  return succeed();
}

void DirectSoundBackend::applyVolume(const Voice& voice) const {
  const float gain = static_cast<float>(voice.volume) / 100.0f *
                     static_cast<float>(outputVolume_) / 100.0f;
  voice.buffer->SetVolume(attenuationOf(gain));
}

bool DirectSoundBackend::setVolume(int volume) {
  if (!requireOutput()) return false;
  outputVolume_ = std::clamp(volume, 0, 100);
  book_.forEachVoice([this](const Voice& voice) { applyVolume(voice); });
  listener_->CommitDeferredSettings();  // 3D voices take their new level now
  return succeed();
}

int DirectSoundBackend::getVolume() {
  if (!requireOutput()) return -1;
  succeed();
  return outputVolume_;
}

bool DirectSoundBackend::start() {
  if (!requireOutput()) return false;
  if (paused_) {
    book_.forEachVoice([](const Voice& voice) {
      voice.buffer->Play(0, 0, voice.loop ? DSBPLAY_LOOPING : 0);
    });
  }
  paused_ = false;
  return succeed();
}

bool DirectSoundBackend::stop() {
  if (!requireOutput()) return false;
  // Each voice keeps its place and goes on from there at the next start.
  book_.forEachVoice([](const Voice& voice) { voice.buffer->Stop(); });
  paused_ = true;
  return succeed();
}

bool DirectSoundBackend::set3DFactors(float distanceFactor, float rolloffFactor,
                                      float dopplerFactor) {
  if (!requireOutput()) return false;
  if (!(distanceFactor > 0.0f)) return fail(AudioError::Failed);
  listener_->SetDistanceFactor(distanceFactor, DS3D_DEFERRED);
  listener_->SetRolloffFactor(std::clamp(rolloffFactor, DS3D_MINROLLOFFFACTOR, DS3D_MAXROLLOFFFACTOR),
                              DS3D_DEFERRED);
  listener_->SetDopplerFactor(std::clamp(dopplerFactor, DS3D_MINDOPPLERFACTOR, DS3D_MAXDOPPLERFACTOR),
                              DS3D_DEFERRED);
  minDistanceUnits_ = kFullLevelMetres / distanceFactor;
  book_.forEachVoice([this](const Voice& voice) {
    if (voice.buffer3D) voice.buffer3D->SetMinDistance(minDistanceUnits_, DS3D_DEFERRED);
  });
  listener_->CommitDeferredSettings();
  return succeed();
}

IDirectSoundBuffer* DirectSoundBackend::makeBuffer(const PcmSound& sound, bool is3D) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(sound.channels);
  format.nSamplesPerSec = static_cast<DWORD>(sound.rate);
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(format.nChannels * format.wBitsPerSample / 8);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  const std::size_t bytes = sound.samples.size() * sizeof(std::int16_t);
  if (bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX) return nullptr;

  DSBUFFERDESC description{};
  description.dwSize = sizeof description;
  // Global focus: the saver keeps its sound when another window is active.
  description.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY | DSBCAPS_GLOBALFOCUS |
                        DSBCAPS_GETCURRENTPOSITION2 | (is3D ? DSBCAPS_CTRL3D : DSBCAPS_CTRLPAN);
  description.dwBufferBytes = static_cast<DWORD>(bytes);
  description.lpwfxFormat = &format;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(device_->CreateSoundBuffer(&description, &buffer, nullptr))) return nullptr;

  void* first = nullptr;
  void* second = nullptr;
  DWORD firstBytes = 0;
  DWORD secondBytes = 0;
  if (FAILED(buffer->Lock(0, description.dwBufferBytes, &first, &firstBytes, &second,
                          &secondBytes, DSBLOCK_ENTIREBUFFER))) {
    buffer->Release();
    return nullptr;
  }
  std::memcpy(first, sound.samples.data(), std::min<std::size_t>(firstBytes, bytes));
  buffer->Unlock(first, firstBytes, second, secondBytes);
  return buffer;
}

Handle DirectSoundBackend::sampleLoad(const void* bytes, std::uint32_t offset,
                                      std::uint32_t length, int maxVoices,
                                      std::uint32_t flags) {
  if (!requireOutput()) return 0;
  const bool is3D = (flags & kSample3D) != 0;
  const std::uint8_t* encoded = bytes ? static_cast<const std::uint8_t*>(bytes) + offset : nullptr;
  if (!encoded) {
    fail(AudioError::BadData);
    return 0;
  }
  std::size_t recording = book_.findRecording(encoded, length, is3D);
  if (recording == book_.kNoRecording) {
    PcmSound pcm;
    if (!decodeVorbis(encoded, length, pcm)) {
      fail(AudioError::BadData);
      return 0;
    }
    // 3D buffers must be mono; 2D ones at most stereo.
    if (is3D || pcm.channels > 2) mixToMono(pcm);
    IDirectSoundBuffer* buffer = makeBuffer(pcm, is3D);
    if (!buffer) {
      fail(AudioError::Failed);
      return 0;
    }
    recording = book_.addRecording(encoded, length, is3D, {buffer, pcm.rate});
  }
  const Handle handle = book_.addSample(recording, (flags & kSampleLoop) != 0, maxVoices);
  succeed();
  return handle;
}

void DirectSoundBackend::place(const Voice& voice, const maths::Vec3* position,
                               const maths::Vec3* velocity) {
  if (position) voice.buffer3D->SetPosition(position->x, position->y, position->z, DS3D_DEFERRED);
  if (velocity) voice.buffer3D->SetVelocity(velocity->x, velocity->y, velocity->z, DS3D_DEFERRED);
}

Handle DirectSoundBackend::startVoice(Handle sampleHandle, bool wants3D,
                                      const maths::Vec3* position,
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
    DWORD status = 0;
    voice.buffer->GetStatus(&status);
    if (paused_ || (status & DSBSTATUS_PLAYING) != 0) return false;
    releaseVoice(voice);
    return true;
  });
  if (sample->voices.size() >= sample->maxVoices) {
    fail(AudioError::NoFreeVoice);
    return 0;
  }

  Voice voice;
  voice.sample = sampleHandle;
  voice.loop = sample->loop;
  const Sound& sound = book_.recordingOf(*sample);
  voice.sampleRate = sound.rate;
  voice.frequency = sound.rate;
  if (FAILED(device_->DuplicateSoundBuffer(sound.buffer, &voice.buffer))) {
    fail(AudioError::Failed);
    return 0;
  }
  // Rate and volume before the 3D settings are committed: a 3D voice's level
  // is worked out from its volume when they are.
  voice.buffer->SetFrequency(static_cast<DWORD>(sound.rate));
  applyVolume(voice);
  if (sample->is3D) {
    if (FAILED(voice.buffer->QueryInterface(IID_IDirectSound3DBuffer,
                                            reinterpret_cast<void**>(&voice.buffer3D)))) {
      releaseVoice(voice);
      fail(AudioError::Failed);
      return 0;
    }
    voice.buffer3D->SetMinDistance(minDistanceUnits_, DS3D_DEFERRED);
    voice.buffer3D->SetPosition(0.0f, 0.0f, 0.0f, DS3D_DEFERRED);
    voice.buffer3D->SetVelocity(0.0f, 0.0f, 0.0f, DS3D_DEFERRED);
    place(voice, position, velocity);
    listener_->CommitDeferredSettings();
  }
  if (!paused_ && FAILED(voice.buffer->Play(0, 0, voice.loop ? DSBPLAY_LOOPING : 0))) {
    releaseVoice(voice);
    fail(AudioError::Failed);
    return 0;
  }

  const Handle handle = book_.addVoice(sampleHandle, voice);
  succeed();
  return handle;
}

Handle DirectSoundBackend::samplePlay3D(Handle sample, const maths::Vec3* position,
                                        const maths::Vec3*, const maths::Vec3* velocity) {
  return startVoice(sample, true, position, velocity);
}

Handle DirectSoundBackend::samplePlay(Handle sample) {
  return startVoice(sample, false, nullptr, nullptr);
}

bool DirectSoundBackend::channelGetFrequency(Handle channel, int& frequency) {
  if (!requireOutput()) return false;
  const Voice* voice = book_.findVoice(channel);
  if (!voice) return fail(AudioError::UnknownHandle);
  frequency = voice->frequency;
  return succeed();
}

bool DirectSoundBackend::channelSetAttributes(Handle channel, int frequency, int volume, int pan) {
  if (!requireOutput()) return false;
  Voice* found = book_.findVoice(channel);
  if (!found) return fail(AudioError::UnknownHandle);
  Voice& voice = *found;

  if (frequency >= 0) {  // negative: keep the rate
    voice.frequency = frequency == 0 ? voice.sampleRate : frequency;
    voice.buffer->SetFrequency(
        static_cast<DWORD>(std::clamp(voice.frequency, DSBFREQUENCY_MIN, DSBFREQUENCY_MAX)));
  }
  if (volume >= 0) {  // negative: keep the volume
    voice.volume = std::min(volume, 100);
    applyVolume(voice);
  }
  if (pan != kKeepPan && !voice.buffer3D) {
    // -100 left to 100 right: the far side falls to the near side's level
    // times (1 - |pan| / 100).
    const int side = std::clamp(pan, -100, 100);
    const LONG quieter = attenuationOf(1.0f - static_cast<float>(std::abs(side)) / 100.0f);
    voice.buffer->SetPan(side < 0 ? quieter : -quieter);
  }
  return succeed();
}

bool DirectSoundBackend::channelSet3DPosition(Handle handle, const maths::Vec3* position,
                                              const maths::Vec3*, const maths::Vec3* velocity) {
  if (!requireOutput()) return false;
  const auto* sample = book_.sampleNamedBy(handle);
  if (!sample) return fail(AudioError::UnknownHandle);
  if (!sample->is3D) return fail(AudioError::Failed);
  book_.forVoicesOf(handle, [&](const Voice& voice) { place(voice, position, velocity); });
  return succeed();
}

void DirectSoundBackend::apply3D() {
  if (listener_) listener_->CommitDeferredSettings();
}

}  // namespace

std::unique_ptr<AudioBackend> createSystemAudioBackend() {
  return std::make_unique<DirectSoundBackend>();
}

}  // namespace audio
