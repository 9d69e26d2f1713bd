// A car's engine: three looping recordings (low, medium and maximum revs)
// playing at once as 3D voices. Each frame the car's speed cross-fades them
// and bends their playback rates, and the car's position and velocity seen
// from the camera place them around the listener, so that every engine is
// heard where it is, Doppler included.
#pragma once

#include <cstdint>

#include "maths/vec3.h"
#include "audio/audio_backend.h"

namespace audio {

// Trapezoid ramp, 0 to 100: rises over [riseStart, riseEnd), holds 100 over
// [riseEnd, fallStart), falls over [fallStart, fallEnd], 0 elsewhere. The
// slopes are single-precision factors and every step truncates toward zero,
// so the values are exact integers on every machine.
int fade(int x, int riseStart, int riseEnd, int fallStart, int fallEnd);

// y0 below x0, y1 above x1, and in between y0 + trunc(q × (y1 − y0)) with
// q = (x − x0) / (x1 − x0) in single precision. x1 must differ from x0.
int mapRange(int x, int y0, int y1, int x0, int x1);

class EngineSound {
 public:
  static constexpr int kVoices = 3;  // low, medium, maximum

  EngineSound();
  virtual ~EngineSound();

  // Loads "low.ogg", "med.ogg" and "max.ogg" from the content archive as
  // looping 3D samples. A missing member leaves that sample 0 (silent).
  void load();
  // Loads recording k (0 low, 1 medium, 2 maximum) from bytes in memory.
  void loadRecording(int k, const std::uint8_t* bytes, std::uint32_t size);

  // Starts the three voices at the last position and reads each voice's own
  // playback rate.
  void start();

  // Places the engine for this frame from the car's pose (origin in world
  // units, velocity in world units per step) and the camera's eye, view
  // direction and up vector, then mixes it (update). The position handed on
  // is the offset scaled by its own length, so the back end sees the square
  // of the true distance; this keeps distant cars much quieter.
  void follow(const maths::Vec3& carOrigin, const maths::Vec3& carVelocity,
              const maths::Vec3& eye, const maths::Vec3& forward, const maths::Vec3& up);

  // Mixes and places the three voices for a listener-relative position and
  // velocity: speed s = trunc(105 × |velocity|) fades the voices and sets
  // their rates; every voice stays at volume 20 of 100 or below.
  void update(const maths::Vec3& position, const maths::Vec3& velocity);

  Handle sample(int k) const { return samples_[k]; }
  Handle voice(int k) const { return voices_[k]; }
  std::int32_t baseRate(int k) const { return baseRate_[k]; }
  const maths::Vec3& position() const { return position_; }
  const maths::Vec3& velocity() const { return velocity_; }

 private:
  Handle samples_[kVoices] = {0, 0, 0};
  Handle voices_[kVoices] = {0, 0, 0};
  std::int32_t baseRate_[kVoices] = {0, 0, 0};
  maths::Vec3 position_{0.0f, 0.0f, 0.0f};
  maths::Vec3 velocity_{0.0f, 0.0f, 0.0f};
};

}  // namespace audio
