// The rules every system's sound back end keeps alike, written once: the
// error code of the last call, nothing before a successful init, handle 0
// and unknown handles refused, the voice limit of a sample, a recording
// decoded once for every sample loaded from the same bytes, and what each
// argument of the channel calls means (0 Hz = the recording's own rate, the
// kKeep* values, volume and pan clamped, pan ignored by 3D voices).
//
// A back end derives from VoiceBackend and does only the sound library's
// part in the hooks below: open and close the output, make a library object
// from a decoded recording, start, change, move and release a playing one.
// `RecordingObject` is what the library keeps a decoded recording in,
// `VoiceObject` what it plays a voice with.
#pragma once

#include <algorithm>
#include <cstdint>

#include "audio/audio_backend.h"
#include "audio/voice_book.h"
#include "audio/vorbis_decoder.h"

namespace audio {

// Volume and pan ranges of the interface.
constexpr int kFullVolume = 100;
constexpr int kPanLeft = -100;
constexpr int kPanRight = 100;

template <typename RecordingObject, typename VoiceObject>
class VoiceBackend : public AudioBackend {
 public:
  // A decoded recording as the library keeps it, and its rate.
  struct Recording {
    RecordingObject object{};
    int rate = 0;  // Hz
  };
  // A playing voice: what the rules know of it, and the library's object.
  struct Voice {
    Handle sample = 0;
    bool is3D = false;
    bool loop = false;
    int sampleRate = 0;  // the recording's own rate, Hz
    int frequency = 0;   // current playback rate, Hz
    int volume = kFullVolume;  // 0..100, before the output volume
    VoiceObject object{};
  };

  AudioError errorCode() final { return error_; }

  bool init(int, int frequency, std::uint32_t, platform::Window window) final {
    if (open_) return fail(AudioError::Failed);  // already running
    // Every device number opens the system's default output.
    const AudioError opened = openOutput(frequency, window);
    if (opened != AudioError::None) return fail(opened);
    open_ = true;
    paused_ = false;
    outputVolume_ = kFullVolume;
    return succeed();
  }

  bool free() final {
    if (!requireOutput()) return false;
    book_.clear([this](Voice& voice) { releaseVoice(voice); },
                [this](Recording& recording) { releaseRecording(recording.object); });
    closeOutput();
    open_ = false;
    return succeed();
  }

  bool setVolume(int volume) final {
    if (!requireOutput()) return false;
    outputVolume_ = std::clamp(volume, 0, kFullVolume);
    applyOutputVolume();
    return succeed();
  }
  int getVolume() final {
    if (!requireOutput()) return -1;
    succeed();
    return outputVolume_;
  }

  // Start on a running output does nothing; after a stop every voice goes on
  // from where it was.
  bool start() final {
    if (!requireOutput()) return false;
    if (paused_) resumeOutput();
    paused_ = false;
    return succeed();
  }
  bool stop() final {
    if (!requireOutput()) return false;
    if (!pauseOutput()) return fail(AudioError::Failed);
    paused_ = true;
    return succeed();
  }

  bool set3DFactors(float distanceFactor, float rolloffFactor, float dopplerFactor) final {
    if (!requireOutput()) return false;
    // Units per metre: a factor of zero or less places nothing anywhere.
    if (!(distanceFactor > 0.0f)) return fail(AudioError::Failed);
    apply3DFactors(distanceFactor, rolloffFactor, dopplerFactor);
    return succeed();
  }

  Handle sampleLoad(const void* bytes, std::uint32_t offset, std::uint32_t length, int maxVoices,
                    std::uint32_t flags) final {
    if (!requireOutput()) return 0;
    const bool is3D = (flags & kSample3D) != 0;
    if (!bytes) return failWithNoHandle(AudioError::BadData);
    const std::uint8_t* encoded = static_cast<const std::uint8_t*>(bytes) + offset;
    std::size_t recording = book_.findRecording(encoded, length, is3D);
    if (recording == book_.kNoRecording) {
      PcmSound sound;
      if (!decodeVorbis(encoded, length, sound)) return failWithNoHandle(AudioError::BadData);
      // Voices are placed only mono, and played at most in stereo.
      if (is3D || sound.channels > 2) mixToMono(sound);
      Recording made;
      made.rate = sound.rate;
      if (!makeRecording(sound, is3D, made.object)) return failWithNoHandle(AudioError::Failed);
      recording = book_.addRecording(encoded, length, is3D, made);
    }
    const Handle handle = book_.addSample(recording, (flags & kSampleLoop) != 0, maxVoices);
    succeed();
    return handle;
  }

  Handle samplePlay3D(Handle sample, const maths::Vec3* position, const maths::Vec3*,
                      const maths::Vec3* velocity) final {
    return play(sample, true, position, velocity);
  }
  Handle samplePlay(Handle sample) final { return play(sample, false, nullptr, nullptr); }

  bool channelGetFrequency(Handle channel, int& frequency) final {
    if (!requireOutput()) return false;
    const Voice* voice = book_.findVoice(channel);
    if (!voice) return fail(AudioError::UnknownHandle);
    frequency = voice->frequency;
    return succeed();
  }

