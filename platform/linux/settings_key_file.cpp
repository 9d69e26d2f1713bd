// The settings key of a system that has no store of its own for them: Linux
// keeps its settings in a file, and the fake and fuzz platforms follow it.
#include "platform/platform.h"

namespace platform {

bool hasSettingsKey() { return false; }

bool readSettingsKey(std::vector<SettingsKeyValue>& values, std::string&) {
  values.clear();
  return true;
}

bool writeSettingsKey(const std::vector<SettingsKeyValue>&, std::string& problem) {
  problem = "this system keeps no settings key";
  return false;
}

}  // namespace platform
