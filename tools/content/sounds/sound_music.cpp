// "music.ogg": an instrumental loop of 48 bars at 125 beats a minute (92.16
// seconds) in A minor, written for our synthesiser by a small step
// sequencer. Drums, bass and pads run throughout; a lead melody enters in
// the first section, an arpeggio and a second melody carry the middle
// section (D minor, A minor, F, E), and a drum fill in the last bar leads
// back to the first. Every note is rendered into a circular stereo buffer
// (tails past the end land at the start) and the echo and reverb run round
// the loop, so the last sample flows into the first.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "sound_synth.h"
#include "ogg_vorbis_writer.h"

namespace contentgen {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kStepSamples = 5292;  // one sixteenth at 125 beats a minute
constexpr int kStepsPerBar = 16;
constexpr int kBars = 48;
// 48 bars of 16 steps of 5292 samples each, which is 4,064,256 frames.
constexpr size_t kLoopFrames = static_cast<size_t>(kStepSamples) * kStepsPerBar * kBars;

// Two whole-loop channel buffers. Every sound added past the end wraps round to the start.
struct Stereo {
  Samples left, right;
  Stereo() : left(kLoopFrames, 0.0f), right(kLoopFrames, 0.0f) {}
  // Adds a mono sound at a step, panned (−1 left, +1 right), wrapping.
  void add(const Samples& sound, size_t start, float gain, float pan) {
    // Constant-power pan: l² + r² = gain², so a sound keeps its loudness as it moves. Pan 0 gives
    // each side about 0.71·gain, and pan −1 puts it all left.
    const float l = gain * std::sqrt(0.5f * (1.0f - pan));
    const float r = gain * std::sqrt(0.5f * (1.0f + pan));
    addWrapped(left, sound, start, l);
    addWrapped(right, sound, start, r);
  }
};

size_t stepStart(int bar, int step) {
  // For example, bar 1, step 4 starts at (16 + 4) × 5292 = 105840.
  return (static_cast<size_t>(bar) * kStepsPerBar + static_cast<size_t>(step)) * kStepSamples;
}

// A short fade in so no note starts with a step.
void softAttack(Samples& s, int samples = 88) {
  // A linear ramp from zero, 88 samples by default, cut short for a shorter sound.
  for (int i = 0; i < samples && i < static_cast<int>(s.size()); ++i) s[static_cast<size_t>(i)] *= static_cast<float>(i) / samples;
}

// ---- Instruments: each renders one note as a mono sound. ----

Samples kick() {
  Samples s(static_cast<size_t>(0.35f * kSampleRate));
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // The pitch falls from 155 Hz toward 45 Hz. Phase is accumulated per sample so the sweep stays
    // continuous.
    const float f = 45.0f + 110.0f * std::exp(-t * 30.0f);
    phase += f / kSampleRate;
    s[i] = std::sin(2 * kPi * phase) * std::exp(-t * 9.0f);
  }
  softAttack(s, 30);
  return s;
}

// Every snare draws from the shared noise, so each hit differs and the whole sequence depends on
// the order of calls.
Samples snare(Noise& noise) {
  Samples s(static_cast<size_t>(0.25f * kSampleRate));
  StateVariableFilter band(StateVariableFilter::kBandPass, 2500.0f, 0.8f);
  Oscillator body(Oscillator::kSine);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    s[i] = 0.9f * band.process(noise.next()) * std::exp(-t * 18.0f) + 0.5f * body.next(190.0f) * std::exp(-t * 30.0f);
  }
  softAttack(s, 40);
  return s;
}

Samples hat(Noise& noise, float decay) {
  // Five decay times long, by which point the envelope has fallen below 1%.
  Samples s(static_cast<size_t>(decay * 5 * kSampleRate));
  StateVariableFilter high(StateVariableFilter::kHighPass, 7000.0f, 0.7f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    s[i] = high.process(noise.next()) * std::exp(-t / decay);
  }
  softAttack(s, 20);
  return s;
}