  bool channelSetAttributes(Handle channel, int frequency, int volume, int pan) final {
    if (!requireOutput()) return false;
    Voice* voice = book_.findVoice(channel);
    if (!voice) return fail(AudioError::UnknownHandle);
    if (frequency >= 0) {  // negative: keep the rate
      voice->frequency = frequency == 0 ? voice->sampleRate : frequency;
      applyRate(*voice);
    }
    if (volume >= 0) {  // negative: keep the volume
      voice->volume = std::min(volume, kFullVolume);
      applyVolume(*voice);
    }
    if (pan != kKeepPan && !voice->is3D) applyPan(*voice, std::clamp(pan, kPanLeft, kPanRight));
    return succeed();
  }

  bool channelSet3DPosition(Handle handle, const maths::Vec3* position, const maths::Vec3*,
                            const maths::Vec3* velocity) final {
    if (!requireOutput()) return false;
    const auto* sample = book_.sampleNamedBy(handle);
    if (!sample) return fail(AudioError::UnknownHandle);
    if (!sample->is3D) return fail(AudioError::Failed);
    book_.forVoicesOf(handle, [&](Voice& voice) { move(voice, position, velocity); });
    return succeed();
  }

  void apply3D() final {
    if (open_) commitMoves();
  }

 protected:
  // The system's default output opened at `frequency` Hz (None), or why not.
  virtual AudioError openOutput(int frequency, platform::Window window) = 0;
  // Closes the output; every voice and recording is released by then.
  virtual void closeOutput() = 0;

  // The recording (mono when `is3D`, else at most stereo) as a library
  // object in `made`; false when the library refuses it.
  virtual bool makeRecording(const PcmSound& sound, bool is3D, RecordingObject& made) = 0;
  virtual void releaseRecording(RecordingObject& recording) = 0;

  // Starts `voice` (rate, volume and 3D flag filled in) on `recording`: at
  // `position` with `velocity` when it is 3D (a null vector: at rest at the
  // listener), paused if the output is. False when the library refuses it,
  // with nothing left to release.
  virtual bool startVoice(Voice& voice, const Recording& recording, const maths::Vec3* position,
                          const maths::Vec3* velocity) = 0;
  // True once the voice has played to its end.
  virtual bool voiceEnded(Voice& voice) = 0;
  virtual void releaseVoice(Voice& voice) = 0;

  // The voice's frequency, volume, or pan (kPanLeft..kPanRight) changed.
  virtual void applyRate(Voice& voice) = 0;
  virtual void applyVolume(Voice& voice) = 0;
  virtual void applyPan(Voice& voice, int pan) = 0;
  // outputVolume() changed.
  virtual void applyOutputVolume() = 0;

  // Pauses every voice where it is (false when the library cannot), and
  // lets them go on.
  virtual bool pauseOutput() = 0;
  virtual void resumeOutput() = 0;

  // The 3D factors (distance factor > 0) for every 3D voice, old and new.
  virtual void apply3DFactors(float distanceFactor, float rolloffFactor, float dopplerFactor) = 0;
  // Moves a 3D voice (a null vector leaves that value), audible at the next
  // commitMoves.
  virtual void move(Voice& voice, const maths::Vec3* position, const maths::Vec3* velocity) = 0;
  virtual void commitMoves() = 0;

  int outputVolume() const { return outputVolume_; }
  bool paused() const { return paused_; }
  template <typename Visit>
  void forEachVoice(Visit visit) {
    book_.forEachVoice(visit);
  }

 private:
  bool fail(AudioError error) {
    error_ = error;
    return false;
  }
  Handle failWithNoHandle(AudioError error) {
    error_ = error;
    return 0;
  }
  bool succeed() {
    error_ = AudioError::None;
    return true;
  }
  bool requireOutput() { return open_ ? true : fail(AudioError::NotInitialised); }

  Handle play(Handle sampleHandle, bool wants3D, const maths::Vec3* position,
              const maths::Vec3* velocity) {
    if (!requireOutput()) return 0;
    auto* sample = book_.findSample(sampleHandle);
    if (!sample) return failWithNoHandle(AudioError::UnknownHandle);
    if (wants3D && !sample->is3D) return failWithNoHandle(AudioError::Failed);
    // A paused voice has not ended, whatever the library says of it.
    book_.dropEndedVoices(*sample, [this](Voice& voice) {
      if (paused_ || !voiceEnded(voice)) return false;
      releaseVoice(voice);
      return true;
    });
    if (sample->voices.size() >= sample->maxVoices) {
      return failWithNoHandle(AudioError::NoFreeVoice);
    }

    const Recording& recording = book_.recordingOf(*sample);
    Voice voice;
    voice.sample = sampleHandle;
    voice.is3D = sample->is3D;
    voice.loop = sample->loop;
    voice.sampleRate = recording.rate;
    voice.frequency = recording.rate;
    if (!startVoice(voice, recording, position, velocity)) {
      return failWithNoHandle(AudioError::Failed);
    }
    const Handle handle = book_.addVoice(sampleHandle, voice);
    succeed();
    return handle;
  }

  VoiceBook<Recording, Voice> book_;
  AudioError error_ = AudioError::None;
  bool open_ = false;
  bool paused_ = false;
  int outputVolume_ = kFullVolume;
};

}  // namespace audio
