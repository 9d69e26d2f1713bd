// The settings file: one "Name=value" line per setting, numbers in decimal,
// Path as text. Loading never leaves garbage in the record: a value that is
// missing, unreadable or out of range takes its default. Saving rewrites the
// known lines in place (the last of each name, the one load reads), keeps
// Path and every line it does not know, and goes through a temporary file
// and a rename so that a crash loses nothing.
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
#include "data/posix_files.h"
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

constexpr off_t kLargestSettingsFile = 1 << 20;  // bytes; ours is under 300

enum class ReadResult { Read, Missing, Refused };

// Reads the file's lines. Only a regular file of sensible size is read: a
// FIFO or a device (a link to /dev/zero, say) is refused at once, without
// waiting on it; `problem` then says why.
ReadResult readLines(const std::string& path, std::vector<std::string>& lines, std::string& problem) {
  lines.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    problem = "cannot read the settings file " + path + ": " + std::strerror(errno);
    return ReadResult::Refused;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    problem = "the settings file " + path + " is not a regular file";
    return ReadResult::Refused;
  }
  if (info.st_size > kLargestSettingsFile) {
    ::close(fd);
    problem = "the settings file " + path + " is too large to be a settings file";
    return ReadResult::Refused;
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > static_cast<std::size_t>(kLargestSettingsFile)) break;
  }
  ::close(fd);
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return ReadResult::Read;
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

bool loadSettings(std::string& problem) {
  Settings s = defaults();
  std::vector<std::string> lines;
  const bool usable = readLines(settingsFilePath(), lines, problem) != ReadResult::Refused;
  for (const std::string& line : lines) {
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
  return usable;
}

void loadSettings() {
  std::string ignored;
  loadSettings(ignored);
}

bool saveSettings(std::string& problem) {
  const Settings& s = settings();
  const std::string path = settingsFilePath();
  const std::string folder = path.substr(0, path.rfind('/'));

  std::vector<std::string> lines;
  std::string unreadable;
  readLines(path, lines, unreadable);  // a file that cannot be read is replaced whole
  // Load takes the last line of a name, so that is the one rewritten; the
  // earlier lines of the same name are dropped.
  constexpr std::size_t kCount = sizeof kFields / sizeof kFields[0];
  std::vector<std::size_t> lastLine(kCount, lines.size());
  std::vector<int> fieldOfLine(lines.size(), -1);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::string name, value;
    if (!splitLine(lines[n], name, value)) continue;
    for (std::size_t i = 0; i < kCount; ++i) {
      if (name == kFields[i].name) {
        lastLine[i] = n;
        fieldOfLine[n] = static_cast<int>(i);
        break;
      }
    }
  }
  std::string text;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const int field = fieldOfLine[n];
    if (field < 0) {
      text += lines[n] + "\n";
    } else if (lastLine[static_cast<std::size_t>(field)] == n) {
      text += std::string(kFields[field].name) + "=" + formatValue(s, kFields[field]) + "\n";
    }
  }
  for (std::size_t i = 0; i < kCount; ++i) {
    if (lastLine[i] == lines.size()) text += std::string(kFields[i].name) + "=" + formatValue(s, kFields[i]) + "\n";
  }

  std::string error;
  bool ok = makeFolders(folder, error);
  ok = ok && data::replaceFileContents(path, text.data(), text.size(), &error);
  if (!ok) problem = "cannot save the settings to " + path + ": " + error;
  return ok;
}

bool saveSettings() {
  std::string problem;
  if (saveSettings(problem)) return true;
  std::fprintf(stderr, "veltrano: %s\n", problem.c_str());
  return false;
}

}  // namespace shell
