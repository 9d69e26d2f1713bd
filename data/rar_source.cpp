// Positioned reads over an archive file or an archive in memory.
#include "data/rar_source.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "data/posix_files.h"

namespace data {
namespace {

// When the file's contents or status last changed, as text with the finest
// resolution the system keeps. Windows' C library keeps whole seconds, and
// there st_ctime is the creation time, so a change shows in st_mtime only.
#ifdef _WIN32
std::time_t changedAt(const struct stat& info) { return info.st_mtime; }
std::string timesText(const struct stat& info) {
  return std::to_string(info.st_mtime) + ":" + std::to_string(info.st_ctime);
}
#else
std::time_t changedAt(const struct stat& info) { return info.st_ctim.tv_sec; }
std::string timesText(const struct stat& info) {
  return std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + ":" +
         std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
}
#endif

}  // namespace

RarSource::~RarSource() {
  if (file_ != nullptr) std::fclose(file_);
}

const char* rarOpenErrorText(RarOpenError error) {
  switch (error) {
    case RarOpenError::None: return "ok";
    case RarOpenError::Missing: return "no such file";
    case RarOpenError::PermissionDenied: return "permission denied";
    case RarOpenError::Folder: return "a folder, not an archive";
    case RarOpenError::NotRegularFile: return "not a regular file";
    case RarOpenError::Unreadable: return "cannot be read";
  }
  return "cannot be read";
}

bool RarSource::openFile(const std::string& path) {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  memory_ = nullptr;
  size_ = position_ = filePosition_ = 0;
  // Non-blocking, so that opening a FIFO does not wait for a writer; the
  // flag is dropped again once the file is known to be a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    openError_ = errno == ENOENT || errno == ENOTDIR ? RarOpenError::Missing
                 : errno == EACCES || errno == EPERM ? RarOpenError::PermissionDenied
                 : errno == EISDIR                   ? RarOpenError::Folder
                                                     : RarOpenError::Unreadable;
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    openError_ = S_ISDIR(info.st_mode) ? RarOpenError::Folder : RarOpenError::NotRegularFile;
    ::close(fd);
    return false;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    openError_ = RarOpenError::Unreadable;
    ::close(fd);
    return false;
  }
  openError_ = RarOpenError::None;
  file_ = file;
  size_ = static_cast<std::uint64_t>(info.st_size);
  position_ = 0;
  filePosition_ = 0;
  identity_.clear();
  if (changedAt(info) + 2 >= std::time(nullptr)) return true;
  identity_ = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
              std::to_string(info.st_size) + ":" + timesText(info);
  return true;
}

void RarSource::openMemory(const std::uint8_t* bytes, std::size_t size) {
  memory_ = bytes;
  size_ = size;
  position_ = 0;
}

std::size_t RarSource::read(void* destination, std::size_t count) {
  if (count == 0 || position_ >= size_) return 0;
  if (count > size_ - position_) count = static_cast<std::size_t>(size_ - position_);
  std::size_t got = 0;
  if (memory_ != nullptr) {
    std::memcpy(destination, memory_ + position_, count);
    got = count;
  } else if (file_ != nullptr) {
    if (filePosition_ != position_) {
      if (fseeko(file_, static_cast<off_t>(position_), SEEK_SET) != 0) return 0;
      filePosition_ = position_;
    }
    got = std::fread(destination, 1, count, file_);
    filePosition_ += got;
  }
  position_ += got;
  return got;
}

void RarSource::seek(std::uint64_t position) { position_ = position; }

}  // namespace data
