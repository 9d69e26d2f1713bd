// Ogg Vorbis encoding of the generated sounds, through libvorbisenc.
#pragma once

#include "content_kit.h"
#include "sound_synth.h"

namespace contentgen {

// Interleaved samples in [−1, 1] at kSampleRate; `quality` from −0.1 to 1.
// `serial` names the logical stream (fixed, so the bytes are reproducible).
// The decoded stream has exactly as many samples as given.
Bytes encodeVorbis(const Samples& interleaved, int channels, float quality, int serial);

}  // namespace contentgen
