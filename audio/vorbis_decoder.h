// Ogg Vorbis decoded from bytes in memory into 16-bit PCM, the form the
// sound back ends hand to their buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

struct PcmSound {
  int rate = 0;       // frames per second
  int channels = 0;   // samples per frame
  std::vector<std::int16_t> samples;  // interleaved, frame by frame
};

// Decodes a whole Ogg Vorbis file. False for bytes that are not one, for a
// stream whose later links change rate or channel count, and for a stream
// with no audio.
bool decodeVorbis(const std::uint8_t* bytes, std::size_t size, PcmSound& sound);

// Averages the channels of every frame into one.
void mixToMono(PcmSound& sound);

}  // namespace audio
