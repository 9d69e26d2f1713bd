// Extraction on POSIX systems: every step is taken relative to an open
// folder with O_NOFOLLOW, so a link placed in the tree cannot redirect a
// write outside it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/rar/member_writer.h"

namespace tools {
namespace {

// Opens (making it when absent) the folder `name` inside `parent` without
// following a link; -1 when that fails.
int openFolderAt(int parent, const std::string& name) {
  if (mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
  return openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

MemberWriter::~MemberWriter() {
  if (root_ >= 0) close(root_);
}

bool MemberWriter::open(const std::string& folder, std::string& problem) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  root_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root_ < 0) problem = std::strerror(errno);
  return root_ >= 0;
}

std::string MemberWriter::write(const std::string& name, const std::uint8_t* bytes, std::uint32_t size,
                                bool overwrite) {
  const std::vector<std::string> parts = memberNameParts(name);
  if (parts.empty()) return "an empty name";
  int folder = dup(root_);
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next = openFolderAt(folder, parts[i]);
    const int error = errno;
    close(folder);
    if (next < 0) return parts[i] + ": " + (error == ELOOP || error == ENOTDIR ? "not a folder (links are not followed)" : std::strerror(error));
    folder = next;
  }
  const char* leaf = parts.back().c_str();
  int fd = openat(folder, leaf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST && overwrite) {
    // Replaces whatever is there (a link itself, never its target).
    if (unlinkat(folder, leaf, 0) == 0)
      fd = openat(folder, leaf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  }
  const int error = errno;
  close(folder);
  if (fd < 0) return error == EEXIST ? "exists (give -o to overwrite)" : std::strerror(error);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = ::write(fd, bytes + done, size - done);
    if (wrote <= 0) {
      const int writeError = errno;
      close(fd);
      return std::strerror(writeError);
    }
    done += static_cast<std::size_t>(wrote);
  }
  return close(fd) == 0 ? "" : std::strerror(errno);
}

}  // namespace tools
