// Process, time and message-box services of the platform layer on Linux.
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/message_box_rules.h"
#include "platform/platform.h"
#include "platform/linux/helper_process.h"

namespace platform {
namespace {

volatile sig_atomic_t g_terminationRequested = 0;

void onTerminationSignal(int) { g_terminationRequested = 1; }

bool messageBoxesWanted() {
  const char* display = std::getenv("DISPLAY");
  return display && *display && messageBoxesAllowed();
}

// A helper process started by showMessageBox does its job and ends here,
// before main: its arguments are read from /proc, as no argv reaches a
// static initialiser.
struct HelperProcessStart {
  HelperProcessStart() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> argv;
    for (std::size_t start = 0; start < all.size();) {
      const std::size_t end = all.find('\0', start);
      argv.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (argv.size() == 4 && argv[1] == kMessageBoxSwitch) std::_Exit(runMessageBoxProcess(argv[2], argv[3]));
  }
};
const HelperProcessStart g_helperProcessStart;

}  // namespace

std::string executablePath() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = '\0';
  return path;
}

bool changeDirectory(const std::string& folder) { return !folder.empty() && chdir(folder.c_str()) == 0; }

std::string userConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.config";
}

void catchTerminationRequests() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  // No SA_RESTART: a wait for a message box's process is interrupted, so the
  // box can be taken down at once.
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool terminationRequested() { return g_terminationRequested != 0; }

std::int64_t performanceCounter() { return static_cast<std::int64_t>(SDL_GetPerformanceCounter()); }

std::int64_t performanceFrequency() { return static_cast<std::int64_t>(SDL_GetPerformanceFrequency()); }

std::uint64_t peakResidentBytes() {
  struct rusage usage {};
  if (getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss < 0) return 0;
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // Linux counts kilobytes
}

LocalTime localTime() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return LocalTime{parts.tm_hour, parts.tm_min, parts.tm_sec};
}

// The box is shown by the program itself started again as a helper process
// (see helper_process.h): it dies with this process, whatever kills it, and
// a termination request here takes it down.
void showMessageBox(const std::string& text, const std::string& caption) {
  writeMessageToStderr(text, caption);
  if (!messageBoxesWanted() || g_terminationRequested) return;

  const std::string program = executablePath();
  if (program.empty()) return;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    // Only async-signal-safe calls until exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    // The text is on stderr already; the toolkit's own complaints (no
    // accessibility bus, say) are not for the user.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    const char* argv[] = {program.c_str(), kMessageBoxSwitch, caption.c_str(), text.c_str(), nullptr};
    execv(program.c_str(), const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  bool takenDown = false;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) break;
    if (g_terminationRequested && !takenDown) {
      kill(child, SIGTERM);
      takenDown = true;
    }
  }
}

}  // namespace platform
