// The settings file: one "Name=value" line per setting, numbers in decimal,
// Path as text. Loading never leaves garbage in the record: a value that is
// missing, unreadable or out of range takes its default. Saving rewrites the
// known lines in place, keeps Path and every line it does not know, and goes
// through a temporary file and a rename so that a crash loses nothing.
#include "shell/settings_store.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/file_replace.h"
#include "platform/platform.h"
#include "shell/settings.h"

namespace shell {
namespace {

enum class Kind { Flag, Number };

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
    {"Volume", Kind::Number, nullptr, &Settings::Volume, 0, 100},
    {"Gamma", Kind::Number, nullptr, &Settings::Gamma, 0, 100},
    {"Detail", Kind::Number, nullptr, &Settings::Detail, INT32_MIN, INT32_MAX},
    {"VSync", Kind::Flag, &Settings::VSync, nullptr, 0, 0},
    {"MouseExit", Kind::Flag, &Settings::MouseExit, nullptr, 0, 0},
    {"ShowFPS", Kind::Flag, &Settings::ShowFPS, nullptr, 0, 0},
};

constexpr char kPathName[] = "Path";

// A whole decimal 32-bit number, optional sign and surrounding blanks.
bool parseNumber(const std::string& text, std::int64_t& value) {
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(start, &end, 10);
  if (end == start || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return false;
  if (parsed < INT32_MIN || parsed > INT32_MAX) return false;
  value = parsed;
  return true;
}

std::string trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

// Splits "Name=value"; false for lines that are not of that shape.
bool splitLine(const std::string& line, std::string& name, std::string& value) {
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  name = trim(line.substr(0, eq));
  value = trim(line.substr(eq + 1));
  return !name.empty();
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path, std::ios::binary);
  std::string line;
  while (std::getline(file, line)) lines.push_back(line);
  return lines;
}

std::string installedDataFolder() {
  const std::string exe = platform::executablePath();
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return "";
  return exe.substr(0, slash) + "/../share/veltrano";
}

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
  const std::string folder = installedDataFolder();
  if (folder.size() < sizeof s.Path) std::memcpy(s.Path, folder.c_str(), folder.size() + 1);
  return s;
}

std::string formatValue(const Settings& s, const Field& f) {
  if (f.kind == Kind::Flag) return std::to_string(s.*(f.flag) ? 1 : 0);
  return std::to_string(s.*(f.number));
}

bool makeFolders(const std::string& folder, std::string& error) {
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (code) error = code.message();
  return !code;
}

}  // namespace

std::string settingsFilePath() { return platform::userConfigFolder() + "/Korvessa/Veltrano.conf"; }

void loadSettings() {
  Settings s = defaults();
  for (const std::string& line : readLines(settingsFilePath())) {
    std::string name, value;
    if (!splitLine(line, name, value)) continue;
    if (name == kPathName) {
      // A path that does not fit the record is treated as missing.
      if (!value.empty() && value.size() < 255) std::memcpy(s.Path, value.c_str(), value.size() + 1);
      continue;
    }
    for (const Field& f : kFields) {
      if (name != f.name) continue;
      std::int64_t n = 0;
      if (!parseNumber(value, n)) break;
      if (f.kind == Kind::Flag) {
        s.*(f.flag) = n != 0 ? 1 : 0;
      } else if (n >= f.low && n <= f.high) {
        s.*(f.number) = static_cast<std::int32_t>(n);
      }
      break;
    }
  }
  if (s.DefGamma) s.Gamma = 50;
  settings() = s;
}

bool saveSettings() {
  const Settings& s = settings();
  const std::string path = settingsFilePath();
  const std::string folder = path.substr(0, path.rfind('/'));

  std::vector<std::string> lines = readLines(path);
  std::vector<bool> written(sizeof kFields / sizeof kFields[0], false);
  for (std::string& line : lines) {
    std::string name, value;
    if (!splitLine(line, name, value)) continue;
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (name == kFields[i].name && !written[i]) {
        line = name + "=" + formatValue(s, kFields[i]);
        written[i] = true;
        break;
      }
    }
  }
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (!written[i]) lines.push_back(std::string(kFields[i].name) + "=" + formatValue(s, kFields[i]));
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";

  std::string error;
  bool ok = makeFolders(folder, error);
  ok = ok && data::replaceFileContents(path, text.data(), text.size(), &error);
  if (!ok) std::fprintf(stderr, "veltrano: cannot save the settings to %s: %s\n", path.c_str(), error.c_str());
  return ok;
}

}  // namespace shell
