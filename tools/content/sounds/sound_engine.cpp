// The engine loops "low.ogg", "med.ogg" and "max.ogg": a ten-cylinder engine
// at three speeds, each a seamless loop of exactly three seconds.
//
// Each loop is built from its firing: ten firings per two turns of the
// crank, each cylinder a little stronger or weaker and a little early or
// late (the same every cycle, which gives the growl of the half and cycle
// orders), with a small random spread per firing on top. Every firing is a
// short decaying exhaust pulse; the pulse train rings two resonators tuned
// to its first harmonics, a band of noise breathes with the firing, and a
// soft clipper adds grit. The loop length holds a whole number of engine
// cycles, and all filtering runs round the loop (processLoop), so the end
// runs into the start without a seam.
//
// The recorded speeds are chosen for the playback rates the mixer gives
// each loop (about 0.55 to 2.1 times): firing at 300, 450 and 600 Hz, that
// is 3600, 5400 and 7200 turns a minute, so that the loudest voice sweeps
// from a deep idle to a scream of over 15000 at full speed.
#include <cmath>
#include <string>

#include "sound_synth.h"
#include "ogg_vorbis_writer.h"

namespace contentgen {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kCylinders = 10;
constexpr int kLoopSamples = 3 * kSampleRate;

struct EngineSpeed {
  const char* member;
  float firingHz;       // kSampleRate × 10 / firingHz must be a whole number
  float pulseSeconds;   // decay of one exhaust pulse
  float noiseLevel;
  std::uint64_t seed;
};

Samples engineLoop(const EngineSpeed& speed) {
  Random random(speed.seed);
  Noise noise(speed.seed ^ 0xA11CE);
  const double interval = static_cast<double>(kSampleRate) / speed.firingHz;  // samples per firing
  const int firings = static_cast<int>(std::lround(kLoopSamples / interval));
  float cylinderGain[kCylinders], cylinderLag[kCylinders];
  for (int c = 0; c < kCylinders; ++c) {
    cylinderGain[c] = 1.0f + 0.3f * static_cast<float>(random.uniform(-1, 1));
    cylinderLag[c] = 0.06f * static_cast<float>(random.uniform(-1, 1));
  }

  // Exhaust pulses, each a decaying spike, added round the loop.
  Samples pulses(kLoopSamples, 0.0f);
  Samples firingPhase(kLoopSamples, 1.0f);  // 0 at each firing, rising to 1
  const int pulseLength = static_cast<int>(speed.pulseSeconds * 6 * kSampleRate);
  for (int k = 0; k < firings; ++k) {
    const int c = k % kCylinders;
    // Half an interval in, so the loop point falls between two firings.
    const double t = (k + 0.5 + cylinderLag[c] + 0.015 * random.uniform(-1, 1)) * interval;
    const float swell = 1.0f + 0.1f * std::sin(2 * kPi * 3.0f * static_cast<float>(k) / firings);
    const float gain = cylinderGain[c] * swell * (1.0f + 0.12f * static_cast<float>(random.uniform(-1, 1)));
    const double start = std::floor(t);
    const float frac = static_cast<float>(t - start);
    for (int i = 0; i < pulseLength; ++i) {
      const float age = (static_cast<float>(i) - frac) / kSampleRate;
      if (age < 0) continue;
      const float v = gain * std::exp(-age / speed.pulseSeconds) * (1.0f - std::exp(-age * 20000.0f));
      const size_t at = (static_cast<size_t>(start) + static_cast<size_t>(i)) % kLoopSamples;
      pulses[at] += v;
    }
    for (int i = 0; i < static_cast<int>(interval) + 1; ++i) {
      const size_t at = (static_cast<size_t>(start) + static_cast<size_t>(i)) % kLoopSamples;
      firingPhase[at] = std::min(firingPhase[at], static_cast<float>(i / interval));
    }
  }

  // Ring the pulse train at the firing frequency and its second harmonic.
  Samples ring1 = pulses, ring2 = pulses;
  Resonator first(speed.firingHz, 0.012f), second(2 * speed.firingHz, 0.006f);
  processLoop(ring1, [&](float x) { return first.process(x); });
  processLoop(ring2, [&](float x) { return second.process(x); });

  // Breath of the intake and exhaust: noise shaped by the firing.
  Samples breath(kLoopSamples);
  for (size_t i = 0; i < breath.size(); ++i)
    breath[i] = noise.next() * (0.35f + 0.65f * std::exp(-firingPhase[i] * 4.0f));
  StateVariableFilter band(StateVariableFilter::kBandPass, 5.0f * speed.firingHz, 0.7f);
  processLoop(breath, [&](float x) { return band.process(x); });

  Samples mix(kLoopSamples);
  for (size_t i = 0; i < mix.size(); ++i) {
    mix[i] = pulses[i] + 0.1f * ring1[i] + 0.3f * ring2[i] + speed.noiseLevel * breath[i];
  }
  // Take out the pulses' steady offset, tame the top, then clip softly.
  StateVariableFilter dc(StateVariableFilter::kHighPass, 60.0f, 0.7f);
  processLoop(mix, [&](float x) { return dc.process(x); });
  StateVariableFilter top(StateVariableFilter::kLowPass, 14.0f * speed.firingHz, 0.7f);
  processLoop(mix, [&](float x) { return top.process(x); });
  normalise(mix, 1.0f);
  for (float& s : mix) s = std::tanh(1.4f * s) / std::tanh(1.4f);
  StateVariableFilter dc2(StateVariableFilter::kHighPass, 30.0f, 0.7f);
  processLoop(mix, [&](float x) { return dc2.process(x); });
  normalise(mix, 0.85f);
  startAtQuietFrame(mix, 1, static_cast<size_t>(interval));
  return mix;
}

void writeEngineSounds(Output& out) {
  const EngineSpeed speeds[3] = {{"low.ogg", 300.0f, 0.0007f, 0.4f, 0x10A},
                                 {"med.ogg", 450.0f, 0.0005f, 0.35f, 0x3ED},
                                 {"max.ogg", 600.0f, 0.0003f, 0.35f, 0x3A7}};
  int serial = 101;
  for (const EngineSpeed& speed : speeds) out.write(speed.member, encodeOggVorbis(engineLoop(speed), 1, kSampleRate, 0.4f, serial++));
}

GeneratorRegistration engines("sound: engine loops", 60, &writeEngineSounds);

}  // namespace
}  // namespace contentgen
