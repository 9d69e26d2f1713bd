// The bytes of an archive, read from a file or from memory through one small
// positioned reader, so that the archive code, the tool and the fuzz target
// share every line of parsing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace data {

// Why an archive file could not be opened.
enum class RarOpenError { None, Missing, PermissionDenied, Folder, NotRegularFile, Unreadable };

class RarSource {
 public:
  RarSource() = default;
  virtual ~RarSource();
  RarSource(const RarSource&) = delete;
  RarSource& operator=(const RarSource&) = delete;

  // Opens a regular file for reading as raw bytes; false when it cannot be
  // opened (openError() says why). A FIFO, a device or a folder is refused
  // without blocking and without reading from it.
  bool openFile(const std::string& path);
  RarOpenError openError() const { return openError_; }
  // Reads from caller-owned memory that outlives this object.
  void openMemory(const std::uint8_t* bytes, std::size_t size);

  // Reads up to count bytes at the position and advances it; returns the
  // number of bytes delivered (fewer at the end of the source).
  std::size_t read(void* destination, std::size_t count);
  // Moves the position; positions beyond the end are allowed and read nothing.
  void seek(std::uint64_t position);
  std::uint64_t position() const { return position_; }
  std::uint64_t size() const { return size_; }

  // Identifies the file's current contents (device, inode, size, change
  // times) so that an index built from it can be reused; empty for memory and
  // for files changed in the last two seconds, whose times could still repeat
  // after a further change within the file system's timestamp granularity.
  const std::string& identity() const { return identity_; }

 private:
  std::FILE* file_ = nullptr;
  const std::uint8_t* memory_ = nullptr;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t filePosition_ = 0;  // where the stdio stream stands
  std::string identity_;
  RarOpenError openError_ = RarOpenError::None;
};

// A short English phrase for an open error ("no such file" ...).
const char* rarOpenErrorText(RarOpenError error);

}  // namespace data
