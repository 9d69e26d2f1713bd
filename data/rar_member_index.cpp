// Walking the block chain of a RAR 2.x archive into a member index, and the
// cache of indexes per archive file.
#include "data/rar_member_index.h"

#include <cstring>
#include <mutex>
#include <vector>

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

std::string RarMemberIndex::damageText() const {
  if (end == RarWalkEnd::Damaged) return "damaged at offset " + std::to_string(damageOffset) + ": " + damage;
  if (firstBadHeaderCrc >= 0)
    return "damaged at offset " + std::to_string(firstBadHeaderCrc) + ": header checksum mismatch";
  return "";
}

namespace {

constexpr std::uint8_t kEndBlock = 0x7B;

// True when the header checksum of the block at `blockStart`, `headerSize`
// bytes long, matches.
bool headerChecksumMatches(RarSource& source, std::uint64_t blockStart, std::uint16_t headerSize) {
  if (headerSize < 7) return false;
  std::vector<std::uint8_t> header(headerSize);
  source.seek(blockStart);
  if (source.read(header.data(), headerSize) != headerSize) return false;
  return rar::get16(header.data()) == rar::headerCrc(header.data(), headerSize);
}

// Reads the next file block from `position` into `entry`, skipping other
// blocks. Returns false at the end of the walk, with the reason in `index`:
// end of file, a header too short to be one, a block that claims a size
// under 7 bytes, a name longer than its header, or an old-style sub-block.
// A file block whose data runs past the end of the file is returned (as the
// member search finds it) and ends the walk after it as damage.
bool readNextFileBlock(RarSource& source, std::uint64_t& position, RarMemberEntry& entry,
                       RarMemberIndex& index, bool& sawEndBlock) {
  auto damaged = [&](std::uint64_t at, const char* what) {
    index.end = RarWalkEnd::Damaged;
    index.damageOffset = at;
    index.damage = what;
    return false;
  };
  for (;;) {
    const std::uint64_t blockStart = position;
    if (blockStart > source.size()) return damaged(blockStart, "a block runs past the end of the file");
    std::uint8_t header[rar::kFileHeaderSize];
    std::memset(header, 0, sizeof header);
    source.seek(blockStart);
    const std::size_t got = source.read(header, sizeof header);
    if (got == 0) {
      index.end = sawEndBlock ? RarWalkEnd::EndBlock : RarWalkEnd::EndOfFile;
      return false;
    }
    if (got < 7) return damaged(blockStart, "the file ends inside a block header");
    const std::uint8_t type = header[2];
    const std::uint16_t flags = rar::get16(header + 3);
    const std::uint16_t headerSize = rar::get16(header + 5);
    if (headerSize < 7) return damaged(blockStart, "a block header shorter than 7 bytes");
    std::uint64_t next = blockStart + headerSize;
    if (flags & rar::kBlockHasData) {
      if (got < 11) return damaged(blockStart, "the file ends inside a block header");
      next += rar::get32(header + 7);
    }
    position = next;
    if (type == rar::kOldSubBlock) {
      index.end = RarWalkEnd::OldSubBlock;
      return false;
    }
    const bool crcOk = headerChecksumMatches(source, blockStart, headerSize);
    if (!crcOk && index.firstBadHeaderCrc < 0) index.firstBadHeaderCrc = static_cast<long long>(blockStart);
    if (type == kEndBlock) sawEndBlock = true;
    if (type != rar::kFileBlock) {
      if (next > source.size()) return damaged(blockStart, "a block runs past the end of the file");
      continue;
    }

    // A file block must hold its fixed fields and its whole name.
    const std::uint16_t nameSize = rar::get16(header + 26);
    if (got < rar::kFileHeaderSize) return damaged(blockStart, "the file ends inside a block header");
    if (headerSize < rar::kFileHeaderSize + nameSize) return damaged(blockStart, "a member name longer than its header");
    const std::uint32_t keep = nameSize < rar::kMaxMemberName ? nameSize : rar::kMaxMemberName;
    char name[rar::kMaxMemberName + 1];
    source.seek(blockStart + rar::kFileHeaderSize);
    if (source.read(name, keep) != keep) return damaged(blockStart, "the file ends inside a block header");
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
    entry.headerCrcOk = crcOk;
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
  index.mainHeaderCrcOk = headerChecksumMatches(source, rar::kMarkerSize, mainSize);
  if (!index.mainHeaderCrcOk) index.firstBadHeaderCrc = rar::kMarkerSize;

  std::uint64_t position = rar::kMarkerSize + mainSize;
  RarMemberEntry entry;
  bool sawEndBlock = false;
  for (;;) {
    const bool found = readNextFileBlock(source, position, entry, index, sawEndBlock);
    if (!found) break;
    index.firstByName.emplace(foldMemberName(entry.name), index.members.size());
    index.members.push_back(entry);
    // The member is listed, but nothing after its data can be reached.
    if (position > source.size()) {
      index.end = RarWalkEnd::Damaged;
      index.damageOffset = entry.blockStart;
      index.damage = "member data runs past the end of the file";
      break;
    }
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
