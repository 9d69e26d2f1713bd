// Process, time, message-box and web services of the platform layer on
// Windows: the module's path, the current directory, the performance
// counter, the local time, MessageBoxA and the shell's "open".
#include <windows.h>
// GetProcessMemoryInfo from kernel32 (K32GetProcessMemoryInfo), no psapi.dll to link.
#define PSAPI_VERSION 2
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace platform {
namespace {
bool g_unattended = false;
}  // namespace

void setUnattended(bool unattended) { g_unattended = unattended; }

std::string executablePath() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return "";
  return std::string(path, n);
}

bool changeDirectory(const std::string& folder) {
  return !folder.empty() && SetCurrentDirectoryA(folder.c_str()) != 0;
}

// The settings live in the registry on Windows; this folder serves what
// still wants a file (the roaming application data folder).
std::string userConfigFolder() {
  char path[MAX_PATH];
  if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK) return path;
  const char* profile = std::getenv("USERPROFILE");
  return profile ? profile : ".";
}

std::int64_t performanceCounter() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

std::int64_t performanceFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

std::uint64_t peakResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
}

LocalTime localTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalTime{now.wHour, now.wMinute, now.wSecond};
}

void showMessageBox(const std::string& text, const std::string& caption) {
  if (caption == "Veltrano") {
    std::fprintf(stderr, "veltrano: %s\n", text.c_str());
  } else {
    std::fprintf(stderr, "veltrano: %s: %s\n", caption.c_str(), text.c_str());
  }
  std::fflush(stderr);
  // Unattended runs (tests, scripted renders) ask for no box: stderr is enough.
  const char* quiet = std::getenv("VELTRANO_NO_MESSAGE_BOXES");
  if (g_unattended || (quiet && *quiet && *quiet != '0')) return;
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

bool openWebAddress(const std::string& address) {
  // Only web addresses: the shell would run a program for anything else.
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return false;
  const HINSTANCE result = ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace platform

namespace platform {

// Windows always has its desktop.
bool displayReachable(std::string&) { return true; }

// One sound output per session: a named mutex held for the process's life.
bool claimDisplaySound() {
  static const bool claimed = [] {
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, "Local\\VeltranoSound");
    return mutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
  }();
  return claimed;
}

}  // namespace platform
