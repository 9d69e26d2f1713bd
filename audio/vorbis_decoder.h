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
// with no audio. Bytes decoded ahead (the same bytes, wherever they lie) are
// not decoded again: the call waits for that decode and takes its result.
bool decodeVorbis(const std::uint8_t* bytes, std::size_t size, PcmSound& sound);

// Starts decoding bytes on another thread, so that a long recording (the
// music) is ready by the time a back end loads it, instead of holding up the
// start. The decode works on its own copy, so the caller may free the bytes
// at once. One decode is kept ahead; a new one replaces an untaken one.
void decodeVorbisAhead(const std::uint8_t* bytes, std::size_t size);

// Averages the channels of every frame into one.
void mixToMono(PcmSound& sound);

}  // namespace audio
