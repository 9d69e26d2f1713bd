// Starting the built programs (veltrano.scr, veltrano-rar.exe) from a Wine test.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace win32test {

inline std::string programFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  return std::filesystem::path(std::string(path, n)).parent_path().string();
}

// Starts `program` with `arguments`, its standard output and error into the
// file `outputPath`; nullptr when it cannot be started.
inline HANDLE startProgram(const std::string& program, const std::string& arguments, const std::string& outputPath) {
  std::string command = "\"" + program + "\" " + arguments;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = output;
  startup.hStdOutput = output;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &process) != 0;
  CloseHandle(output);
  if (!started) return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

// The same for the built veltrano.scr beside the test program.
inline HANDLE startSaver(const std::string& arguments, const std::string& outputPath) {
  return startProgram(programFolder() + "\\veltrano.scr", arguments, outputPath);
}

// Waits up to `milliseconds` for the process to end, handling this thread's
// window messages meanwhile; its exit status, or -1 when it did not end (it
// is then ended) or never started. Closes the handle.
inline int waitForExit(HANDLE process, DWORD milliseconds) {
  if (process == nullptr) return -1;
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  DWORD status = static_cast<DWORD>(-1);
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
      GetExitCodeProcess(process, &status);
      break;
    }
    if (GetTickCount64() >= deadline) {
      TerminateProcess(process, 99);
      break;
    }
    MsgWaitForMultipleObjects(1, &process, FALSE, 50, QS_ALLINPUT);
  }
  CloseHandle(process);
  return static_cast<int>(status);
}

}  // namespace win32test
