// One member of the content archive data.rar, read whole into memory and
// served as a byte stream with a read position, raw reads and a line reader.
// Every content reader goes through this class; nothing is read from loose
// files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace data {

class DataFile {
 public:
  DataFile() = default;
  virtual ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Extracts `name` from the archive (see archivePath()). On failure the
  // buffer stays empty and the result is false. Does not reset position.
  bool open(const std::string& name);

  // Takes a copy of bytes already in memory, as if a member held them (for
  // tools and tests that have no archive at hand).
  void openMemory(const std::uint8_t* bytes, std::uint32_t size);

  // Copies count bytes at position into destination and advances position by
  // count; bytes at or beyond size() are not copied (destination keeps them).
  void read(void* destination, std::uint32_t count);
  void readElements(void* destination, std::uint32_t count) { read(destination, count); }
  void readItems(void* destination, std::uint32_t itemSize, std::uint32_t itemCount);

  // True once a read has gone past the last byte (position > size).
  bool atEnd() const { return position_ > size_; }

  // Reads one text line into `line`: leading spaces skipped, CR dropped, the
  // LF consumed and not stored. True while more data follows.
  bool readLine(std::string& line);

  // origin 0: from the start; 1: from position; 2: size − offset.
  void seek(std::int32_t offset, int origin);

  void release();

  const std::uint8_t* data() const { return buffer_; }
  std::uint32_t size() const { return size_; }
  std::uint32_t position() const { return position_; }

 private:
  std::uint8_t* buffer_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t position_ = 0;
};

// The archive every DataFile reads from: "data.rar" in the current directory
// unless changed (tests and the --data option point it elsewhere).
const std::string& archivePath();
void setArchivePath(const std::string& path);

// How many members the archive lists (0 when it cannot be read): a bound for
// counts that content files give.
std::uint32_t archiveMemberCount();

}  // namespace data
