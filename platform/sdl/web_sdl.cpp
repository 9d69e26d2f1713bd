// Opening a web address in the user's browser, through xdg-open, in a
// detached process: outside a full desktop xdg-open runs the browser itself
// until it closes, and the dialog must not wait for that. The address goes
// to the program as one argument, never through a shell.
#include <sys/wait.h>
#include <cerrno>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

bool openWebAddress(const std::string& address) {
  if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) return false;
  std::string argument = address;
  char program[] = "xdg-open";
  char* argv[] = {program, argument.data(), nullptr};
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // The grandchild runs xdg-open, owned by init; this child ends at once.
    // Only async-signal-safe calls here.
    if (fork() == 0) {
      setsid();
      execvp(program, argv);
      _exit(127);
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
