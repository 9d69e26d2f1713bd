// The saver's binding to its sound output and the output volume.
#include "audio/audio_system.h"

#include <utility>

namespace audio {
namespace {

constexpr int kDefaultDevice = 1;
constexpr int kOutputFrequency = 44100;  // Hz
// At 0.0035 metres per world unit, one metre is about 286 world units (1 / 0.0035 ≈ 285.7).
constexpr float kMetresPerUnit = 0.0035f;
constexpr float kRolloffFactor = 1.0f;
constexpr float kDopplerFactor = 1.0f;

// What plays when nothing is bound: every call is ignored.
class SilentBackend final : public AudioBackend {
 public:
  // Every call fails and changes nothing: errorCode reports NotInitialised, getVolume gives -1 and
  // load and play give handle 0.
  AudioError errorCode() override { return AudioError::NotInitialised; }
  bool init(int, int, std::uint32_t, platform::Window) override { return false; }
  bool free() override { return false; }
  bool setVolume(int) override { return false; }
  int getVolume() override { return -1; }
  bool start() override { return false; }
  bool stop() override { return false; }
  bool set3DFactors(float, float, float) override { return false; }
  Handle sampleLoad(const void*, std::uint32_t, std::uint32_t, int, std::uint32_t) override {
    return 0;
  }
  Handle samplePlay3D(Handle, const maths::Vec3*, const maths::Vec3*, const maths::Vec3*) override {
    return 0;
  }
  Handle samplePlay(Handle) override { return 0; }
  bool channelGetFrequency(Handle, int&) override { return false; }
  bool channelSetAttributes(Handle, int, int, int) override { return false; }
  bool channelSet3DPosition(Handle, const maths::Vec3*, const maths::Vec3*,
                            const maths::Vec3*) override {
    return false;
  }
  void apply3D() override {}
};

}  // namespace

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() = default;

void AudioSystem::bind(platform::Window window) { bind(createSystemAudioBackend(), window); }

// A null back end or a failed init leaves outputOpen_ false. The back end is kept even so, and
// later calls still reach it.
void AudioSystem::bind(std::unique_ptr<AudioBackend> backend, platform::Window window) {
  backend_ = std::move(backend);
  outputOpen_ = false;
  if (!backend_) return;
  if (!backend_->init(kDefaultDevice, kOutputFrequency, kDevice3D, window)) return;
  outputOpen_ = true;
  // The results of start and set3DFactors are not checked, so outputOpen_ reflects only init.
  backend_->start();
  backend_->set3DFactors(kMetresPerUnit, kRolloffFactor, kDopplerFactor);
}

// With nothing bound, stop and free go to the silent back end. After the reset, backend() falls
// back to it again.
void AudioSystem::release() {
  AudioBackend& out = backend();
  out.stop();
  out.free();
  backend_.reset();
  outputOpen_ = false;
}

// Called before bind, this stores the silent back end's -1, which restoreVolume would later pass
// to setVolume.
void AudioSystem::rememberVolume() { savedVolume_ = backend().getVolume(); }

void AudioSystem::setVolume(std::int32_t volume) { backend().setVolume(volume); }

void AudioSystem::restoreVolume() { backend().setVolume(savedVolume_); }

AudioBackend& AudioSystem::backend() {
  // One silent instance is shared by every AudioSystem and is built on first use.
  static SilentBackend silent;
  if (backend_) return *backend_;
  return silent;
}

AudioSystem& audioSystem() {
  static AudioSystem system;
  return system;
}

}  // namespace audio
