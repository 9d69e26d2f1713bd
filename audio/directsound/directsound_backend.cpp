// The audio back end on DirectSound, Windows' own sound output. The rules
// every back end shares are VoiceBackend's; this file does DirectSound's part.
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

#include "audio/voice_backend.h"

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

// A decoded recording is a secondary buffer; a voice a duplicate of it, with
// its 3D interface when it is placed.
struct VoiceBuffers {
  IDirectSoundBuffer* buffer = nullptr;
  IDirectSound3DBuffer* buffer3D = nullptr;  // null for a 2D voice
};

class DirectSoundBackend final : public VoiceBackend<IDirectSoundBuffer*, VoiceBuffers> {
 public:
  DirectSoundBackend() = default;
  DirectSoundBackend(const DirectSoundBackend&) = delete;
  DirectSoundBackend& operator=(const DirectSoundBackend&) = delete;
  ~DirectSoundBackend() override {
    if (device_) free();
  }

 protected:
  AudioError openOutput(int frequency, platform::Window window) override;
  void closeOutput() override {
    releaseInterface(listener_);
    releaseInterface(primary_);
    releaseInterface(device_);
  }
  bool makeRecording(const PcmSound& sound, bool is3D, IDirectSoundBuffer*& made) override {
    made = makeBuffer(sound, is3D);
    return made != nullptr;
  }
  void releaseRecording(IDirectSoundBuffer*& buffer) override { releaseInterface(buffer); }
  bool startVoice(Voice& voice, const Recording& recording, const maths::Vec3* position,
                  const maths::Vec3* velocity) override;
  bool voiceEnded(Voice& voice) override {
    DWORD status = 0;
    voice.object.buffer->GetStatus(&status);
    return (status & DSBSTATUS_PLAYING) == 0;
  }
  void releaseVoice(Voice& voice) override { releaseBuffers(voice.object); }
  void applyRate(Voice& voice) override {
    voice.object.buffer->SetFrequency(
        static_cast<DWORD>(std::clamp(voice.frequency, DSBFREQUENCY_MIN, DSBFREQUENCY_MAX)));
  }
  // The output volume is folded into every voice's.
  void applyVolume(Voice& voice) override {
    const float gain = static_cast<float>(voice.volume) / kFullVolume *
                       static_cast<float>(outputVolume()) / kFullVolume;
    voice.object.buffer->SetVolume(attenuationOf(gain));
  }
  // The far side falls to the near side's level times (1 - |pan| / 100).
  void applyPan(Voice& voice, int pan) override {
    const LONG quieter = attenuationOf(1.0f - static_cast<float>(std::abs(pan)) / kPanRight);
    voice.object.buffer->SetPan(pan < 0 ? quieter : -quieter);
  }
  void applyOutputVolume() override {
    forEachVoice([this](Voice& voice) { applyVolume(voice); });
    listener_->CommitDeferredSettings();  // 3D voices take their new level now
  }
  // Each voice keeps its place and goes on from there at the next start.
  bool pauseOutput() override {
    forEachVoice([](Voice& voice) { voice.object.buffer->Stop(); });
    return true;
  }
  void resumeOutput() override {
    forEachVoice([](Voice& voice) { playBuffer(voice); });
  }
  void apply3DFactors(float distanceFactor, float rolloffFactor, float dopplerFactor) override;
  void move(Voice& voice, const maths::Vec3* position, const maths::Vec3* velocity) override {
    place(voice.object, position, velocity);
  }
  void commitMoves() override { listener_->CommitDeferredSettings(); }

 private:
  IDirectSoundBuffer* makeBuffer(const PcmSound& sound, bool is3D);
  static HRESULT playBuffer(const Voice& voice) {
    return voice.object.buffer->Play(0, 0, voice.loop ? DSBPLAY_LOOPING : 0);
  }
  static void releaseBuffers(VoiceBuffers& buffers) {
    if (buffers.buffer) buffers.buffer->Stop();
    releaseInterface(buffers.buffer3D);
    releaseInterface(buffers.buffer);
  }
  static void place(const VoiceBuffers& buffers, const maths::Vec3* position,
                    const maths::Vec3* velocity) {
    IDirectSound3DBuffer* placed = buffers.buffer3D;
    if (position) placed->SetPosition(position->x, position->y, position->z, DS3D_DEFERRED);
    if (velocity) placed->SetVelocity(velocity->x, velocity->y, velocity->z, DS3D_DEFERRED);
  }

