// The handles a sound back end gives out and what they stand for, kept alike
// by every back end: samples (a decoded recording, whether its voices loop,
// how many may play at once, those playing) and voices (the back end's own
// playing object, whose `sample` member names its sample), numbered from one
// counter; 0 is never a handle. A recording decoded once serves every sample
// loaded from the same bytes for the same use: each car loads the same three
// engine sounds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "audio/audio_backend.h"

namespace audio {

template <typename Recording, typename Voice>
class VoiceBook {
 public:
  struct Sample {
    std::size_t recording = 0;  // its index
    bool is3D = false;
    bool loop = false;
    std::size_t maxVoices = 1;
    std::vector<Handle> voices;  // playing, or ended and not yet dropped
  };

  static constexpr std::size_t kNoRecording = static_cast<std::size_t>(-1);

  // The index of the recording decoded earlier from these very bytes for
  // the same use (3D or not), or kNoRecording.
  std::size_t findRecording(const std::uint8_t* encoded, std::uint32_t length, bool is3D) const {
    for (std::size_t i = 0; i < recordings_.size(); ++i) {
      const Decoded& decoded = recordings_[i];
      if (decoded.is3D == is3D && decoded.encoded.size() == length &&
          std::equal(decoded.encoded.begin(), decoded.encoded.end(), encoded)) {
        return i;
      }
    }
    return kNoRecording;
  }
  // Keeps a recording decoded from these bytes; its index.
  std::size_t addRecording(const std::uint8_t* encoded, std::uint32_t length, bool is3D,
                           const Recording& recording) {
    recordings_.push_back({std::vector<std::uint8_t>(encoded, encoded + length), is3D, recording});
    return recordings_.size() - 1;
  }
  const Recording& recordingOf(const Sample& sample) const {
    return recordings_[sample.recording].recording;
  }

  // A new sample of the recording with index `recording`.
  Handle addSample(std::size_t recording, bool loop, int maxVoices) {
    Sample sample;
    sample.recording = recording;
    sample.is3D = recordings_[recording].is3D;
    sample.loop = loop;
    sample.maxVoices = static_cast<std::size_t>(std::max(maxVoices, 1));
    sample.voices.reserve(sample.maxVoices);
    const Handle handle = next_++;
    samples_[handle] = std::move(sample);
    return handle;
  }

  Sample* findSample(Handle handle) {
    auto found = samples_.find(handle);
    return found == samples_.end() ? nullptr : &found->second;
  }
  Voice* findVoice(Handle handle) {
    auto found = voices_.find(handle);
    return found == voices_.end() ? nullptr : &found->second;
  }
  // The sample `handle` names, or the sample of the voice it names; null
  // when it names neither.
  Sample* sampleNamedBy(Handle handle) {
    if (Sample* sample = findSample(handle)) return sample;
    if (Voice* voice = findVoice(handle)) return findSample(voice->sample);
    return nullptr;
  }

  // Drops the sample's voices for which `ended`(voice) is true, once it has
  // released them.
  template <typename Ended>
  void dropEndedVoices(Sample& sample, Ended ended) {
    auto drop = [&](Handle channel) {
      auto found = voices_.find(channel);
      if (found == voices_.end()) return true;
      if (!ended(found->second)) return false;
      voices_.erase(found);
      return true;
    };
    sample.voices.erase(std::remove_if(sample.voices.begin(), sample.voices.end(), drop),
                        sample.voices.end());
  }
  // Records a voice started for `sampleHandle`; its handle.
  Handle addVoice(Handle sampleHandle, const Voice& voice) {
    const Handle handle = next_++;
    voices_[handle] = voice;
    samples_[sampleHandle].voices.push_back(handle);
    return handle;
  }

  // Calls `visit`(voice) for the voices `handle` names: every voice of a
  // sample, or the one voice. Called for every car every frame: the voices
  // are visited where they are found, without gathering them first.
  template <typename Visit>
  void forVoicesOf(Handle handle, Visit visit) {
    if (Sample* sample = findSample(handle)) {
      for (Handle channel : sample->voices) {
        if (Voice* voice = findVoice(channel)) visit(*voice);
      }
    } else if (Voice* voice = findVoice(handle)) {
      visit(*voice);
    }
  }
  template <typename Visit>
  void forEachVoice(Visit visit) {
    for (auto& entry : voices_) visit(entry.second);
  }

  // Forgets everything, calling `releaseVoice` on every voice and then
  // `releaseRecording` on every recording.
  template <typename ReleaseVoice, typename ReleaseRecording>
  void clear(ReleaseVoice releaseVoice, ReleaseRecording releaseRecording) {
    for (auto& entry : voices_) releaseVoice(entry.second);
    voices_.clear();
    samples_.clear();
    for (Decoded& decoded : recordings_) releaseRecording(decoded.recording);
    recordings_.clear();
  }

 private:
  struct Decoded {
    std::vector<std::uint8_t> encoded;
    bool is3D = false;
    Recording recording;
  };
  std::vector<Decoded> recordings_;
  std::map<Handle, Sample> samples_;
  std::map<Handle, Voice> voices_;
  Handle next_ = 1;
};

}  // namespace audio
