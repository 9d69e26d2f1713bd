// The generated sounds as shipped in the built archive: each decodes with
// libvorbisfile at 44.1 kHz, loops without a click, the three engine loops
// rise in pitch from low to max and are rough rather than pure tones, and
// the music is a stereo loop of one to two minutes that never falls silent.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "content/built_content.h"
#include "support/audio_test_sounds.h"

namespace {

using testsupport::Span;
using testsupport::Wave;

struct Memory {
  const std::vector<std::uint8_t>* bytes;
  size_t position;
};

size_t readMemory(void* out, size_t size, size_t count, void* source) {
  Memory* m = static_cast<Memory*>(source);
  const size_t wanted = size * count;
  const size_t left = m->bytes->size() - m->position;
  const size_t n = std::min(wanted, left);
  std::memcpy(out, m->bytes->data() + m->position, n);
  m->position += n;
  return size ? n / size : 0;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
  Memory* m = static_cast<Memory*>(source);
  const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->position)
                                                                       : static_cast<ogg_int64_t>(m->bytes->size());
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
  m->position = static_cast<size_t>(to);
  return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<Memory*>(source)->position); }

// Decodes a whole Ogg Vorbis member with libvorbisfile.
bool decode(const std::string& member, Wave& wave) {
  const std::vector<std::uint8_t> bytes = contenttest::builtMember(member);
  if (bytes.empty()) return false;
  Memory memory{&bytes, 0};
  OggVorbis_File file;
  const ov_callbacks callbacks = {readMemory, seekMemory, nullptr, tellMemory};
  if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) return false;
  const vorbis_info* info = ov_info(&file, -1);
  wave.rate = static_cast<int>(info->rate);
  wave.channels = info->channels;
  wave.samples.clear();
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    const long frames = ov_read_float(&file, &pcm, 4096, &section);
    if (frames <= 0) break;
    for (long i = 0; i < frames; ++i)
      for (int c = 0; c < wave.channels; ++c) wave.samples.push_back(pcm[c][i]);
  }
  ov_clear(&file);
  return !wave.samples.empty();
}

float sampleAt(const Wave& w, size_t frame, int channel) {
  return w.samples[frame * static_cast<size_t>(w.channels) + static_cast<size_t>(channel)];
}

// The step from the last frame back to the first, and from silence to the
// first, against the steps the sound makes around that point (0.1 s either
// side): no larger than the 99th percentile of their sizes, per channel. A
// click stands far above them.
void expectSeamless(const Wave& w, const std::string& name) {
  const size_t n = w.frames();
  const size_t around = static_cast<size_t>(w.rate / 10);
  for (int c = 0; c < w.channels; ++c) {
    std::vector<float> steps;
    for (size_t i = 1; i < around; ++i) {
      steps.push_back(std::fabs(sampleAt(w, i, c) - sampleAt(w, i - 1, c)));
      steps.push_back(std::fabs(sampleAt(w, n - i, c) - sampleAt(w, n - i - 1, c)));
    }
    const size_t k = steps.size() * 99 / 100;
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(k), steps.end());
    const float usual = steps[k];
    const float across = std::fabs(sampleAt(w, 0, c) - sampleAt(w, n - 1, c));
    EXPECT_LE(across, usual) << name << " channel " << c << ": the loop point steps by " << across;
    // A voice starting from silence starts without a step either.
    EXPECT_LE(std::fabs(sampleAt(w, 0, c)), usual) << name << " channel " << c << " starts at " << sampleAt(w, 0, c);
    // Not seamless by being silent there.
    const Span end{n - 4096, n}, start{0, 4096};
    EXPECT_GT(testsupport::rms(w, end, c), 0.02) << name;
    EXPECT_GT(testsupport::rms(w, start, c), 0.02) << name;
  }
}

TEST(SoundContent, EngineLoopsAreMonoLoopsOfAFewSecondsThatJoinWithoutAClick) {
  for (const char* name : {"low.ogg", "med.ogg", "max.ogg"}) {
    Wave w;
    ASSERT_TRUE(decode(name, w)) << name << " missing from " << contenttest::builtArchivePath();
    EXPECT_EQ(w.rate, 44100) << name;
    EXPECT_EQ(w.channels, 1) << name;  // 3D voices
    const double seconds = static_cast<double>(w.frames()) / w.rate;
    EXPECT_GE(seconds, 2.0) << name;
    EXPECT_LE(seconds, 6.0) << name;
    expectSeamless(w, name);
  }
}

TEST(SoundContent, EngineLoopsRiseInPitchFromLowToMaxAndAreRough) {
  double previous = 0;
  for (const char* name : {"low.ogg", "med.ogg", "max.ogg"}) {
    Wave w;
    ASSERT_TRUE(decode(name, w)) << name;
    const Span middle{w.frames() / 2 - 4096, w.frames() / 2 + 4096};
    const double dominant = testsupport::dominantFrequency(w, middle, 100.0, 1500.0);
    EXPECT_GT(dominant, previous * 1.2) << name << " dominant " << dominant << " Hz after " << previous << " Hz";
    previous = dominant;
    // Harmonics, roughness and noise: the dominant line holds well under
    // all of the power, unlike a plain tone.
    EXPECT_LT(testsupport::powerShareNear(w, middle, dominant, 10.0), 0.6) << name;
    // And there is more than one line: the second harmonic is present.
    EXPECT_GT(testsupport::powerShareNear(w, middle, 2 * dominant, 10.0), 0.01) << name;
  }
}

TEST(SoundContent, MusicIsAStereoLoopOfOneToTwoMinutesWithoutSilenceOrClick) {
  Wave w;
  ASSERT_TRUE(decode("music.ogg", w)) << "music.ogg missing from " << contenttest::builtArchivePath();
  EXPECT_EQ(w.rate, 44100);
  EXPECT_EQ(w.channels, 2);
  const double seconds = static_cast<double>(w.frames()) / w.rate;
  EXPECT_GE(seconds, 60.0);
  EXPECT_LE(seconds, 120.0);
  // Every two-second stretch carries sound.
  const size_t window = static_cast<size_t>(2 * w.rate);
  for (size_t begin = 0; begin + window <= w.frames(); begin += window)
    EXPECT_GT(testsupport::rms(w, Span{begin, begin + window}), 0.03) << "quiet at " << begin / w.rate << " s";
  expectSeamless(w, "music.ogg");
}

}  // namespace
