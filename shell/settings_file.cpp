// The settings file: read line by line, rewritten in place through a
// temporary file and a rename so that a crash loses nothing.
#include "shell/settings_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "data/file_replace.h"
#include "data/posix_files.h"
#include "shell/settings_text.h"

namespace shell {
namespace {

// A whole decimal 32-bit number, optional sign and surrounding blanks.
bool parseNumber(const std::string& text, std::int32_t& value) {
  const char* start = text.c_str();
  char* end = nullptr;
  // strtoll sets errno only when it fails, so clearing it first keeps an earlier ERANGE from
  // rejecting valid text. Leading blanks are skipped by strtoll itself, and trailing ones by the
  // loop below, so " -5 " gives -5 while "12x" is refused.
  errno = 0;
  const long long parsed = std::strtoll(start, &end, 10);
  if (end == start || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return false;
  // Text that fits a long long but not 32 bits, such as "3000000000", is refused here, so the
  // caller keeps it as Text only.
  if (parsed < INT32_MIN || parsed > INT32_MAX) return false;
  value = static_cast<std::int32_t>(parsed);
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
  // Only the first '=' splits, so a value may itself hold '='. "=5" has an empty name and is
  // rejected.
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  name = trim(line.substr(0, eq));
  value = trim(line.substr(eq + 1));
  return !name.empty();
}

constexpr off_t kLargestSettingsFile = 1 << 20;  // bytes; ours is under 300

std::string notRegular(const std::string& path) { return "the settings file " + path + " is not a regular file"; }

SettingsFileRead readText(const std::string& path, SettingsText& text, std::string& problem) {
  text = SettingsText{};
  // O_NONBLOCK keeps opening a FIFO that has no writer from blocking, so fstat below can still
  // refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // A missing file is not a problem, and `problem` stays untouched. Every other open failure is
    // Refused.
    if (error == ENOENT || error == ENOTDIR) return SettingsFileRead::Missing;
    // Windows' C library cannot open a folder at all: say what it is.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      problem = notRegular(path);
    } else {
      problem = "cannot read the settings file " + path + ": " + std::strerror(error);
    }
    return SettingsFileRead::Refused;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    problem = notRegular(path);
    return SettingsFileRead::Refused;
  }
  // The size is checked before reading anything. The read loop also stops once the limit is
  // passed, in case the file grows after fstat.
  if (info.st_size > kLargestSettingsFile) {
    ::close(fd);
    problem = "the settings file " + path + " is too large to be a settings file";
    return SettingsFileRead::Refused;
  }
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const auto n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > static_cast<std::size_t>(kLargestSettingsFile)) break;
  }
  ::close(fd);
  text = decodeSettingsText(bytes);
  return SettingsFileRead::Read;
}

}  // namespace

// Only ASCII letters are folded, so "volume" matches "Volume" while other bytes must be equal.
bool sameSettingName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

SettingsFileRead readSettingsFile(const std::string& path, std::vector<platform::SettingsKeyValue>& values,
                                  std::string& problem) {
  values.clear();
  SettingsText text;
  // On Missing or Refused the text comes back empty, so `values` stays empty and only the result
  // tells the cases apart.
  const SettingsFileRead result = readText(path, text, problem);
  for (const std::string& line : text.lines) {
    platform::SettingsKeyValue value;
    if (!splitLine(line, value.name, value.text)) continue;
    value.type = platform::SettingsKeyValue::Type::Text;
    std::int32_t number = 0;
    if (parseNumber(value.text, number)) {
      value.type = platform::SettingsKeyValue::Type::Number;
      // A negative number is kept as its two's-complement bits: -1 is stored as 0xFFFFFFFF, and
      // readers cast it back to int32.
      value.number = static_cast<std::uint32_t>(number);
    }
    values.push_back(value);
  }
  return result;
}

bool writeSettingsFile(const std::string& path, const std::vector<platform::SettingsKeyValue>& values,
                       std::string& problem) {
  SettingsText file;
  std::string unreadable;
  // When the file cannot be read, `file` is empty, so the result is plain UTF-8 with LF ends and
  // holds only `values`.
  readText(path, file, unreadable);  // a file that cannot be read is replaced whole
  const std::vector<std::string>& lines = file.lines;

  // Load takes the last line of a name, so that is the one rewritten; the
  // earlier lines of the same name are dropped.
  const std::size_t count = values.size();
  // lines.size() stands for "no line names this value". valueOfLine holds -1 for a line that names
  // none of them.
  std::vector<std::size_t> lastLine(count, lines.size());
  std::vector<int> valueOfLine(lines.size(), -1);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::string name, text;
    if (!splitLine(lines[n], name, text)) continue;
    for (std::size_t i = 0; i < count; ++i) {
      if (sameSettingName(name, values[i].name)) {
        lastLine[i] = n;
        valueOfLine[n] = static_cast<int>(i);
        break;
      }
    }
  }
  auto lineOf = [&](std::size_t i) {
    // The name is written in the value's own spelling, not the file's case. The number is printed
    // signed, so -1 is written as "-1".
    return values[i].name + "=" + std::to_string(static_cast<std::int32_t>(values[i].number));
  };
  std::vector<std::string> written;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const int value = valueOfLine[n];
    if (value < 0) {
      written.push_back(lines[n]);
    } else if (lastLine[static_cast<std::size_t>(value)] == n) {
      written.push_back(lineOf(static_cast<std::size_t>(value)));
    }
  }
  // Values no line named are appended after the kept lines, in the order of `values`.
  for (std::size_t i = 0; i < count; ++i) {
    if (lastLine[i] == lines.size()) written.push_back(lineOf(i));
  }
  // Written back in the encoding and line ends the file came in.
  const std::string text = encodeSettingsText(written, file);

  std::error_code code;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), code);
  // `error` starts as the directory error, so `problem` carries it when creation failed. Because
  // of the short-circuit, no write is then tried.
  std::string error = code.message();
  const bool ok = !code && data::replaceFileContents(path, text.data(), text.size(), &error);
  if (!ok) problem = "cannot save the settings to " + path + ": " + error;
  return ok;
}

}  // namespace shell
