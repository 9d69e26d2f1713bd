// Process, time, message-box and web services of the platform layer on
// Windows: the module's path, the current directory, the performance
// counter, the local time, MessageBoxA and the shell's "open".
#include <windows.h>
// GetProcessMemoryInfo from kernel32 (K32GetProcessMemoryInfo), no psapi.dll to link.
#define PSAPI_VERSION 2
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>

#include "platform/message_box_rules.h"
#include "platform/platform.h"

namespace platform {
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

// A console's Ctrl+C or Ctrl+Break, or its closing, asks the program to end.
namespace {
volatile LONG g_terminationRequested = 0;

BOOL WINAPI onConsoleControl(DWORD) {
  InterlockedExchange(&g_terminationRequested, 1);
  return TRUE;
}
}  // namespace

void catchTerminationRequests() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

bool terminationRequested() { return g_terminationRequested != 0; }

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
  writeMessageToStderr(text, caption);
  // Unattended runs (tests, scripted renders) ask for no box: stderr is enough.
  if (!messageBoxesAllowed()) return;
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

namespace {
bool g_desktopLayers = false;  // useDesktopLayers was called
}  // namespace

// Windows has no desktop layers: a run that asks for them cannot start.
void useDesktopLayers() { g_desktopLayers = true; }

// Windows always has its desktop, host windows live on it, and a program may
// switch its video mode and set its gamma ramp.
bool displayReachable(std::string& problem) {
  if (!g_desktopLayers) return true;
  problem = "desktop layers need a Wayland compositor with a layer shell";
  return false;
}
void useHostWindowSystem() {}
DisplayControl displayControl() { return {true, true, true}; }

// One sound output per session: a named mutex held for the process's life.
bool claimDisplaySound() {
  static const bool claimed = [] {
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, "Local\\VeltranoSound");
    return mutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
  }();
  return claimed;
}

}  // namespace platform
