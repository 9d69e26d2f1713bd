// The system back end of a build that has no sound output of its own yet
// (Windows, until its DirectSound back end exists): the output never opens,
// so, as on a machine without a sound device, the saver runs silent. Every
// call does nothing and reports why.
#include <memory>

#include "audio/audio_backend.h"

namespace audio {
namespace {

class SilentBackend final : public AudioBackend {
 public:
  AudioError errorCode() override { return error_; }
  bool init(int, int, std::uint32_t, platform::Window) override { return fail(AudioError::NoDevice); }
  bool free() override { return fail(AudioError::NotInitialised); }
  bool setVolume(int) override { return fail(AudioError::NotInitialised); }
  int getVolume() override {
    fail(AudioError::NotInitialised);
    return -1;
  }
  bool start() override { return fail(AudioError::NotInitialised); }
  bool stop() override { return fail(AudioError::NotInitialised); }
  bool set3DFactors(float, float, float) override { return fail(AudioError::NotInitialised); }
  Handle sampleLoad(const void*, std::uint32_t, std::uint32_t, int, std::uint32_t) override {
    fail(AudioError::NotInitialised);
    return 0;
  }
  Handle samplePlay3D(Handle, const maths::Vec3*, const maths::Vec3*, const maths::Vec3*) override {
    fail(AudioError::NotInitialised);
    return 0;
  }
  Handle samplePlay(Handle) override {
    fail(AudioError::NotInitialised);
    return 0;
  }
  bool channelGetFrequency(Handle, int&) override { return fail(AudioError::NotInitialised); }
  bool channelSetAttributes(Handle, int, int, int) override { return fail(AudioError::NotInitialised); }
  bool channelSet3DPosition(Handle, const maths::Vec3*, const maths::Vec3*, const maths::Vec3*) override {
    return fail(AudioError::NotInitialised);
  }
  void apply3D() override {}

 private:
  bool fail(AudioError error) {
    error_ = error;
    return false;
  }
  AudioError error_ = AudioError::None;
};

}  // namespace

std::unique_ptr<AudioBackend> createSystemAudioBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace audio
