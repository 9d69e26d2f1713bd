// A machine without sound is normal for a screen saver: the sound libraries
// must not fill stderr with their complaints about it.
#pragma once

namespace audio {
namespace openal {

// Unless the user set ALSOFT_LOGLEVEL (then both libraries speak as usual),
// turns OpenAL Soft's log off and gives ALSA a silent error handler. Call
// before the first device is opened.
void quietenSoundLibraries();

}  // namespace openal
}  // namespace audio
