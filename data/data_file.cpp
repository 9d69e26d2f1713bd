// DataFile: one archive member held in memory and read as a byte stream.
#include "data/data_file.h"

#include <cstdlib>
#include <cstring>

#include "data/load_problems.h"
#include "data/rar_archive.h"
#include "data/rar_member_index.h"
#include "data/rar_source.h"

namespace data {

namespace {
std::string& archivePathStorage() {
  static std::string path = "data.rar";
  return path;
}
}  // namespace

const std::string& archivePath() { return archivePathStorage(); }
void setArchivePath(const std::string& path) { archivePathStorage() = path; }

std::uint32_t archiveMemberCount() {
  RarSource source;
  if (!source.openFile(archivePath())) return 0;
  const std::shared_ptr<const RarMemberIndex> index = memberIndexFor(source);
  return index ? static_cast<std::uint32_t>(index->members.size()) : 0;
}

DataFile::~DataFile() { release(); }

// Frees any earlier buffer first, so a failed open leaves the file empty rather than still holding
// the previous member; the failure is also reported to loadProblems.
bool DataFile::open(const std::string& name) {
  std::free(buffer_);
  buffer_ = nullptr;
  size_ = 0;
  std::uint8_t* bytes = nullptr;
  std::uint32_t length = 0;
  const RarStatus status = RarArchive::extractMember(archivePath(), name, &bytes, &length);
  if (status != RarStatus::Ok) {
    loadProblems().memberFailed(name, status);
    return false;
  }
  buffer_ = bytes;
  size_ = length;
  return true;
}

void DataFile::openMemory(const std::uint8_t* bytes, std::uint32_t size) {
  std::free(buffer_);
  // At least one byte is allocated, so a zero-length copy still gets a non-null buffer; if
  // allocation fails the earlier buffer is already gone and size stays 0.
  buffer_ = static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1));
  if (buffer_ == nullptr) {
    size_ = 0;
    return;
  }
  if (size > 0) std::memcpy(buffer_, bytes, size);
  size_ = size;
}

void DataFile::read(void* destination, std::uint32_t count) {
  if (count == 0) return;
  // Copies only up to the end of the data. With size 10, position 8 and count 4, two bytes are
  // copied, position becomes 12, and atEnd() turns true.
  if (position_ < size_) {
    const std::uint32_t available = size_ - position_;
    std::memcpy(destination, buffer_ + position_, count < available ? count : available);
  }
  // The position runs past the end, which is how readers see the end; it
  // stops at the largest value instead of wrapping back into the data.
  const std::uint64_t next = static_cast<std::uint64_t>(position_) + count;
  position_ = next > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(next);
}

void DataFile::readItems(void* destination, std::uint32_t itemSize, std::uint32_t itemCount) {
  // The product is computed in 64 bits and clamped. For example, 0x10000 × 0x10000 = 2^32 becomes
  // 0xFFFFFFFF, which runs the position to the end instead of wrapping to a small count.
  const std::uint64_t total = static_cast<std::uint64_t>(itemSize) * itemCount;
  read(destination, total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total));
}

// A read past the end leaves byte unchanged, so a last line without LF keeps its final character
// and stops there. A file ending in LF returns true after its last line; the next call then gives
// an empty line and false.
bool DataFile::readLine(std::string& line) {
  line.clear();
  char byte = 0;
  readElements(&byte, 1);
  while (byte == ' ' && !atEnd()) readElements(&byte, 1);
  while (byte != '\n' && !atEnd()) {
    if (byte != '\r') line.push_back(byte);
    readElements(&byte, 1);
  }
  return !atEnd();
}

// Offsets are cast to unsigned, so a negative offset with origin 1 moves back through wraparound.
// Any other origin leaves the position unchanged.
void DataFile::seek(std::int32_t offset, int origin) {
  switch (origin) {
    case 0: position_ = static_cast<std::uint32_t>(offset); break;
    case 1: position_ += static_cast<std::uint32_t>(offset); break;
    case 2: position_ = size_ - static_cast<std::uint32_t>(offset); break;
    default: break;
  }
}

// Unlike open, this also resets position, so the object can be reused.
void DataFile::release() {
  std::free(buffer_);
  buffer_ = nullptr;
  size_ = 0;
  position_ = 0;
}

}  // namespace data