Samples crash(Noise& noise) {
  Samples s(static_cast<size_t>(2.0f * kSampleRate));
  StateVariableFilter high(StateVariableFilter::kHighPass, 4000.0f, 0.6f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    s[i] = high.process(noise.next()) * std::exp(-t * 2.2f);
  }
  softAttack(s, 60);
  return s;
}

Samples bass(int note, int steps) {
  const size_t length = static_cast<size_t>(steps) * kStepSamples;
  // The extra 2000 samples hold the release tail past the note's length.
  Samples s(length + 2000);
  Oscillator saw(Oscillator::kSaw), sub(Oscillator::kSine);
  StateVariableFilter filter(StateVariableFilter::kLowPass, 800.0f, 1.6f);
  const float f = noteFrequency(static_cast<float>(note));
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // The cutoff sweeps from 1620 Hz down toward 220 Hz on each note.
    filter.set(220.0f + 1400.0f * std::exp(-t * 14.0f), 1.6f);
    // After the note's length the sound decays with a time constant of 300 samples.
    const float release = i < length ? 1.0f : std::exp(-static_cast<float>(i - length) / 300.0f);
    s[i] = (0.6f * filter.process(saw.next(f)) + 0.5f * sub.next(f)) * release * (0.8f + 0.2f * std::exp(-t * 6));
  }
  softAttack(s);
  return s;
}

Samples pad(const std::vector<int>& chord, int steps) {
  const size_t length = static_cast<size_t>(steps) * kStepSamples;
  const size_t tail = static_cast<size_t>(0.6f * kSampleRate);
  Samples s(length + tail, 0.0f);
  for (int note : chord) {
    // Three saws per chord note, a few hundredths of a note apart, beat against each other.
    for (float detune : {-0.08f, 0.0f, 0.09f}) {
      Oscillator saw(Oscillator::kSaw);
      // The start phase depends only on detune and note, so each voice starts at its own fixed
      // phase and the pad is identical on every run.
      saw.setPhase(0.37f * (detune + 0.1f) + 0.11f * static_cast<float>(note % 7));
      const float f = noteFrequency(static_cast<float>(note) + detune);
      StateVariableFilter filter(StateVariableFilter::kLowPass, 1500.0f, 0.8f);
      for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        // A quarter-second fade-in, then after the bar an exponential release within the 0.6 s
        // tail.
        const float env = std::min(1.0f, t / 0.25f) *
                          (i < length ? 1.0f : std::exp(-static_cast<float>(i - length) / (0.15f * kSampleRate)));
        s[i] += filter.process(saw.next(f)) * env * 0.12f;
      }
    }
  }
  return s;
}

Samples lead(int note, int steps) {
  const size_t length = static_cast<size_t>(steps) * kStepSamples;
  Samples s(length + 3000);
  Oscillator square(Oscillator::kPulse, 0.35f), vibrato(Oscillator::kSine);
  StateVariableFilter filter(StateVariableFilter::kLowPass, 3000.0f, 1.0f);
  const float f = noteFrequency(static_cast<float>(note));
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // There is no vibrato for the first 0.2 s; it then grows over a third of a second to 0.4% of
    // the frequency.
    const float depth = std::min(1.0f, std::max(0.0f, t - 0.2f) * 3.0f) * 0.004f;
    const float wobble = 1.0f + depth * vibrato.next(5.5f);
    const float env = (0.7f + 0.3f * std::exp(-t * 8.0f)) *
                      (i < length ? 1.0f : std::exp(-static_cast<float>(i - length) / 500.0f));
    s[i] = filter.process(square.next(f * wobble)) * env;
  }
  softAttack(s, 120);
  return s;
}

