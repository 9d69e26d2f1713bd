// Silencing OpenAL Soft and ALSA; see quiet_sound_libraries.h.
#include "audio/openal/quiet_sound_libraries.h"

#include <dlfcn.h>

#include <cstdlib>

namespace audio {
namespace openal {
namespace {

// ALSA's error handler type (snd_lib_error_handler_t).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietenSoundLibraries() {
  static bool done = false;
  if (done) return;
  done = true;
  if (std::getenv("ALSOFT_LOGLEVEL")) return;  // the user wants to hear them
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  // OpenAL Soft opens the same libasound, so the handler set here is the one
  // its ALSA back end reports through. The library stays loaded for that.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  const auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(ignoreAlsaError);
}

}  // namespace openal
}  // namespace audio
