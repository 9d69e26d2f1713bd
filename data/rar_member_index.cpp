// Walking the block chain of a RAR 2.x archive into a member index, and the
// cache of indexes per archive file.
#include "data/rar_member_index.h"

#include <cstring>
#include <mutex>

#include "data/rar_format.h"

namespace data {

std::string foldMemberName(const std::string& name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c == '\\' || c == '/') c = '_';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

long RarMemberIndex::find(const std::string& name) const {
  const auto it = firstByName.find(foldMemberName(name));
  return it == firstByName.end() ? -1 : static_cast<long>(it->second);
}

namespace {

// Reads the file block at `start` into `entry`. Returns false at the end of
// the walk: end of file, a header too short to be one, a block that claims a
// size under 7 bytes, or an old-style sub-block. Other blocks are skipped.
bool readNextFileBlock(RarSource& source, std::uint64_t& position, RarMemberEntry& entry) {
  for (;;) {
    const std::uint64_t blockStart = position;
    std::uint8_t header[rar::kFileHeaderSize];
    std::memset(header, 0, sizeof header);
    source.seek(blockStart);
    const std::size_t got = source.read(header, sizeof header);
    if (got < 7) return false;
    const std::uint8_t type = header[2];
    const std::uint16_t flags = rar::get16(header + 3);
    const std::uint16_t headerSize = rar::get16(header + 5);
    if (headerSize < 7) return false;
    std::uint64_t next = blockStart + headerSize;
    if (flags & rar::kBlockHasData) {
      if (got < 11) return false;
      next += rar::get32(header + 7);
    }
    position = next;
    if (type == rar::kOldSubBlock) return false;
    if (type != rar::kFileBlock) continue;

    // A file block must hold its fixed fields and its whole name.
    const std::uint16_t nameSize = rar::get16(header + 26);
    if (got < rar::kFileHeaderSize || headerSize < rar::kFileHeaderSize + nameSize) return false;
    const std::uint32_t keep = nameSize < rar::kMaxMemberName ? nameSize : rar::kMaxMemberName;
    char name[rar::kMaxMemberName + 1];
    if (source.read(name, keep) != keep) return false;
    name[keep] = '\0';

    entry.name = name;  // stops at the first zero byte
    entry.blockStart = blockStart;
    entry.dataStart = blockStart + headerSize;
    entry.flags = flags;
    entry.packedSize = (flags & rar::kBlockHasData) ? rar::get32(header + 7) : 0;
    entry.unpackedSize = rar::get32(header + 11);
    entry.hostSystem = header[15];
    entry.crc = rar::get32(header + 16);
    entry.unpackVersion = header[24];
    entry.method = header[25];
    entry.attributes = rar::get32(header + 28);
    return true;
  }
}

}  // namespace

RarIndexResult readMemberIndex(RarSource& source, RarMemberIndex& index) {
  index = RarMemberIndex();
  std::uint8_t marker[rar::kMarkerSize];
  source.seek(0);
  if (source.read(marker, sizeof marker) != sizeof marker ||
      std::memcmp(marker, rar::kMarker, sizeof marker) != 0) {
    return RarIndexResult::NotArchive;
  }
  std::uint8_t main[rar::kMainHeaderSize];
  if (source.read(main, sizeof main) != sizeof main) return RarIndexResult::NotArchive;
  const std::uint16_t mainSize = rar::get16(main + 5);
  if (mainSize < rar::kMainHeaderSize) return RarIndexResult::NotArchive;
  index.solid = (rar::get16(main + 3) & rar::kMainSolid) != 0;

  std::uint64_t position = rar::kMarkerSize + mainSize;
  RarMemberEntry entry;
  while (readNextFileBlock(source, position, entry)) {
    index.firstByName.emplace(foldMemberName(entry.name), index.members.size());
    index.members.push_back(entry);
  }
  return RarIndexResult::Ok;
}

std::shared_ptr<const RarMemberIndex> memberIndexFor(RarSource& source) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<const RarMemberIndex>> cache;
  constexpr std::size_t kMaxCachedArchives = 16;

  const std::string& identity = source.identity();
  if (!identity.empty()) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = cache.find(identity);
    if (it != cache.end()) return it->second;
  }
  auto index = std::make_shared<RarMemberIndex>();
  if (readMemberIndex(source, *index) != RarIndexResult::Ok) return nullptr;
  if (!identity.empty()) {
    std::lock_guard<std::mutex> lock(mutex);
    if (cache.size() >= kMaxCachedArchives) cache.clear();
    cache[identity] = index;
  }
  return index;
}

}  // namespace data
