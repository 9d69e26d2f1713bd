// Opening a web address in the user's browser, through xdg-open, in a
// detached process: outside a full desktop xdg-open runs the browser itself
// until it closes, and the dialog must not wait for that. The address goes
// to the program as one argument, never through a shell.
#include <sys/wait.h>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {
namespace {

// An executable `program` in one of $PATH's folders (an empty entry being
// the current folder), as execvp would find it.
bool onSearchPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool openWebAddress(const std::string& address) {
  if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) return false;
  // Known before the detached start, which cannot report it.
  if (!onSearchPath("xdg-open")) return false;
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
