// A car's engine: three cross-faded, rate-bent looping voices placed in 3D.
#include "audio/engine_sound.h"

#include "audio/audio_system.h"
#include "data/data_file.h"

namespace audio {
namespace {

const char* const kRecordingNames[EngineSound::kVoices] = {"low.ogg", "med.ogg", "max.ogg"};

// The speed number s is about 105 × the car's speed in world units per step.
constexpr float kSpeedScale = 105.0f;

// Engine voices play at a fifth of the volume the fades give (0..100 → 0..20).
constexpr int kVolumeDivisor = 5;

}  // namespace

int fade(int x, int riseStart, int riseEnd, int fallStart, int fallEnd) {
  if (riseEnd <= x && x < fallStart) return 100;
  if (riseStart <= x && x < riseEnd) {
    const float k = static_cast<float>(100.0 / (riseEnd - riseStart));
    const int value = static_cast<int>(static_cast<float>(x - riseStart) * k);
    return value < 0 ? 0 : value;
  }
  if (fallStart <= x && x <= fallEnd) {
    const float k = static_cast<float>(100.0 / (fallEnd - fallStart));
    return 100 - static_cast<int>(static_cast<float>(x - fallStart) * k);
  }
  return 0;
}

int mapRange(int x, int y0, int y1, int x0, int x1) {
  if (x < x0) return y0;
  if (x > x1) return y1;
  const float q = static_cast<float>(static_cast<double>(x - x0) / (x1 - x0));
  return y0 + static_cast<int>(q * static_cast<float>(y1 - y0));
}

EngineSound::EngineSound() = default;

EngineSound::~EngineSound() = default;

void EngineSound::load() {
  for (int k = 0; k < kVoices; ++k) {
    data::DataFile file;
    file.open(kRecordingNames[k]);  // a missing member is an empty stream
    loadRecording(k, file.data(), file.size());
    file.release();
  }
}

void EngineSound::loadRecording(int k, const std::uint8_t* bytes, std::uint32_t size) {
  samples_[k] = audioSystem().backend().sampleLoad(bytes, 0, size, 1, kSampleLoop | kSample3D);
}

void EngineSound::start() {
  AudioBackend& out = audioSystem().backend();
  for (int k = 0; k < kVoices; ++k) {
    voices_[k] = out.samplePlay3D(samples_[k], &position_, nullptr, nullptr);
  }
  for (int k = 0; k < kVoices; ++k) {
    int rate = baseRate_[k];
    out.channelGetFrequency(voices_[k], rate);  // leaves rate as it was on failure
    baseRate_[k] = rate;
  }
  // The voices start at full volume, all at the listener: they stay silent
  // until the first frame places and mixes them, or all eighteen engines
  // would blare at once when the output is raised.
  for (int k = 0; k < kVoices; ++k) out.channelSetAttributes(voices_[k], kKeepFrequency, 0, kKeepPan);
}

void EngineSound::follow(const maths::Vec3& carOrigin, const maths::Vec3& carVelocity,
                         const maths::Vec3& eye, const maths::Vec3& forward,
                         const maths::Vec3& up) {
  using namespace maths;
  // The camera's frame: side points right, lift is forward × side.
  const Vec3 offset = subtract(carOrigin, eye);
  const float distance = length(offset);
  const Vec3 side = normalize(cross(forward, up));
  const Vec3 lift = cross(forward, side);
  const Vec3 soundPosition(dot(side, offset) * distance, dot(lift, offset) * distance,
                           dot(forward, offset) * distance);

  // A standing car has no direction of travel: its velocity is zero, not
  // the NaN a normalised zero vector would give.
  Vec3 soundVelocity(0.0f, 0.0f, 0.0f);
  const float speed = length(carVelocity);
  if (speed > 0.0f) {
    const Vec3 direction = normalize(carVelocity);
    soundVelocity = Vec3(dot(side, direction) * speed, dot(lift, direction) * speed,
                         dot(forward, direction) * speed);
  }
  update(soundPosition, soundVelocity);
}

void EngineSound::update(const maths::Vec3& position, const maths::Vec3& velocity) {
  const int s = static_cast<int>(kSpeedScale * maths::length(velocity));

  const int volume[kVoices] = {
      fade(s, -100, -100, 200, 400),
      fade(s, 0, 400, 450, 600),
      fade(s, 250, 600, 1700, 1800),
  };
  const int rate[kVoices] = {
      mapRange(s, baseRate_[0] - 20000, baseRate_[0] + 50000, -10, 400),
      mapRange(s, baseRate_[1] - 20000, baseRate_[1] + 30000, 0, 600),
      mapRange(s, baseRate_[2] - 10000, baseRate_[2] + 50000, 250, 800),
  };

  AudioBackend& out = audioSystem().backend();
  for (int k = 0; k < kVoices; ++k) {
    out.channelSetAttributes(voices_[k], rate[k], volume[k] / kVolumeDivisor, kKeepPan);
  }
  position_ = position;
  velocity_ = velocity;
  for (int k = 0; k < kVoices; ++k) {
    out.channelSet3DPosition(samples_[k], &position_, nullptr, &velocity_);
  }
  out.apply3D();
}

}  // namespace audio