  IDirectSound8* device_ = nullptr;
  IDirectSoundBuffer* primary_ = nullptr;
  IDirectSound3DListener* listener_ = nullptr;
  float minDistanceUnits_ = kFullLevelMetres;  // one metre in world units
};

AudioError DirectSoundBackend::openOutput(int frequency, platform::Window window) {
  // The system's default output.
  if (FAILED(DirectSoundCreate8(nullptr, &device_, nullptr))) {
    device_ = nullptr;
    return AudioError::NoDevice;
  }
  // The cooperative level needs a top-level window; without the saver's
  // (tests) the desktop's serves, as buffers play with global focus anyway.
  HWND owner = reinterpret_cast<HWND>(window);
  if (!owner || !IsWindow(owner)) owner = GetDesktopWindow();
  if (FAILED(device_->SetCooperativeLevel(owner, DSSCL_PRIORITY))) {
    releaseInterface(device_);
    return AudioError::NoDevice;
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
    return AudioError::NoDevice;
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

  minDistanceUnits_ = kFullLevelMetres;
  return AudioError::None;
}

void DirectSoundBackend::apply3DFactors(float distanceFactor, float rolloffFactor,
                                        float dopplerFactor) {
  listener_->SetDistanceFactor(distanceFactor, DS3D_DEFERRED);
  listener_->SetRolloffFactor(std::clamp(rolloffFactor, DS3D_MINROLLOFFFACTOR, DS3D_MAXROLLOFFFACTOR),
                              DS3D_DEFERRED);
  listener_->SetDopplerFactor(std::clamp(dopplerFactor, DS3D_MINDOPPLERFACTOR, DS3D_MAXDOPPLERFACTOR),
                              DS3D_DEFERRED);
  minDistanceUnits_ = kFullLevelMetres / distanceFactor;
  forEachVoice([this](Voice& voice) {
    IDirectSound3DBuffer* placed = voice.object.buffer3D;
    if (placed) placed->SetMinDistance(minDistanceUnits_, DS3D_DEFERRED);
  });
  listener_->CommitDeferredSettings();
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

bool DirectSoundBackend::startVoice(Voice& voice, const Recording& recording,
                                    const maths::Vec3* position, const maths::Vec3* velocity) {
  VoiceBuffers& buffers = voice.object;
  if (FAILED(device_->DuplicateSoundBuffer(recording.object, &buffers.buffer))) {
    buffers.buffer = nullptr;
    return false;
  }
  // Rate and volume before the 3D settings are committed: a 3D voice's level
  // is worked out from its volume when they are.
  applyRate(voice);
  applyVolume(voice);
  if (voice.is3D) {
    if (FAILED(buffers.buffer->QueryInterface(IID_IDirectSound3DBuffer,
                                              reinterpret_cast<void**>(&buffers.buffer3D)))) {
      buffers.buffer3D = nullptr;
      releaseBuffers(buffers);
      return false;
    }
    buffers.buffer3D->SetMinDistance(minDistanceUnits_, DS3D_DEFERRED);
    buffers.buffer3D->SetPosition(0.0f, 0.0f, 0.0f, DS3D_DEFERRED);
    buffers.buffer3D->SetVelocity(0.0f, 0.0f, 0.0f, DS3D_DEFERRED);
    place(buffers, position, velocity);
    listener_->CommitDeferredSettings();
  }
  // A voice started while the output is paused plays from the next start.
  if (!paused() && FAILED(playBuffer(voice))) {
    releaseBuffers(buffers);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<AudioBackend> createSystemAudioBackend() {
  return std::make_unique<DirectSoundBackend>();
}

}  // namespace audio
