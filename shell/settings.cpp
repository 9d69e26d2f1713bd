// The process-wide settings record; loading and saving are in settings_store.
#include "shell/settings.h"

namespace shell {

Settings& settings() {
  static Settings record;
  return record;
}

}  // namespace shell
