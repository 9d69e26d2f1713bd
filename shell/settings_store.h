// Loading and saving the settings record (shell::settings()): from and to
// the system's settings key where it has one (the registry key
// HKCU\Software\Korvessa\Veltrano on Windows, REG_DWORD values and Path as
// REG_SZ), else the settings file $XDG_CONFIG_HOME/Korvessa/Veltrano.conf.
#pragma once

#include <string>

namespace shell {

// Path of the settings file.
std::string settingsFilePath();

// Where the settings are kept, for messages: the key's name or the file's path.
std::string settingsLocation();

// Fills settings() from the key or the file. Names are matched without
// regard to case. A value that is missing, of the wrong type (not a number;
// Path not a text) or out of range takes its Restore Defaults value, except
// Volume and Gamma, which are brought to the nearest end of their range
// (0..100); a non-zero flag loads as 1; DefGamma on sets Gamma to 50; of
// repeated lines of one name the last counts. Path by default: the data
// folder beside the program. False, with every value at its default and
// `problem` saying why, when the file exists but cannot be used (not a
// regular file such as a FIFO or a device, unreadable, or far too large) or
// holds a Path too long to name any folder.
bool loadSettings(std::string& problem);
void loadSettings();  // the same, a refused file silently taken as missing

// True when the last load took Path from the key or the file, false when
// Path is the default.
bool dataFolderIsFromSettings();

// Fills settings() with the Restore Defaults values (the desktop's mode, the
// installed data folder) without reading the key or the file.
void loadDefaultSettings();

// Writes every field but Path, keeping Path and every other value. Into the
// file atomically; of repeated lines of one name, the last is rewritten and
// the others are dropped. False, with `problem` saying why, when the key or
// the file cannot be written.
bool saveSettings(std::string& problem);
bool saveSettings();  // the same, the problem written to stderr

}  // namespace shell
