// Ogg Vorbis encoding through libvorbisenc: the generator's engine loops and
// music, and the sounds the audio tests make.
#pragma once

#include <cstdint>
#include <vector>

namespace contentgen {

// Interleaved samples in [−1, 1] at `rate` Hz; `quality` from −0.1 to 1.
// `serial` names the logical stream (fixed, so the bytes are reproducible).
// The decoded stream has exactly as many samples as given. Throws
// std::runtime_error when the encoder cannot be set up.
std::vector<std::uint8_t> encodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate,
                                          float quality, int serial);

}  // namespace contentgen
