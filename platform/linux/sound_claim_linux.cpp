// The claim on a display's sound: an flock on a file named for the display,
// in $XDG_RUNTIME_DIR (else /tmp, with the user's id in the name). The lock
// lives as long as the process; the system drops it when the process ends,
// however it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace platform {

bool claimDisplaySound() {
  static int held = -1;
  if (held >= 0) return true;
  const char* display = std::getenv("DISPLAY");
  std::string name = display && *display ? display : "none";
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string path = runtime && *runtime
                               ? std::string(runtime) + "/veltrano-sound-" + name + ".lock"
                               : "/tmp/veltrano-" + std::to_string(getuid()) + "-sound-" + name + ".lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // nowhere to keep a lock: play rather than stay silent
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  held = fd;
  return true;
}

}  // namespace platform
