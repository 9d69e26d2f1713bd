// The list of file blocks of an archive, in archive order, as the member
// search walks them: the first member whose name matches is the one found,
// and the walk ends at the end of the file, at a broken header or at an
// old-style sub-block. Indexes of archive files are kept per file contents,
// so opening many members reads the block headers once instead of once per
// member.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/rar_source.h"

namespace data {

struct RarMemberEntry {
  std::string name;  // as stored, cut at 259 bytes and at the first zero byte
  std::uint64_t blockStart = 0;
  std::uint64_t dataStart = 0;  // block start + header size
  std::uint16_t flags = 0;
  std::uint32_t packedSize = 0;  // 0 unless the block says a data area follows
  std::uint32_t unpackedSize = 0;
  std::uint32_t crc = 0;
  std::uint8_t unpackVersion = 0;
  std::uint8_t method = 0;
  std::uint8_t hostSystem = 0;
  std::uint32_t attributes = 0;
  bool headerCrcOk = true;  // the stored header checksum matches the header
};

// Why the walk over the blocks ended.
enum class RarWalkEnd {
  EndOfFile,      // the last block ended exactly at the end of the file
  EndBlock,       // an end-of-archive block, then the end of the file
  OldSubBlock,    // an old-style sub-block, which the member search stops at
  Damaged,        // a broken block at `damageOffset` (see RarMemberIndex)
};

struct RarMemberIndex {
  bool solid = false;
  RarWalkEnd end = RarWalkEnd::EndOfFile;
  // With end == Damaged: where the broken block starts and what is wrong
  // with it. Members before it are listed; a member whose data runs past the
  // end of the file is listed and is itself the damaged block.
  std::uint64_t damageOffset = 0;
  std::string damage;
  // Offset of the first block whose header checksum does not match, or -1.
  // The walk does not stop there (the member search never checks them), but
  // a careful reader reports it.
  long long firstBadHeaderCrc = -1;
  bool mainHeaderCrcOk = true;
  std::vector<RarMemberEntry> members;
  // Folded name (see foldMemberName) → position of its first member.
  std::unordered_map<std::string, std::size_t> firstByName;

  // Position of the first member named `name` under the name rule, or -1.
  long find(const std::string& name) const;

  // True when the walk ended early, or some header checksum did not match:
  // members may be missing or renamed.
  bool damaged() const { return end == RarWalkEnd::Damaged || firstBadHeaderCrc >= 0; }
  // "damaged at offset N: what", for messages; empty when not damaged.
  std::string damageText() const;
};

enum class RarIndexResult { Ok, NotArchive };

// Walks the archive from its first byte. NotArchive when the marker or the
// main header is missing, short or broken.
RarIndexResult readMemberIndex(RarSource& source, RarMemberIndex& index);

// The index of an opened archive: reused while the file is unchanged, read
// afresh otherwise; null when the source is not an archive.
std::shared_ptr<const RarMemberIndex> memberIndexFor(RarSource& source);

// The name rule: backslash and slash become underscore, ASCII letters upper
// case. Two names are the same member when their folded forms are equal.
std::string foldMemberName(const std::string& name);

}  // namespace data
