// The looping music track.
#include "audio/music.h"

#include "audio/audio_system.h"
#include "data/data_file.h"

namespace audio {
namespace {

Handle gMusicSample = 0;

}  // namespace

void startMusic() {
  data::DataFile file;
  file.open("music.ogg");  // a missing member is an empty stream
  startMusicFrom(file.data(), file.size());
  file.release();
}

void startMusicFrom(const std::uint8_t* bytes, std::uint32_t size) {
  AudioBackend& out = audioSystem().backend();
  gMusicSample = out.sampleLoad(bytes, 0, size, 1, kSampleLoop);
  out.samplePlay(gMusicSample);
}

Handle musicSample() { return gMusicSample; }

}  // namespace audio
