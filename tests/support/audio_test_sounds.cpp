// Ogg Vorbis encoding of test tones and measurement of rendered WAV files.
#include "support/audio_test_sounds.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "sounds/ogg_vorbis_writer.h"

namespace testsupport {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Reads an unsigned 32-bit little-endian value; the top byte is widened to uint32_t before the
// shift by 24, so a byte of 0x80 or more does not shift into the sign bit of int.
std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// Mean of the channels of frame f, weighted by a Hann window over the span.
std::vector<double> windowedMono(const Wave& wave, Span span) {
  std::vector<double> out(span.length());
  const std::size_t n = span.length();
  for (std::size_t i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int c = 0; c < wave.channels; ++c) {
      // Samples are interleaved, so channel c of frame f sits at f × channels + c.
      sum += wave.samples[(span.begin + i) * wave.channels + c];
    }
    // The Hann weight runs from 0 at the span's first frame up to 1 in the middle and back to 0 at
    // its last; for n = 5 the weights are 0, 0.5, 1, 0.5, 0.
    const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(n - 1));
    out[i] = hann * sum / wave.channels;
  }
  return out;
}

// |X(f)|² of the signal at frequency f (Goertzel; f need not be a bin).
double powerAt(const std::vector<double>& x, double frequency, int rate) {
  // The Goertzel recurrence s0 = x + 2cos(ω)·s1 − s2 makes one pass over the samples, and the
  // closing expression is the squared magnitude of the DFT term at ω = 2πf / rate, for any f and
  // not just multiples of rate / N.
  const double coefficient = 2.0 * std::cos(2.0 * kPi * frequency / rate);
  double s1 = 0.0, s2 = 0.0;
  for (double v : x) {
    const double s0 = v + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

}  // namespace

std::vector<float> sine(double frequency, double amplitude, double seconds, int rate,
                        int channels) {
  // The frame count is rounded to the nearest whole frame: 0.5 s at 44100 Hz gives 22050 frames.
  const std::size_t frames = std::size_t(std::lround(seconds * rate));
  std::vector<float> out(frames * channels);
  for (std::size_t f = 0; f < frames; ++f) {
    // The phase comes straight from the frame index rather than being accumulated, so no rounding
    // drift builds up along the tone.
    const float v = float(amplitude * std::sin(2.0 * kPi * frequency * double(f) / rate));
    for (int c = 0; c < channels; ++c) out[f * channels + c] = v;
  }
  return out;
}

Bytes encodeOggVorbis(const std::vector<float>& frames, int channels, int rate) {
  return contentgen::encodeOggVorbis(frames, channels, rate, 0.5f, 1);
}

bool readWave(const std::string& path, Wave& wave, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing or unreadable file yields no bytes and fails this size check, so one error covers
  // both cases.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file: " + path;
    return false;
  }
  wave = Wave();
  int bits = 0;
  // Chunks begin after the 12-byte RIFF header; each one is a 4-byte id, a 4-byte little-endian
  // size, then its body.
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    std::size_t size = le32(chunk + 4);
    const std::size_t body = at + 8;
    if (size > bytes.size() - body) size = bytes.size() - body;  // unfinished writer
    // The fmt fields are read from the body: the tag at offset 0, channels at 2, rate at 4 and
    // bits per sample at 14. Tag 0xFFFE is let through beside plain PCM (1), and the bits check at
    // the data chunk still demands 16.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      const std::uint16_t tag = le16(chunk + 8);
      wave.channels = le16(chunk + 10);
      wave.rate = int(le32(chunk + 12));
      bits = le16(chunk + 22);
      if (tag != 1 && tag != 0xFFFE) {
        error = "WAV format tag is not PCM";
        return false;
      }
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // bits stays 0 until a fmt chunk has been read, so a data chunk that comes first fails here.
      if (bits != 16 || wave.channels <= 0) {
        error = "WAV data is not 16-bit PCM";
        return false;
      }
      // Each sample is 2 bytes, so an odd trailing byte is dropped. Dividing by 32768 maps −32768
      // to −1.0 and 32767 to just under 1.0.
      wave.samples.resize(size / 2);
      for (std::size_t i = 0; i < wave.samples.size(); ++i) {
        wave.samples[i] = float(std::int16_t(le16(bytes.data() + body + 2 * i))) / 32768.0f;
      }
      return true;
    }
    // Bodies are padded to an even length, so an odd size skips one more byte: a 7-byte chunk at
    // 12 moves the cursor to 12 + 8 + 7 + 1 = 28.
    at = body + size + (size & 1);
  }
  error = "WAV file has no data chunk";
  return false;
}