Samples pluck(int note) {
  // Always 0.3 s long, whatever the note's steps.
  Samples s(static_cast<size_t>(0.3f * kSampleRate));
  Oscillator tri(Oscillator::kTriangle), saw(Oscillator::kSaw);
  const float f = noteFrequency(static_cast<float>(note));
  StateVariableFilter filter(StateVariableFilter::kLowPass, 2500.0f, 1.2f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    filter.set(600.0f + 3000.0f * std::exp(-t * 20.0f), 1.2f);
    s[i] = filter.process(0.6f * tri.next(f) + 0.4f * saw.next(f)) * std::exp(-t * 9.0f);
  }
  softAttack(s);
  return s;
}

// ---- The score. ----

struct Chord {
  int root;               // bass note
  std::vector<int> pad;   // pad voicing
};

const Chord kAm{45, {57, 60, 64}}, kF{41, {57, 60, 65}}, kC{48, {55, 60, 64}}, kG{43, {55, 59, 62}},
    kDm{50, {57, 62, 65}}, kE{40, {56, 59, 64}};

const Chord& chordOfBar(int bar) {
  static const Chord* verse[4] = {&kAm, &kF, &kC, &kG};
  static const Chord* middle[4] = {&kDm, &kAm, &kF, &kE};
  // Bars 24–39 use the middle progression and all other bars the verse, with bar % 4 picking the
  // chord. For example, bar 26 gives kF and bar 43 gives kG.
  if (bar >= 24 && bar < 40) return *middle[bar % 4];
  return *verse[bar % 4];
}

struct Note {
  int pitch;  // MIDI note, 0 = rest
  int steps;  // length in sixteenths
};

// Eight-bar melodies, sixteen steps a bar.
const std::vector<Note> kVerseMelody = {
    {69, 2}, {72, 2}, {76, 4}, {74, 2}, {72, 2}, {76, 4},   // Am
    {77, 6}, {76, 2}, {72, 4}, {69, 4},                     // F
    {67, 2}, {72, 2}, {76, 4}, {79, 4}, {76, 4},            // C
    {74, 6}, {71, 2}, {67, 8},                              // G
    {69, 2}, {72, 2}, {76, 4}, {81, 4}, {79, 2}, {76, 2},   // Am
    {77, 4}, {81, 4}, {84, 4}, {81, 4},                     // F
    {79, 4}, {76, 4}, {72, 4}, {76, 4},                     // C
    {74, 8}, {71, 4}, {67, 4}};                             // G
// In both melodies each bar's notes sum to 16 steps, so each runs exactly eight bars.
const std::vector<Note> kMiddleMelody = {
    {74, 4}, {77, 4}, {81, 6}, {79, 2},                     // Dm
    {76, 8}, {72, 4}, {69, 4},                              // Am
    {77, 2}, {79, 2}, {81, 4}, {84, 4}, {81, 4},            // F
    {80, 8}, {83, 4}, {76, 4},                              // E
    {86, 4}, {84, 4}, {81, 4}, {77, 4},                     // Dm
    {76, 4}, {81, 4}, {84, 8},                              // Am
    {81, 4}, {77, 4}, {72, 4}, {77, 4},                     // F
    {76, 12}, {0, 4}};                                      // E

void playMelody(Stereo& out, const std::vector<Note>& melody, int firstBar, float gain, float pan,
                Stereo& echoSend) {
  size_t at = stepStart(firstBar, 0);
  for (const Note& n : melody) {
    // A rest renders nothing but still advances the position by its steps.
    if (n.pitch > 0) {
      const Samples s = lead(n.pitch, n.steps);
      out.add(s, at, gain, pan);
      echoSend.add(s, at, gain * 0.5f, 0.0f);
    }
    at += static_cast<size_t>(n.steps) * kStepSamples;
  }
}

