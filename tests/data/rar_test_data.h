// Deterministic sample contents for the archive tests: text, float arrays,
// noise, 8-bit PCM in several channels, and a large member whose matches
// reach far back in the window.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace data {

class SampleBytes {
 public:
  explicit SampleBytes(std::uint32_t seed) : state_(seed) {}

  std::uint32_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }

  std::vector<std::uint8_t> noise(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(next());
    return bytes;
  }

  // Lines of words from a small vocabulary, like the content's text files.
  std::vector<std::uint8_t> text(std::size_t size) {
    static const char* const kWords[] = {"mesh", "texture", "technique", "scene", "camera", "0.25",
                                         "car", "wheel", "blend", "alpha", "12", "-3.5", "time",
                                         "position", "rotation", "land", "\t", "pass"};
    std::string out;
    while (out.size() < size) {
      const int words = 2 + static_cast<int>(next() % 6);
      for (int w = 0; w < words; ++w) {
        if (w > 0) out += ' ';
        out += kWords[next() % (sizeof kWords / sizeof kWords[0])];
      }
      out += (next() % 3 == 0) ? "\r\n" : "\n";
    }
    out.resize(size);
    return std::vector<std::uint8_t>(out.begin(), out.end());
  }

  // Little-endian floats of a smooth curve, like mesh and racing-line data.
  std::vector<std::uint8_t> floats(std::size_t count) {
    std::vector<std::uint8_t> bytes(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
      const float v = static_cast<float>(std::sin(i * 0.013) * 40.0 + (next() % 100) * 0.001);
      std::memcpy(&bytes[i * 4], &v, 4);
    }
    return bytes;
  }

  // Unsigned 8-bit PCM, channels interleaved, each a tone of its own with
  // a little noise.
  std::vector<std::uint8_t> pcm(int channels, std::size_t frames) {
    std::vector<std::uint8_t> bytes(frames * static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < frames; ++f) {
      for (int c = 0; c < channels; ++c) {
        const double tone = std::sin(f * (0.031 + 0.017 * c)) * (60 - 10 * c) +
                            std::sin(f * (0.0047 * (c + 1))) * 30;
        const int noise = static_cast<int>(next() % 7) - 3;
        bytes[f * channels + c] = static_cast<std::uint8_t>(128 + static_cast<int>(tone) + noise);
      }
    }
    return bytes;
  }

  // Over 1 MiB: a noise block copied again at far distances with changes,
  // so that matches reach back hundreds of KiB and the window wraps.
  std::vector<std::uint8_t> large() {
    const std::vector<std::uint8_t> base = noise(300 * 1024);
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < 1300 * 1024) {
      std::vector<std::uint8_t> copy = base;
      for (int i = 0; i < 200; ++i) copy[next() % copy.size()] ^= static_cast<std::uint8_t>(1 + next() % 255);
      bytes.insert(bytes.end(), copy.begin(), copy.end());
      const std::vector<std::uint8_t> words = text(20 * 1024);
      bytes.insert(bytes.end(), words.begin(), words.end());
    }
    return bytes;
  }

 private:
  std::uint32_t state_;
};

}  // namespace data
