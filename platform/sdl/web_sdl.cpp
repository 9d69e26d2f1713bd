// Opening a web address in the user's browser, through xdg-open. The address
// goes to the program as one argument, never through a shell.
#include <spawn.h>
#include <sys/wait.h>

#include "platform/platform.h"

extern char** environ;

namespace platform {

bool openWebAddress(const std::string& address) {
  if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) return false;
  char program[] = "xdg-open";
  std::string argument = address;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