Span Span::middle(double keep) const {
  // The same number of frames is cut from each end. With keep = 0.6, a 1000-frame span loses 200
  // on each side.
  const std::size_t cut = std::size_t(double(length()) * (1.0 - keep) / 2.0);
  return {begin + cut, end - cut};
}

std::vector<Span> loudSpans(const Wave& wave, float threshold, double minimumSeconds) {
  std::vector<Span> spans;
  // Blocks are 10 ms long (441 frames at 44100 Hz), and a partial block at the end is never
  // measured.
  const std::size_t block = std::size_t(wave.rate / 100);
  const std::size_t minimum = std::size_t(minimumSeconds * wave.rate);
  Span current;
  bool inside = false;
  for (std::size_t start = 0; start + block <= wave.frames(); start += block) {
    const bool loud = rms(wave, {start, start + block}) > threshold;
    if (loud && !inside) current.begin = start;
    if (!loud && inside) {
      current.end = start;
      // A loud stretch ends at its first quiet block; stretches shorter than the minimum are
      // dropped.
      if (current.length() >= minimum) spans.push_back(current);
    }
    inside = loud;
  }
  if (inside) {
    // A stretch still loud at the end closes at the end of the last whole block.
    current.end = wave.frames() - wave.frames() % block;
    if (current.length() >= minimum) spans.push_back(current);
  }
  return spans;
}

double rms(const Wave& wave, Span span, int channel) {
  double sum = 0.0;
  std::size_t count = 0;
  for (std::size_t f = span.begin; f < span.end; ++f) {
    for (int c = 0; c < wave.channels; ++c) {
      if (channel >= 0 && c != channel) continue;
      const double v = wave.samples[f * wave.channels + c];
      sum += v * v;
      ++count;
    }
  }
  // An empty span, or a channel the wave does not have, counts nothing and gives 0.
  return count ? std::sqrt(sum / double(count)) : 0.0;
}

// The clamp makes silence −240 dBFS rather than the logarithm of zero.
double decibels(double level) { return 20.0 * std::log10(std::max(level, 1e-12)); }

double dominantFrequency(const Wave& wave, Span span, double low, double high) {
  const std::vector<double> x = windowedMono(wave, span);
  double best = low, bestPower = -1.0;
  // The scan keeps the first frequency of greatest power, because the comparison is strict; a
  // 100–700 Hz search makes 1201 Goertzel passes over the span.
  for (double f = low; f <= high; f += 0.5) {
    const double p = powerAt(x, f, wave.rate);
    if (p > bestPower) {
      bestPower = p;
      best = f;
    }
  }
  return best;
}

double powerShareNear(const Wave& wave, Span span, double frequency, double width) {
  const std::vector<double> x = windowedMono(wave, span);
  double total = 0.0;
  for (double v : x) total += v * v;
  if (total <= 0.0) return 0.0;
  // Sum of the one-sided DFT bins in the band (Parseval: Σ|X_k|² = N Σx²).
  const double n = double(x.size());
  // Only whole DFT bins inside the band are summed. For 10000 frames at 44100 Hz the bins are 4.41
  // Hz apart, and 1200 ± 30 Hz covers k = 266 … 278.
  const double binWidth = wave.rate / n;
  double band = 0.0;
  for (long k = long(std::ceil((frequency - width) / binWidth));
       k <= long(std::floor((frequency + width) / binWidth)); ++k) {
    // Each positive bin is doubled to count its negative-frequency mirror, which a real signal
    // has; bin 0 is skipped.
    if (k > 0) band += 2.0 * powerAt(x, k * binWidth, wave.rate);
  }
  // Σ|X_k|² over all N bins equals N·Σx², so dividing by n·total gives the band's fraction of the
  // power.
  return band / (n * total);
}

}  // namespace testsupport
