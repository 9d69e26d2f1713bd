// The looping music track.
#include "audio/music.h"

#include "audio/audio_system.h"
#include "audio/vorbis_decoder.h"
#include "data/data_file.h"

namespace audio {
namespace {

Handle gMusicSample = 0;

// The member as prepareMusic read it, kept for startMusic so that it is
// not read from the archive twice.
data::DataFile& preparedMusic() {
  static data::DataFile file;
  return file;
}
bool gMusicPrepared = false;

}  // namespace

void prepareMusic() {
  data::DataFile& file = preparedMusic();
  file.open("music.ogg");  // a missing member is an empty stream
  if (file.size() > 0) decodeVorbisAhead(file.data(), file.size());
  gMusicPrepared = true;
}

void startMusic() {
  data::DataFile& file = preparedMusic();
  if (!gMusicPrepared) file.open("music.ogg");
  startMusicFrom(file.data(), file.size());
  file.release();
  gMusicPrepared = false;
}

void startMusicFrom(const std::uint8_t* bytes, std::uint32_t size) {
  AudioBackend& out = audioSystem().backend();
  gMusicSample = out.sampleLoad(bytes, 0, size, 1, kSampleLoop);
  out.samplePlay(gMusicSample);
}

Handle musicSample() { return gMusicSample; }

}  // namespace audio
