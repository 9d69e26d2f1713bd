// Process, time and message-box services of the platform layer on Linux.
#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/platform.h"

namespace platform {

std::string executablePath() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = '\0';
  return path;
}

bool changeDirectory(const std::string& folder) { return !folder.empty() && chdir(folder.c_str()) == 0; }

std::string currentDirectory() {
  char folder[4096] = "";
  return getcwd(folder, sizeof folder) ? folder : "";
}

std::string userConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.config";
}

std::int64_t performanceCounter() { return static_cast<std::int64_t>(SDL_GetPerformanceCounter()); }

std::int64_t performanceFrequency() { return static_cast<std::int64_t>(SDL_GetPerformanceFrequency()); }

LocalTime localTime() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return LocalTime{parts.tm_hour, parts.tm_min, parts.tm_sec};
}

void showMessageBox(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  // Without a display there is nobody to dismiss the box, and unattended runs
  // (tests, headless renders) ask for none: stderr is enough.
  const char* display = std::getenv("DISPLAY");
  const char* quiet = std::getenv("VELTRANO_NO_MESSAGE_BOXES");
  if (!display || !*display || (quiet && *quiet && *quiet != '0')) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace platform
