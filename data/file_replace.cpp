// See file_replace.h.
#include "data/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace data {
namespace {

#ifdef _WIN32
// _O_BINARY stops CR-LF translation, and _O_TRUNC discards any .tmp left by an earlier attempt.
int openForWriting(const std::string& path) {
  return ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long writeSome(int fd, const char* p, std::size_t n) {
  // _write takes an unsigned count, so each call is capped at 1 GiB; writeAll loops for the rest.
  return ::_write(fd, p, static_cast<unsigned>(n > 0x40000000 ? 0x40000000 : n));
}
int syncToDisk(int fd) { return ::_commit(fd); }
int closeFile(int fd) { return ::_close(fd); }
#else
int openForWriting(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); }
long writeSome(int fd, const char* p, std::size_t n) { return static_cast<long>(::write(fd, p, n)); }
int syncToDisk(int fd) { return ::fsync(fd); }
int closeFile(int fd) { return ::close(fd); }
#endif

// A write may accept fewer bytes than asked, so this loops until none are left. EINTR is retried,
// and other errors return false with errno kept for the caller.
bool writeAll(int fd, const char* p, std::size_t left) {
  while (left > 0) {
    const long n = writeSome(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool replaceFileContents(const std::string& path, const void* bytes, std::size_t size,
                         std::string* error) {
  const std::string temporary = path + ".tmp";
  const int fd = openForWriting(temporary);
  // Short-circuiting means the sync runs only after every byte is written. The sync completes
  // before the rename, so path never names a file whose data is not yet on disk.
  bool ok = fd >= 0 && writeAll(fd, static_cast<const char*>(bytes), size) && syncToDisk(fd) == 0;
  if (ok && error != nullptr) error->clear();
  if (!ok && error != nullptr) *error = std::strerror(errno);
  // A close error counts only when earlier steps succeeded, so the first error message is kept.
  if (fd >= 0 && closeFile(fd) != 0 && ok) {
    ok = false;
    if (error != nullptr) *error = std::strerror(errno);
  }
  if (ok) {
    std::error_code code;
    std::filesystem::rename(temporary, path, code);
    if (code) {
      ok = false;
      if (error != nullptr) *error = code.message();
    }
  }
  // The temporary is removed only when it was created, and path itself is never touched on
  // failure.
  if (!ok && fd >= 0) std::remove(temporary.c_str());
  return ok;
}

}  // namespace data
