// Synthesiser building blocks; see sound_synth.h.
#include "sound_synth.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {
constexpr float kPi = 3.14159265f;

// Correction that takes the step out of a naive saw near its jump.
float polyBlep(float t, float dt) {
  // Within one phase step after the wrap, with t scaled to 0..1, this gives 2t − t² − 1, which
  // runs from −1 at the jump to 0 one step later.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  // Within one step before the wrap, t scaled to −1..0 gives t² + 2t + 1, which rises from 0 to 1
  // at the jump.
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}
}  // namespace

float Oscillator::next(float frequency) {
  // The phase advance per sample; for example, 441 Hz gives 0.01, so one cycle lasts 100 samples.
  const float dt = frequency / kSampleRate;
  float out = 0;
  switch (shape_) {
    case kSine:
      out = std::sin(2 * kPi * phase_);
      break;
    case kSaw:
      out = 2.0f * phase_ - 1.0f - polyBlep(phase_, dt);
      break;
    case kPulse: {
      // Subtracting a saw shifted by 1 − width leaves two levels, switching at phase 0 and at
      // phase width.
      float shifted = phase_ + (1.0f - width_);
      if (shifted >= 1.0f) shifted -= 1.0f;
      const float a = 2.0f * phase_ - 1.0f - polyBlep(phase_, dt);
      const float b = 2.0f * shifted - 1.0f - polyBlep(shifted, dt);
      out = 0.5f * (a - b);
      break;
    }
    case kTriangle:
      out = 4.0f * std::fabs(phase_ - 0.5f) - 1.0f;
      break;
  }
  phase_ += dt;
  // Subtracting the floor rather than 1 also wraps a step larger than one cycle; for example, 1.25
  // becomes 0.25.
  if (phase_ >= 1.0f) phase_ -= std::floor(phase_);
  return out;
}

void StateVariableFilter::set(float cutoff, float q) {
  // Capping the cutoff at 0.3 of the rate (13230 Hz) and flooring q at 0.5 (damping at most 2)
  // keeps the recursion stable.
  const float limited = std::min(cutoff, kSampleRate * 0.3f);
  // The doubled rate matches the two passes that process runs per input sample.
  f_ = 2.0f * std::sin(kPi * limited / (2.0f * kSampleRate));
  damping_ = 1.0f / std::max(q, 0.5f);
}

float StateVariableFilter::process(float in) {
  float high = 0;
  for (int i = 0; i < 2; ++i) {
    low_ += f_ * band_;
    high = in - low_ - damping_ * band_;
    band_ += f_ * high;
  }
  switch (mode_) {
    case kLowPass: return low_;
    case kBandPass: return band_;
    case kHighPass:
    default: return high;
  }
}

Resonator::Resonator(float frequency, float decaySeconds) {
  // Per-sample decay, so the ringing falls by a factor of e over decaySeconds.
  const float r = std::exp(-1.0f / (decaySeconds * kSampleRate));
  const float w = 2 * kPi * frequency / kSampleRate;
  a1_ = 2 * r * std::cos(w);
  a2_ = r * r;
  gain_ = (1 - r) * 2 * std::sin(w);  // about unit gain at the resonance
}

float Resonator::process(float in) {
  const float y = gain_ * in + a1_ * y1_ - a2_ * y2_;
  y2_ = y1_;
  y1_ = y;
  return y;
}

void addWrapped(Samples& loop, const Samples& sound, size_t start, float gain) {
  if (loop.empty()) return;
  // A sound longer than the loop wraps more than once and overlaps itself.
  for (size_t i = 0; i < sound.size(); ++i) loop[(start + i) % loop.size()] += gain * sound[i];
}

void startAtQuietFrame(Samples& interleaved, int channels, size_t searchFrames) {
  const size_t frames = interleaved.size() / static_cast<size_t>(channels);
  size_t best = 0;
  float bestLevel = 1e9f;
  // With no frames or no search, best stays 0 and the rotation changes nothing; ties keep the
  // earliest frame.
  for (size_t f = 0; f < std::min(searchFrames, frames); ++f) {
    float level = 0;
    for (int c = 0; c < channels; ++c) level = std::max(level, std::fabs(interleaved[f * channels + c]));
    if (level < bestLevel) {
      bestLevel = level;
      best = f;
    }
  }
  std::rotate(interleaved.begin(), interleaved.begin() + static_cast<std::ptrdiff_t>(best * channels),
              interleaved.end());
}

void normalise(Samples& samples, float peak) {
  float largest = 0;
  for (float s : samples) largest = std::max(largest, std::fabs(s));
  // An empty or silent buffer is left as it is, avoiding a division by zero.
  if (largest <= 0) return;
  const float k = peak / largest;
  for (float& s : samples) s *= k;
}

// Twelve notes per octave; for example, note 81 gives 880 Hz.
float noteFrequency(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

}  // namespace contentgen
