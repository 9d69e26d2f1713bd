// Loading OpenAL Soft at run time and looking up its entry points.
#include "audio/openal/openal_library.h"

#include <dlfcn.h>

namespace audio {
namespace openal {

OpenAlLibrary::~OpenAlLibrary() { unload(); }

bool OpenAlLibrary::load(const char* fileName) {
  // Any library loaded earlier is dropped first, so calling load twice never leaks a handle.
  unload();
  // RTLD_LOCAL keeps OpenAL's symbols out of the global namespace, so they are reached only
  // through the pointers looked up below.
  handle_ = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) return false;
  bool complete = true;
#define VELTRANO_LOOK_UP_ENTRY_POINT(name)                              \
  name = reinterpret_cast<decltype(&::name)>(dlsym(handle_, #name));    \
  complete = complete && name != nullptr;
  // One missing name makes complete false, but the remaining names are still looked up.
  VELTRANO_OPENAL_ENTRY_POINTS(VELTRANO_LOOK_UP_ENTRY_POINT)
#undef VELTRANO_LOOK_UP_ENTRY_POINT
  if (!complete) unload();
  return complete;
}

void OpenAlLibrary::unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
#define VELTRANO_CLEAR_ENTRY_POINT(name) name = nullptr;
  VELTRANO_OPENAL_ENTRY_POINTS(VELTRANO_CLEAR_ENTRY_POINT)
#undef VELTRANO_CLEAR_ENTRY_POINT
}

}  // namespace openal
}  // namespace audio
