// Loading and saving the settings record (shell::settings()) from and to the
// settings file, $XDG_CONFIG_HOME/Korvessa/Veltrano.conf.
#pragma once

#include <string>

namespace shell {

// Path of the settings file.
std::string settingsFilePath();

// Fills settings() from the file. A value that is missing or unreadable takes
// its Restore Defaults value; a non-zero flag loads as 1; DefGamma on sets
// Gamma to 50.
void loadSettings();

// Writes every field but Path, keeping Path and unknown lines, atomically.
// False (with a message on stderr) when the file cannot be written.
bool saveSettings();

}  // namespace shell
