// A recording audio back end for the tests: every call is logged in order,
// samples and voices get handles as a real back end gives them, and each
// loaded sample has a chosen playback rate. Nothing is played.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_backend.h"

namespace testsupport {

using audio::Handle;

// What the fake back end was asked, kept apart from it behind a shared pointer so that a test can
// still read it after the back end is gone.
struct FakeAudioLog {
  std::vector<std::string> calls;  // "name(arguments)" in call order
  struct Attributes {
    Handle channel;
    int frequency, volume, pan;
  };
  // The arguments of each channelSetAttributes call, in call order; the same call also appears in
  // `calls`, but without them.
  std::vector<Attributes> attributes;
  struct Placement {
    Handle handle;
    maths::Vec3 position, velocity;
  };
  // One entry for each channelSet3DPosition call; a null position or velocity is kept as the zero
  // vector.
  std::vector<Placement> placements;
  bool destroyed = false;

  // Calls whose names start with `prefix`.
  std::vector<std::string> named(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
      // compare is nonzero when the call is shorter than the prefix, and an empty prefix matches
      // every call; "sample" matches both "sampleLoad(...)" and "samplePlay(...)".
      if (call.compare(0, prefix.size(), prefix) == 0) out.push_back(call);
    }
    return out;
  }
};

class FakeAudioBackend final : public audio::AudioBackend {
 public:
  // `rates`: the playback rate of the 1st, 2nd, ... loaded sample (44100
  // for the rest). The log outlives the back end.
  FakeAudioBackend(std::shared_ptr<FakeAudioLog> log, bool initSucceeds,
                   std::vector<int> rates = {})
      : log_(std::move(log)), initSucceeds_(initSucceeds), rates_(std::move(rates)) {}
  // Set as the back end goes, so a test holding the log can see that its owner released it.
  ~FakeAudioBackend() override { log_->destroyed = true; }

  audio::AudioError errorCode() override { return audio::AudioError::None; }
  // The test chooses only the result; every other call answers the same whether or not init
  // succeeded.
  bool init(int device, int frequency, std::uint32_t flags, platform::Window) override {
    record("init(" + std::to_string(device) + "," + std::to_string(frequency) + "," +
           std::to_string(flags) + ")");
    return initSucceeds_;
  }
  bool free() override { return record("free()"); }
  bool setVolume(int volume) override {
    volume_ = volume;
    return record("setVolume(" + std::to_string(volume) + ")");
  }
  int getVolume() override {
    record("getVolume()");
    return volume_;
  }
  bool start() override { return record("start()"); }
  bool stop() override { return record("stop()"); }
  bool set3DFactors(float distance, float rolloff, float doppler) override {
    char text[96];
    std::snprintf(text, sizeof text, "set3DFactors(%g,%g,%g)", distance, rolloff, doppler);
    return record(text);
  }
  Handle sampleLoad(const void*, std::uint32_t, std::uint32_t length, int maxVoices,
                    std::uint32_t flags) override {
    // Samples and channels share one counter, so after a load (1) and a play (2) the next load
    // gets 3; a zero-length load gets 0 and uses no number.
    const Handle handle = length > 0 ? next_++ : 0;
    if (handle) {
      // Samples are never erased, so the map's size counts the nonzero-length loads so far and
      // picks their rate: with rates {22050}, the first load plays at 22050 and the second at
      // 44100.
      const std::size_t index = sampleRates_.size();
      sampleRates_[handle] = index < rates_.size() ? rates_[index] : 44100;
    }
    record("sampleLoad(" + std::to_string(length) + "," + std::to_string(maxVoices) + "," +
           std::to_string(flags) + ")=" + std::to_string(handle));
    return handle;
  }
  Handle samplePlay3D(Handle sample, const maths::Vec3*, const maths::Vec3*,
                      const maths::Vec3*) override {
    const Handle channel = play(sample);
    record("samplePlay3D(" + std::to_string(sample) + ")=" + std::to_string(channel));
    return channel;
  }
  Handle samplePlay(Handle sample) override {
    const Handle channel = play(sample);
    record("samplePlay(" + std::to_string(sample) + ")=" + std::to_string(channel));
    return channel;
  }
  // The rate is the one the channel's sample was loaded with; channelSetAttributes does not change
  // it. An unknown channel, a sample handle among them, gives false and leaves `frequency` as it
  // was.
  bool channelGetFrequency(Handle channel, int& frequency) override {
    record("channelGetFrequency(" + std::to_string(channel) + ")");
    auto found = channelRates_.find(channel);
    if (found == channelRates_.end()) return false;
    frequency = found->second;
    return true;
  }
  bool channelSetAttributes(Handle channel, int frequency, int volume, int pan) override {
    log_->attributes.push_back({channel, frequency, volume, pan});
    return record("channelSetAttributes(" + std::to_string(channel) + ")");
  }
  bool channelSet3DPosition(Handle handle, const maths::Vec3* position, const maths::Vec3*,
                            const maths::Vec3* velocity) override {
    const maths::Vec3 zero(0.0f, 0.0f, 0.0f);
    log_->placements.push_back({handle, position ? *position : zero, velocity ? *velocity : zero});
    return record("channelSet3DPosition(" + std::to_string(handle) + ")");
  }
  void apply3D() override { record("apply3D()"); }

 private:
  // Always true, so each call that returns this reports success.
  bool record(const std::string& call) {
    log_->calls.push_back(call);
    return true;
  }
  // An unknown sample gives 0 and uses no number; maxVoices is only logged, so a sample can have
  // any number of channels.
  Handle play(Handle sample) {
    auto found = sampleRates_.find(sample);
    if (found == sampleRates_.end()) return 0;
    const Handle channel = next_++;
    channelRates_[channel] = found->second;
    return channel;
  }

  std::shared_ptr<FakeAudioLog> log_;
  bool initSucceeds_;
  std::vector<int> rates_;
  int volume_ = 100;
  // Starts at 1 so that 0 stays free for a failed load or play.
  Handle next_ = 1;
  std::map<Handle, int> sampleRates_;
  // Never erased, so a channel keeps its rate for as long as the back end lives.
  std::map<Handle, int> channelRates_;
};

}  // namespace testsupport
