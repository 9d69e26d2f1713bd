// The preview's child window of the Windows build is not written yet: the
// picture cannot be shown, and the preview reports that as a failure.
#include <cstdio>

#include "platform/platform.h"

namespace platform {

bool showPictureInForeignWindow(Window, const Picture&, const std::string&) {
  std::fprintf(stderr, "veltrano: the preview is not available in this Windows build yet\n");
  return false;
}

}  // namespace platform
