// The OpenAL Soft back end of the audio interface (see audio_backend.h).
// Ogg Vorbis samples are decoded into AL buffers (3D ones mixed to mono);
// every voice is an AL source placed relative to the listener, which stays
// at the origin looking ahead. The listener's gain is the output volume.
#pragma once

#include <memory>

#include "audio/audio_backend.h"

namespace audio {
namespace openal {

// The shared library createSystemAudioBackend loads.
constexpr const char* kLibraryFile = "libopenal.so.1";

// A back end that loads OpenAL from `libraryFile` when init runs.
std::unique_ptr<AudioBackend> createOpenAlBackend(const char* libraryFile);

}  // namespace openal
}  // namespace audio
