// The multimedia-mode predictor of the RAR 2.0 method: each channel predicts
// its next byte from its last byte and four past deltas weighted by five
// coefficients, and adapts the coefficients every 32 bytes toward the
// smallest accumulated error. Decoder and encoder step it identically.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace data {
namespace rar {

struct AudioChannel {
  int k[5] = {0, 0, 0, 0, 0};  // K1–K5
  int d[4] = {0, 0, 0, 0};     // D1–D4
  int lastDelta = 0;
  unsigned errors[11] = {};
  unsigned byteCount = 0;
  int lastByte = 0;
};

// Shifts the delta history and returns the predicted byte (0–255).
inline int audioPredict(AudioChannel& c, int channelDelta) {
  ++c.byteCount;
  c.d[3] = c.d[2];
  c.d[2] = c.d[1];
  c.d[1] = c.lastDelta - c.d[0];
  c.d[0] = c.lastDelta;
  const int sum = 8 * c.lastByte + c.k[0] * c.d[0] + c.k[1] * c.d[1] + c.k[2] * c.d[2] +
                  c.k[3] * c.d[3] + c.k[4] * channelDelta;
  return (sum >> 3) & 0xFF;  // arithmetic shift of the signed sum
}

// Takes the coded delta (predicted − actual, 0–255) and the actual byte into
// the channel's history and adapts the coefficients.
inline void audioUpdate(AudioChannel& c, int& channelDelta, int symbol, int byte) {
  const int delta = static_cast<std::int8_t>(static_cast<std::uint8_t>(symbol)) * 8;
  const int d1 = c.d[0], d2 = c.d[1], d3 = c.d[2], d4 = c.d[3];
  c.errors[0] += static_cast<unsigned>(std::abs(delta));
  c.errors[1] += static_cast<unsigned>(std::abs(delta - d1));
  c.errors[2] += static_cast<unsigned>(std::abs(delta + d1));
  c.errors[3] += static_cast<unsigned>(std::abs(delta - d2));
  c.errors[4] += static_cast<unsigned>(std::abs(delta + d2));
  c.errors[5] += static_cast<unsigned>(std::abs(delta - d3));
  c.errors[6] += static_cast<unsigned>(std::abs(delta + d3));
  c.errors[7] += static_cast<unsigned>(std::abs(delta - d4));
  c.errors[8] += static_cast<unsigned>(std::abs(delta + d4));
  c.errors[9] += static_cast<unsigned>(std::abs(delta - channelDelta));
  c.errors[10] += static_cast<unsigned>(std::abs(delta + channelDelta));
  c.lastDelta = static_cast<std::int8_t>(static_cast<std::uint8_t>(byte - c.lastByte));
  channelDelta = c.lastDelta;
  c.lastByte = byte;

  if ((c.byteCount & 0x1F) != 0) return;
  unsigned smallest = c.errors[0];
  int index = 0;
  for (int i = 1; i < 11; ++i) {
    if (c.errors[i] < smallest) {
      smallest = c.errors[i];
      index = i;
    }
  }
  std::memset(c.errors, 0, sizeof c.errors);
  if (index == 0) return;
  int& coefficient = c.k[(index - 1) / 2];
  if (index & 1) {
    if (coefficient >= -16) --coefficient;
  } else {
    if (coefficient < 16) ++coefficient;
  }
}

}  // namespace rar
}  // namespace data
