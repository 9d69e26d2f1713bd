// Extraction on Windows: each folder on a member's way is checked before it
// is entered, and a link or junction (a reparse point) is refused rather
// than followed; names Windows would take for a device, a drive or a data
// stream ("CON", "c:x", "a:b") are refused too. The leaf is made with
// O_EXCL, so an existing file is never written through.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/rar/member_writer.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// A part Windows cannot hold as an ordinary file or folder name.
bool foreignToWindows(const std::string& part) {
  if (part.find_first_of(":*?\"<>|") != std::string::npos) return true;
  if (part.back() == ' ' || part.back() == '.') return true;  // Windows drops them: another name
  std::string stem = part.substr(0, part.find('.'));
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices) {
    if (stem == device) return true;
  }
  return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) && stem[3] >= '0' &&
         stem[3] <= '9';
}

}  // namespace

MemberWriter::~MemberWriter() = default;

bool MemberWriter::open(const std::string& folder, std::string& problem) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) {
    problem = error ? error.message() : "not a folder";
    return false;
  }
  folder_ = folder;
  return true;
}

std::string MemberWriter::write(const std::string& name, const std::uint8_t* bytes, std::uint32_t size,
                                bool overwrite) {
  const std::vector<std::string> parts = memberNameParts(name);
  if (parts.empty()) return "an empty name";
  for (const std::string& part : parts) {
    if (foreignToWindows(part)) return part + ": not a name Windows can hold";
  }
  fs::path folder = folder_;
  std::error_code error;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    folder /= parts[i];
    const fs::file_status status = fs::symlink_status(folder, error);
    if (!fs::exists(status)) {
      if (!fs::create_directory(folder, error) && error) return parts[i] + ": " + error.message();
    } else if (fs::is_symlink(status) || !fs::is_directory(status)) {
      return parts[i] + ": not a folder (links are not followed)";
    }
  }
  const fs::path leaf = folder / parts.back();
  if (fs::exists(fs::symlink_status(leaf, error))) {
    if (!overwrite) return "exists (give -o to overwrite)";
    // Replaces whatever is there (a link itself, never its target).
    if (!fs::remove(leaf, error)) return error.message();
  }
  const int fd = _wopen(leaf.wstring().c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return errno == EEXIST ? "exists (give -o to overwrite)" : std::strerror(errno);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t chunk = std::min<std::size_t>(size - done, 1u << 30);
    const int wrote = _write(fd, bytes + done, static_cast<unsigned>(chunk));
    if (wrote <= 0) {
      const int writeError = errno;
      _close(fd);
      return std::strerror(writeError);
    }
    done += static_cast<std::size_t>(wrote);
  }
  return _close(fd) == 0 ? "" : std::strerror(errno);
}

}  // namespace tools
