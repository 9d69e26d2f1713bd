// Decoding Ogg Vorbis from memory: the sound comes back at its rate, length
// and pitch; damaged or foreign bytes are refused.
#include "audio/vorbis_decoder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/audio_test_sounds.h"

namespace audio {
namespace {

// The decoded samples as a one-channel wave for measuring.
testsupport::Wave asWave(const PcmSound& sound) {
  testsupport::Wave wave;
  wave.rate = sound.rate;
  wave.channels = sound.channels;
  for (std::int16_t v : sound.samples) wave.samples.push_back(v / 32768.0f);
  return wave;
}

TEST(VorbisDecoder, DecodesRateLengthAndPitch) {
  struct Case {
    int rate, channels;
    double frequency, seconds;
  };
  const Case cases[] = {{44100, 1, 200.0, 0.5}, {22050, 2, 441.0, 0.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    const auto bytes = testsupport::encodeOggVorbis(
        testsupport::sine(c.frequency, 0.5, c.seconds, c.rate, c.channels), c.channels, c.rate);
    PcmSound sound;
    ASSERT_TRUE(decodeVorbis(bytes.data(), bytes.size(), sound));
    EXPECT_EQ(sound.rate, c.rate);
    EXPECT_EQ(sound.channels, c.channels);
    const std::size_t frames = std::size_t(std::lround(c.seconds * c.rate));
    EXPECT_EQ(sound.samples.size(), frames * c.channels);

    const testsupport::Wave wave = asWave(sound);
    const testsupport::Span all{0, wave.frames()};
    EXPECT_NEAR(testsupport::dominantFrequency(wave, all, c.frequency / 2, c.frequency * 2),
                c.frequency, 2.0);
    EXPECT_NEAR(testsupport::rms(wave, all.middle(0.8)), 0.5 / std::sqrt(2.0), 0.03);
  }
}

TEST(VorbisDecoder, MixesStereoToMono) {
  PcmSound sound;
  sound.rate = 8000;
  sound.channels = 2;
  sound.samples = {100, 300, -200, -400, 32767, 32767};
  mixToMono(sound);
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.samples, (std::vector<std::int16_t>{200, -300, 32767}));
}

TEST(VorbisDecoder, RefusesBytesThatAreNoSound) {
  const auto good = testsupport::encodeOggVorbis(testsupport::sine(300, 0.5, 0.1, 22050, 1), 1, 22050);
  const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 40);
  std::vector<std::uint8_t> noise(600);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = std::uint8_t(i * 37 + 11);
  const std::uint8_t riff[] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};

  PcmSound sound;
  EXPECT_FALSE(decodeVorbis(nullptr, 0, sound));
  EXPECT_FALSE(decodeVorbis(good.data(), 0, sound));
  EXPECT_FALSE(decodeVorbis(truncated.data(), truncated.size(), sound));
  EXPECT_FALSE(decodeVorbis(noise.data(), noise.size(), sound));
  EXPECT_FALSE(decodeVorbis(riff, sizeof riff, sound));
  EXPECT_TRUE(sound.samples.empty());
}

// A decode started ahead gives the result a direct decode gives, to the
// decode of the same bytes only (wherever they lie); other bytes are decoded
// as they are.
TEST(VorbisDecoder, ADecodeStartedAheadGoesOnlyToTheSameBytes) {
  const auto low = testsupport::encodeOggVorbis(testsupport::sine(300, 0.5, 0.3, 22050, 1), 1, 22050);
  const auto high = testsupport::encodeOggVorbis(testsupport::sine(900, 0.5, 0.2, 44100, 2), 2, 44100);
  PcmSound direct;
  ASSERT_TRUE(decodeVorbis(low.data(), low.size(), direct));

  decodeVorbisAhead(low.data(), low.size());
  PcmSound other;
  ASSERT_TRUE(decodeVorbis(high.data(), high.size(), other));
  EXPECT_EQ(other.rate, 44100) << "other bytes are not given the decode ahead";
  EXPECT_EQ(other.channels, 2);
  const std::vector<std::uint8_t> copy = low;  // the same stream at another address
  PcmSound fromCopy;
  ASSERT_TRUE(decodeVorbis(copy.data(), copy.size(), fromCopy));
  PcmSound ahead;
  ASSERT_TRUE(decodeVorbis(low.data(), low.size(), ahead));
  EXPECT_EQ(ahead.rate, direct.rate);
  EXPECT_EQ(ahead.channels, direct.channels);
  EXPECT_EQ(ahead.samples, direct.samples);
  EXPECT_EQ(fromCopy.samples, direct.samples);

  // A damaged stream decoded ahead is refused as a direct decode refuses it;
  // an untaken decode is replaced by the next one.
  const std::vector<std::uint8_t> truncated(high.begin(), high.begin() + 40);
  decodeVorbisAhead(high.data(), high.size());
  decodeVorbisAhead(truncated.data(), truncated.size());
  PcmSound refused;
  EXPECT_FALSE(decodeVorbis(truncated.data(), truncated.size(), refused));
  EXPECT_TRUE(refused.samples.empty());
  PcmSound again;
  ASSERT_TRUE(decodeVorbis(high.data(), high.size(), again));
  EXPECT_EQ(again.samples, other.samples);

  // The caller's bytes may go as soon as the decode has started.
  {
    const std::vector<std::uint8_t> gone = low;
    decodeVorbisAhead(gone.data(), gone.size());
  }
  PcmSound afterFree;
  ASSERT_TRUE(decodeVorbis(low.data(), low.size(), afterFree));
  EXPECT_EQ(afterFree.samples, direct.samples);
}

}  // namespace
}  // namespace audio
