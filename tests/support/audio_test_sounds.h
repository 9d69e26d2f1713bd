// Sounds for the audio tests: sine loops encoded as Ogg Vorbis in memory
// (the saver's sound format), and the reading and measuring of the WAV files
// OpenAL Soft's wave-file output writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// `seconds` of a sine at `frequency` Hz and `amplitude` (full scale 1), the
// same on every channel, as interleaved frames. Choose a frequency with a
// whole number of cycles in `seconds` to get a seamless loop.
std::vector<float> sine(double frequency, double amplitude, double seconds, int rate,
                        int channels);

// Interleaved float frames (-1..1) as an Ogg Vorbis file.
Bytes encodeOggVorbis(const std::vector<float>& frames, int channels, int rate);

// A 16-bit PCM WAV file, as floats (-1..1) per channel.
struct Wave {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved
  std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};
// False, with `error` set, when the file is missing or not 16-bit PCM.
bool readWave(const std::string& path, Wave& wave, std::string& error);

// A stretch of frames [begin, end) of one wave.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t length() const { return end - begin; }
  Span middle(double keep) const;  // the central fraction `keep`
};

// Stretches of at least `minimumSeconds` whose 10 ms blocks all have an RMS
// level (both channels) above `threshold`, separated by quieter blocks.
std::vector<Span> loudSpans(const Wave& wave, float threshold, double minimumSeconds);

// RMS level of one channel (or of all when channel < 0) over a span.
double rms(const Wave& wave, Span span, int channel = -1);
double decibels(double level);  // dBFS of an RMS level

// The frequency in [low, high] Hz with the most power in the channels'
// mean over the span (Hann-windowed, 0.5 Hz steps).
double dominantFrequency(const Wave& wave, Span span, double low, double high);

// Share of the span's power (channels' mean, Hann-windowed) lying within
// `width` Hz of `frequency`.
double powerShareNear(const Wave& wave, Span span, double frequency, double width);

}  // namespace testsupport
