// The settings file of a system without a settings key (Linux):
// $XDG_CONFIG_HOME/Korvessa/Veltrano.conf, one "Name=value" line per value,
// numbers in decimal, Path as text. Editors may have saved it as UTF-8 with
// a byte-order mark or as UTF-16, with CR LF line ends: it is read in any of
// those forms and written back in the form it came in (settings_text.h).
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace shell {

// Setting names are compared as the registry compares its value names:
// without regard to the case of ASCII letters.
bool sameSettingName(const std::string& a, const std::string& b);

enum class SettingsFileRead { Read, Missing, Refused };

// Reads the file's "Name=value" lines in order: each value a Text, and a
// Number when the text is a whole decimal 32-bit number. Only a regular file
// of sensible size is read: a FIFO, a device or a folder is refused at once,
// `problem` then saying why.
SettingsFileRead readSettingsFile(const std::string& path, std::vector<platform::SettingsKeyValue>& values,
                                  std::string& problem);

// Writes `values` (Numbers) into the file atomically, keeping every line it
// does not name (Path among them); of repeated lines of one name, the last
// is rewritten and the others are dropped. False, with `problem` saying why,
// when the file cannot be written.
bool writeSettingsFile(const std::string& path, const std::vector<platform::SettingsKeyValue>& values,
                       std::string& problem);

}  // namespace shell
