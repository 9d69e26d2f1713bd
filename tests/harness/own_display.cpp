#include "harness/own_display.h"

#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace testsupport {

#ifdef _WIN32
OwnDisplay::OwnDisplay() {}
OwnDisplay::~OwnDisplay() {}
#else

namespace {

// The screen every GL and window test expects.
constexpr const char* kScreen = "1280x1024x24";

}  // namespace

OwnDisplay::OwnDisplay() {
  const char* asked = std::getenv("VELTRANO_TEST_DISPLAY");
  const std::string mode = asked ? asked : "";
  // Taken by this program alone: programs its tests start use the display
  // it leaves them.
  unsetenv("VELTRANO_TEST_DISPLAY");
  if (mode == "none") {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return;
  }
  if (mode != "own") return;

  // Xvfb picks a free display number itself and writes it to this pipe
  // once it accepts clients.
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    problem_ = std::string("cannot make a pipe: ") + std::strerror(errno);
    return;
  }
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    problem_ = std::string("cannot start Xvfb: ") + std::strerror(errno);
    close(ready[0]);
    close(ready[1]);
    return;
  }
  if (child == 0) {
    // The server ends with this program, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    const int writeEnd = dup(ready[1]);  // without close-on-exec
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    const std::string fd = std::to_string(writeEnd);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", kScreen, "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  std::string number;
  char c = 0;
  for (;;) {
    const ssize_t n = read(ready[0], &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    int status = 0;
    waitpid(child, &status, 0);
    problem_ = "Xvfb did not start (is it installed?)";
    return;
  }
  server_ = child;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
}

OwnDisplay::~OwnDisplay() {
  if (server_ == 0) return;
  kill(static_cast<pid_t>(server_), SIGTERM);
  int status = 0;
  while (waitpid(static_cast<pid_t>(server_), &status, 0) < 0 && errno == EINTR) {
  }
}
#endif

}  // namespace testsupport