// Ping-pong echo of three sixteenths: left first, then right, each repeat
// quieter; run round the loop.
void echo(Stereo& send) {
  // Three sixteenths are 15876 samples.
  const size_t delay = 3 * kStepSamples;
  Samples wetL(kLoopFrames, 0.0f), wetR(kLoopFrames, 0.0f);
  // The first pass reads wet values that are still zero near the start. The second reads those
  // from the first pass, so feedback that crosses the loop point is in place.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < kLoopFrames; ++i) {
      const size_t j = (i + kLoopFrames - delay) % kLoopFrames;
      const float in = 0.5f * (send.left[j] + send.right[j]);
      // The send enters left as mono. Left feeds right at 0.8 and right feeds back into left at
      // 0.45, which makes the ping-pong.
      wetL[i] = in + 0.45f * wetR[j];
      wetR[i] = 0.8f * wetL[j];
    }
  send.left = wetL;
  send.right = wetR;
}

// A small reverb: four damped feedback combs into two all-passes per side,
// with slightly different lengths left and right; run round the loop.
void reverb(Samples& channel, int spread) {
  const int combLengths[4] = {1557, 1617, 1491, 1422};
  const int allPassLengths[2] = {556, 441};
  std::vector<Samples> combs;
  // spread lengthens every delay line by the same count; 0 on the left and 23 on the right make
  // the two sides differ.
  for (int len : combLengths) combs.emplace_back(static_cast<size_t>(len + spread), 0.0f);
  std::vector<Samples> passes;
  for (int len : allPassLengths) passes.emplace_back(static_cast<size_t>(len + spread), 0.0f);
  std::array<size_t, 4> ci{};
  std::array<size_t, 2> pi{};
  std::array<float, 4> damp{};
  processLoop(channel, [&](float x) {
    float sum = 0;
    for (size_t k = 0; k < combs.size(); ++k) {
      const float y = combs[k][ci[k]];
      // A one-pole low-pass in the feedback path, so highs die away faster than lows in the tail.
      damp[k] = 0.7f * y + 0.3f * damp[k];
      combs[k][ci[k]] = x + 0.8f * damp[k];
      ci[k] = (ci[k] + 1) % combs[k].size();
      sum += y;
    }
    // The four comb outputs are averaged, then passed through the all-passes in series.
    float y = 0.25f * sum;
    for (size_t k = 0; k < passes.size(); ++k) {
      const float buffered = passes[k][pi[k]];
      const float out = -y + buffered;
      passes[k][pi[k]] = y + 0.5f * buffered;
      pi[k] = (pi[k] + 1) % passes[k].size();
      y = out;
    }
    return y;
  });
}

