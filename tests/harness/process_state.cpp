#include "harness/process_state.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

#ifdef _WIN32
#include <windows.h>
#else
extern char** environ;
#endif

namespace testsupport {
namespace {

void addEntry(std::map<std::string, std::string>& variables, const std::string& entry) {
  // Windows keeps per-drive folders as "=C:=C:\..."; the name is what comes
  // before the first '=' after its first character.
  const std::size_t equals = entry.find('=', 1);
  if (equals != std::string::npos) variables[entry.substr(0, equals)] = entry.substr(equals + 1);
}

std::map<std::string, std::string> environmentNow() {
  std::map<std::string, std::string> variables;
#ifdef _WIN32
  // The system's block, which SetEnvironmentVariable changes and new
  // processes inherit, rather than the C library's copy.
  char* block = GetEnvironmentStringsA();
  for (const char* entry = block; entry && *entry; entry += std::strlen(entry) + 1) addEntry(variables, entry);
  if (block) FreeEnvironmentStringsA(block);
#else
  for (char** entry = environ; entry && *entry; ++entry) addEntry(variables, *entry);
#endif
  return variables;
}

// On Windows through the C library, which keeps its copy and the system's
// block in step.
void setVariable(const std::string& name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value.c_str());
#else
  setenv(name.c_str(), value.c_str(), 1);
#endif
}

void removeVariable(const std::string& name) {
#ifdef _WIN32
  _putenv_s(name.c_str(), "");
#else
  unsetenv(name.c_str());
#endif
}

}  // namespace

ProcessState captureProcessState() {
  ProcessState state;
  state.environment = environmentNow();
  std::error_code error;
  state.workingFolder = std::filesystem::current_path(error).string();
  state.settings = shell::settings();
  state.unattended = platform::unattended();
  return state;
}

void restoreProcessState(const ProcessState& state) {
  const std::map<std::string, std::string> now = environmentNow();
  for (const auto& [name, value] : now) {
    if (name.empty() || name[0] == '=') continue;
    if (state.environment.find(name) == state.environment.end()) removeVariable(name);
  }
  for (const auto& [name, value] : state.environment) {
    if (name.empty() || name[0] == '=') continue;
    const auto found = now.find(name);
    if (found == now.end() || found->second != value) setVariable(name, value);
  }
  std::error_code error;
  if (!state.workingFolder.empty()) std::filesystem::current_path(state.workingFolder, error);
  shell::settings() = state.settings;
  platform::setUnattended(state.unattended);
}

}  // namespace testsupport
