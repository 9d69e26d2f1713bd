// The generator's small synthesiser: oscillators, noise, filters and
// envelopes working on float samples at 44.1 kHz, and helpers for sounds
// that loop: everything is rendered into a circular buffer, and filters and
// echoes run round the loop twice so that the end flows into the start.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/content_kit.h"

namespace contentgen {

constexpr int kSampleRate = 44100;
using Samples = std::vector<float>;

// Deterministic white noise in [−1, 1).
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : random_(seed) {}
  float next() { return static_cast<float>(random_.uniform(-1.0, 1.0)); }

 private:
  Random random_;
};

// Band-limited saw and pulse (PolyBLEP), sine and triangle; phase 0 to 1.
class Oscillator {
 public:
  enum Shape { kSine, kSaw, kPulse, kTriangle };
  explicit Oscillator(Shape shape, float pulseWidth = 0.5f) : shape_(shape), width_(pulseWidth) {}
  void setPhase(float phase) { phase_ = phase; }
  float next(float frequency);  // frequency in Hz

 private:
  Shape shape_;
  float width_;
  float phase_ = 0;
  float triangle_ = 0;
};

// Two-pole state-variable filter (Chamberlin, oversampled twice so it stays
// stable up to a third of the sample rate).
class StateVariableFilter {
 public:
  enum Mode { kLowPass, kBandPass, kHighPass };
  StateVariableFilter(Mode mode, float cutoff, float q) : mode_(mode) { set(cutoff, q); }
  void set(float cutoff, float q);
  float process(float in);

 private:
  Mode mode_;
  float f_ = 0, damping_ = 1;
  float low_ = 0, band_ = 0;
};

// A resonator ringing at one frequency, excited by its input; about unit
// gain at that frequency.
class Resonator {
 public:
  Resonator(float frequency, float decaySeconds);
  float process(float in);

 private:
  float a1_, a2_, gain_;
  float y1_ = 0, y2_ = 0;
};

// Runs `process` (sample in, sample out, with state) over a loop twice and
// keeps the second pass: the state the loop ends with carries into its
// start, so a filtered or echoed loop stays seamless.
template <typename Process>
void processLoop(Samples& loop, Process&& process) {
  Samples out(loop.size());
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < loop.size(); ++i) out[i] = process(loop[i]);
  loop.swap(out);
}

// Adds `sound` into `loop` from `start` on, wrapping past the end.
void addWrapped(Samples& loop, const Samples& sound, size_t start, float gain = 1.0f);

// Turns a loop of interleaved frames round so that it starts at the frame
// among the first `searchFrames` where every channel is closest to zero:
// the loop stays seamless, and a voice that starts from silence does not
// start with a step.
void startAtQuietFrame(Samples& interleaved, int channels, size_t searchFrames);

// Scales so that the largest magnitude becomes `peak`.
void normalise(Samples& samples, float peak);

// Equal-temperament frequency of a MIDI note number (69 = A4 = 440 Hz).
float noteFrequency(float note);

}  // namespace contentgen
