// Loading and saving the settings record through the system's settings key
// where it has one (the registry on Windows), else through the settings
// file. Either way loading never leaves garbage in the record: a value that
// is missing, of the wrong type or out of range takes its default.
#include "shell/settings_store.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/settings.h"
#include "shell/settings_file.h"

namespace shell {
namespace {

// A number outside its range takes its default, or with Clamp the nearest
// end of the range (the sliders' settings: "Volume=150" means as loud as
// it goes, not the default).
enum class Kind { Flag, Number, Clamp };

struct Field {
  const char* name;
  Kind kind;
  std::uint8_t Settings::*flag;
  std::int32_t Settings::*number;
  std::int32_t low, high;  // accepted range for numbers
};

// In the order values are saved.
const Field kFields[] = {
    {"ShowClock", Kind::Flag, &Settings::ShowClock, nullptr, 0, 0},
    {"TimeFormat", Kind::Flag, &Settings::TimeFormat, nullptr, 0, 0},
    {"English", Kind::Flag, &Settings::English, nullptr, 0, 0},
    {"Random", Kind::Flag, &Settings::Random, nullptr, 0, 0},
    {"EnableMusic", Kind::Flag, &Settings::EnableMusic, nullptr, 0, 0},
    {"EnableSFX", Kind::Flag, &Settings::EnableSFX, nullptr, 0, 0},
    {"UseDesktop", Kind::Flag, &Settings::UseDesktop, nullptr, 0, 0},
    {"ShowFlame", Kind::Flag, &Settings::ShowFlame, nullptr, 0, 0},
    {"DefGamma", Kind::Flag, &Settings::DefGamma, nullptr, 0, 0},
    {"Width", Kind::Number, nullptr, &Settings::Width, 1, 32767},
    {"Height", Kind::Number, nullptr, &Settings::Height, 1, 32767},
    {"Depth", Kind::Number, nullptr, &Settings::Depth, 1, 64},
    {"Volume", Kind::Clamp, nullptr, &Settings::Volume, 0, 100},
    {"Gamma", Kind::Clamp, nullptr, &Settings::Gamma, 0, 100},
    {"Detail", Kind::Number, nullptr, &Settings::Detail, INT32_MIN, INT32_MAX},
    {"VSync", Kind::Flag, &Settings::VSync, nullptr, 0, 0},
    {"MouseExit", Kind::Flag, &Settings::MouseExit, nullptr, 0, 0},
    {"ShowFPS", Kind::Flag, &Settings::ShowFPS, nullptr, 0, 0},
};

constexpr char kPathName[] = "Path";

constexpr char kDataArchive[] = "data.rar";

// Where the data folder is by default: beside the program when data.rar is
// there (Windows' installed layout), else in ../share/veltrano (the installed
// layout on Linux, and both build trees). In the separators of the
// program's own path, so a Windows path reads as one.
std::string defaultDataFolder() {
  const std::string exe = platform::executablePath();
  const std::size_t separator = exe.find_last_of("/\\");
  if (separator == std::string::npos) return "";
  const std::string programFolder = exe.substr(0, separator);
  const std::string slash(1, exe[separator]);
  std::error_code error;
  if (std::filesystem::is_regular_file(programFolder + slash + kDataArchive, error)) return programFolder;
  return programFolder + slash + ".." + slash + "share" + slash + "veltrano";
}

// Whether the last load took Path from the key or the file.
bool g_pathFromSettings = false;

// The Restore Defaults set, with the desktop's mode and the installed data
// folder for the values that set does not name.
Settings defaults() {
  Settings s;  // the record's initial values are the defaults
  platform::DisplayMode desktop;
  if (platform::desktopMode(desktop) && desktop.width > 0 && desktop.height > 0) {
    s.Width = desktop.width;
    s.Height = desktop.height;
    s.Depth = desktop.bitsPerPixel > 0 ? desktop.bitsPerPixel : 32;
  }
  const std::string folder = defaultDataFolder();
  if (folder.size() < sizeof s.Path) std::memcpy(s.Path, folder.c_str(), folder.size() + 1);
  return s;
}

// Takes one stored value into the record when it is of the right type and
// in range; anything else leaves the default. False, with `problem` saying
// why, for a Path too long to name any folder.
bool takeValue(Settings& s, const platform::SettingsKeyValue& value, std::string& problem) {
  using Type = platform::SettingsKeyValue::Type;
  if (sameSettingName(value.name, kPathName)) {
    if (value.type == Type::Other || value.text.empty()) return true;
    if (value.text.size() >= sizeof s.Path) {
      problem = "the Path setting in " + settingsLocation() + " is " + std::to_string(value.text.size()) +
                " characters long, longer than any folder name can be";
      return false;
    }
    std::memcpy(s.Path, value.text.c_str(), value.text.size() + 1);
    g_pathFromSettings = true;
    return true;
  }
  for (const Field& f : kFields) {
    if (!sameSettingName(value.name, f.name)) continue;
    if (value.type != Type::Number) return true;
    const auto n = static_cast<std::int32_t>(value.number);
    if (f.kind == Kind::Flag) {
      s.*(f.flag) = n != 0 ? 1 : 0;
    } else if (f.kind == Kind::Clamp) {
      s.*(f.number) = n < f.low ? f.low : n > f.high ? f.high : n;
    } else if (n >= f.low && n <= f.high) {
      s.*(f.number) = n;
    }
    return true;
  }
  return true;
}

}  // namespace

std::string settingsFilePath() { return platform::userConfigFolder() + "/Korvessa/Veltrano.conf"; }

std::string settingsLocation() {
  return platform::hasSettingsKey() ? "HKEY_CURRENT_USER\\Software\\Korvessa\\Veltrano" : settingsFilePath();
}

bool loadSettings(std::string& problem) {
  Settings s = defaults();
  std::vector<platform::SettingsKeyValue> values;
  bool usable = true;
  if (platform::hasSettingsKey()) {
    usable = platform::readSettingsKey(values, problem);
  } else {
    usable = readSettingsFile(settingsFilePath(), values, problem) != SettingsFileRead::Refused;
  }
  g_pathFromSettings = false;
  // Of repeated names the last counts.
  for (const platform::SettingsKeyValue& value : values) {
    if (!takeValue(s, value, problem)) {
      usable = false;
      s = defaults();
      g_pathFromSettings = false;
      break;
    }
  }
  if (s.DefGamma) s.Gamma = 50;
  settings() = s;
  return usable;
}

bool dataFolderIsFromSettings() { return g_pathFromSettings; }

void loadDefaultSettings() { settings() = defaults(); }

void loadSettings() {
  std::string ignored;
  loadSettings(ignored);
}

bool saveSettings(std::string& problem) {
  const Settings& s = settings();
  std::vector<platform::SettingsKeyValue> values;
  for (const Field& f : kFields) {
    platform::SettingsKeyValue value;
    value.name = f.name;
    value.type = platform::SettingsKeyValue::Type::Number;
    const std::int32_t n = f.kind == Kind::Flag ? (s.*(f.flag) ? 1 : 0) : s.*(f.number);
    value.number = static_cast<std::uint32_t>(n);
    values.push_back(value);
  }
  if (platform::hasSettingsKey()) return platform::writeSettingsKey(values, problem);
  return writeSettingsFile(settingsFilePath(), values, problem);
}

bool saveSettings() {
  std::string problem;
  if (saveSettings(problem)) return true;
  std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
  return false;
}

}  // namespace shell
