// OpenAL Soft loaded at run time: the shared library and the entry points
// the back end calls, looked up by name. A machine without the library
// gives a failed load, and the saver runs silent instead of not starting.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace audio {
namespace openal {

// Every entry point the back end uses, as X(name).
#define VELTRANO_OPENAL_ENTRY_POINTS(X) \
  X(alcOpenDevice)                      \
  X(alcCloseDevice)                     \
  X(alcCreateContext)                   \
  X(alcDestroyContext)                  \
  X(alcMakeContextCurrent)              \
  X(alcGetProcAddress)                  \
  X(alcIsExtensionPresent)              \
  X(alGetError)                         \
  X(alIsExtensionPresent)               \
  X(alGetProcAddress)                   \
  X(alDopplerFactor)                    \
  X(alListenerf)                        \
  X(alGenBuffers)                       \
  X(alDeleteBuffers)                    \
  X(alBufferData)                       \
  X(alGenSources)                       \
  X(alDeleteSources)                    \
  X(alSourcei)                          \
  X(alSourcef)                          \
  X(alSource3f)                         \
  X(alGetSourcei)                       \
  X(alSourcePlay)                       \
  X(alSourceStop)

class OpenAlLibrary {
 public:
  OpenAlLibrary() = default;
  virtual ~OpenAlLibrary();
  OpenAlLibrary(const OpenAlLibrary&) = delete;
  OpenAlLibrary& operator=(const OpenAlLibrary&) = delete;

  // Loads the shared library `fileName` and looks up every entry point.
  // False, with nothing loaded, when the file or any entry point is missing.
  bool load(const char* fileName);
  void unload();
  bool loaded() const { return handle_ != nullptr; }

#define VELTRANO_DECLARE_ENTRY_POINT(name) decltype(&::name) name = nullptr;
  VELTRANO_OPENAL_ENTRY_POINTS(VELTRANO_DECLARE_ENTRY_POINT)
#undef VELTRANO_DECLARE_ENTRY_POINT

 private:
  void* handle_ = nullptr;
};

}  // namespace openal
}  // namespace audio