Samples composeMusic() {
  Stereo dry, echoSend, reverbSend;
  // One noise source feeds every drum in the order played below, so the drum sounds depend on that
  // order.
  Noise noise(0x5EC5);
  const Samples kickSound = kick();
  // A pad bar is the same every time its chord comes round.
  std::vector<std::pair<const Chord*, Samples>> padBars;
  // Caches by chord address, so at most six pads are rendered however many bars use them.
  auto padBar = [&](const Chord& chord) -> const Samples& {
    for (const auto& known : padBars)
      if (known.first == &chord) return known.second;
    padBars.emplace_back(&chord, pad(chord.pad, kStepsPerBar));
    return padBars.back().second;
  };
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = chordOfBar(bar);
    // The first eight bars have no snare, no short off-step hats, a quieter pad and no melody.
    const bool intro = bar < 8;
    const bool fill = bar == kBars - 1;
    // Drums.
    for (int step = 0; step < kStepsPerBar; ++step) {
      const size_t at = stepStart(bar, step);
      if (step % 4 == 0) dry.add(kickSound, at, 0.9f, 0.0f);
      if (!intro && (step == 4 || step == 12)) {
        const Samples s = snare(noise);
        dry.add(s, at, 0.55f, 0.05f);
        reverbSend.add(s, at, 0.25f, 0.0f);
      }
      // In the last bar, steps 12–15 add snares rising in gain from 0.25 to 0.49, leading into bar
      // 0.
      if (fill && step >= 12) {
        const Samples s = snare(noise);
        dry.add(s, at, 0.25f + 0.08f * static_cast<float>(step - 12), -0.1f);
      }
      // Steps 2, 6, 10 and 14 get a longer hat. Every other step, the beats included, gets a short
      // quiet one outside the intro.
      if (step % 2 == 0 && !(step % 4 == 0)) dry.add(hat(noise, 0.03f), at, 0.28f, 0.3f);
      else if (!intro) dry.add(hat(noise, 0.015f), at, 0.12f, 0.3f);
      if (step == 14 && bar % 2 == 1) dry.add(hat(noise, 0.12f), at, 0.2f, 0.3f);
    }
    // Crash on bars 0, 8, 16, 24, 32 and 40.
    if (bar % 8 == 0) {
      const Samples s = crash(noise);
      dry.add(s, stepStart(bar, 0), 0.22f, -0.35f);
    }
    // Bass: eighths with octave jumps.
    const int pattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
    // Eight two-step notes on the chord root, raised by 0, 12 or 7 per the pattern.
    for (int e = 0; e < 8; ++e) dry.add(bass(chord.root + pattern[e], 2), stepStart(bar, e * 2), 0.45f, 0.0f);
    // Pad: the whole bar.
    const Samples& p = padBar(chord);
    dry.add(p, stepStart(bar, 0), intro ? 0.35f : 0.5f, 0.0f);
    reverbSend.add(p, stepStart(bar, 0), 0.3f, 0.0f);
    // Arpeggio through the middle section.
    if (bar >= 24 && bar < 40) {
      const int order[8] = {0, 1, 2, 3, 4, 3, 2, 1};
      for (int step = 0; step < kStepsPerBar; ++step) {
        const int k = order[step % 8];
        // k = 0..2 are the pad notes an octave up, and k = 3 and 4 the first two notes an octave
        // higher still. For example, kAm's k = 4 is 60 + 12 + 12 = 84.
        const int note = chord.pad[static_cast<size_t>(k % 3)] + 12 * (k / 3) + 12;
        const Samples s = pluck(note);
        // Odd steps pan right, even steps left.
        dry.add(s, stepStart(bar, step), 0.18f, step % 2 ? 0.4f : -0.4f);
        echoSend.add(s, stepStart(bar, step), 0.08f, 0.0f);
      }
    }
  }
  // The verse melody plays in bars 8–23 and the middle melody in 24–39; bars 0–7 and 40–47 carry
  // no melody.
  playMelody(dry, kVerseMelody, 8, 0.22f, -0.1f, echoSend);
  playMelody(dry, kVerseMelody, 16, 0.22f, -0.1f, echoSend);
  playMelody(dry, kMiddleMelody, 24, 0.2f, 0.1f, echoSend);
  playMelody(dry, kMiddleMelody, 32, 0.2f, 0.1f, echoSend);

  // The effects run on whole-loop sends after every note is placed, so their tails wrap across the
  // loop point.
  echo(echoSend);
  reverb(reverbSend.left, 0);
  reverb(reverbSend.right, 23);
  Samples interleaved(kLoopFrames * 2);
  for (size_t i = 0; i < kLoopFrames; ++i) {
    interleaved[2 * i] = dry.left[i] + 0.35f * echoSend.left[i] + 0.5f * reverbSend.left[i];
    interleaved[2 * i + 1] = dry.right[i] + 0.35f * echoSend.right[i] + 0.5f * reverbSend.right[i];
  }
  normalise(interleaved, 1.0f);
  // After normalising to full scale, this soft clip leaves peaks at 0.85.
  for (float& s : interleaved) s = 0.85f * std::tanh(1.2f * s) / std::tanh(1.2f);
  startAtQuietFrame(interleaved, 2, kSampleRate / 100);  // within 10 ms of the downbeat
  return interleaved;
}

void writeMusic(Output& out) { out.write("music.ogg", encodeOggVorbis(composeMusic(), 2, kSampleRate, 0.2f, 201)); }

// Order 61 runs right after the engine loops at 60, since the registry runs generators by order.
GeneratorRegistration music("sound: music", 61, &writeMusic);

}  // namespace
}  // namespace contentgen
