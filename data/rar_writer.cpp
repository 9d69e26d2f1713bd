// Archive layout on the writing side: marker, main header, one file header
// and data area per member.
#include "data/rar_writer.h"

#include <cstdio>
#include <cstring>

#include "data/file_replace.h"
#include "data/rar_compressor.h"
#include "data/rar_format.h"

namespace data {

namespace {

void appendMainHeader(std::vector<std::uint8_t>& out, bool solid) {
  std::uint8_t header[rar::kMainHeaderSize] = {};
  header[2] = rar::kMainBlock;
  rar::put16(header + 3, solid ? rar::kMainSolid : 0);
  rar::put16(header + 5, rar::kMainHeaderSize);
  rar::put16(header, rar::headerCrc(header, sizeof header));
  out.insert(out.end(), header, header + sizeof header);
}

struct PackedMember {
  std::uint8_t method = rar::kMethodStored;
  bool continuesState = false;
  std::vector<std::uint8_t> packed;  // empty for stored members (the bytes are the data)
};

void appendFileBlock(std::vector<std::uint8_t>& out, const RarMemberInput& member,
                     const PackedMember& packed) {
  // A stored member's data area is its own bytes, so the packed size at offset 7 and the unpacked
  // size at offset 11 come out equal; a compressed member's data area is the compressor's output.
  const bool stored = packed.method == rar::kMethodStored;
  const std::vector<std::uint8_t>& body = stored ? member.bytes : packed.packed;
  // The name follows the fixed fields directly, so the header size written at offset 5 is
  // kFileHeaderSize plus the name length.
  std::vector<std::uint8_t> header(rar::kFileHeaderSize + member.name.size());
  std::uint8_t* h = header.data();
  h[2] = rar::kFileBlock;
  std::uint16_t flags = rar::kBlockHasData | rar::kFileDictionary1M;
  // Marks a member whose decoding goes on from the state the previous compressed member left
  // behind.
  if (packed.continuesState) flags |= rar::kFileContinuesState;
  rar::put16(h + 3, flags);
  rar::put16(h + 5, static_cast<std::uint32_t>(header.size()));
  rar::put32(h + 7, static_cast<std::uint32_t>(body.size()));
  rar::put32(h + 11, static_cast<std::uint32_t>(member.bytes.size()));
  h[15] = rar::kHostWin32;
  rar::put32(h + 16, rar::crc32(member.bytes.data(), member.bytes.size()));
  rar::put32(h + 20, rar::kFixedDosTime);
  h[24] = rar::kMaxUnpackVersion;
  h[25] = packed.method;
  rar::put16(h + 26, static_cast<std::uint32_t>(member.name.size()));
  rar::put32(h + 28, rar::kAttributeArchive);
  std::memcpy(h + rar::kFileHeaderSize, member.name.data(), member.name.size());
  // The checksum covers the finished header, so it is written into bytes 0–1 only after every
  // other field and the name are in place.
  rar::put16(h, rar::headerCrc(h, header.size()));
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), body.begin(), body.end());
}

// Keeps names the reading side gives back unchanged, since it cuts names at kMaxMemberName bytes
// and at the first zero byte; sizes must fit the 32-bit size fields.
bool validMember(const RarMemberInput& member) {
  return !member.name.empty() && member.name.size() <= rar::kMaxMemberName &&
         member.name.find('\0') == std::string::npos && member.bytes.size() < 0xFFFFFFFFull;
}

}  // namespace

bool buildRarArchive(const std::vector<RarMemberInput>& members, const RarWriteOptions& options,
                     std::vector<std::uint8_t>& archive) {
  archive.clear();
  for (const RarMemberInput& member : members)
    if (!validMember(member)) return false;

  // Empty members are always stored; the rest are compressed unless asked
  // otherwise, and in a non-solid archive stored when that is smaller.
  std::vector<PackedMember> packed(members.size());
  // Empty members go to no compressor: `which` maps the k-th output back to its member, so with
  // members of 0, 5 and 9 bytes, outputs 0 and 1 belong to members 1 and 2.
  if (!options.store) {
    std::vector<const std::vector<std::uint8_t>*> inputs;
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i].bytes.empty()) continue;
      inputs.push_back(&members[i].bytes);
      which.push_back(i);
    }
    const RarMultimedia multimedia = options.multimedia == RarWriteOptions::Multimedia::On    ? RarMultimedia::On
                                     : options.multimedia == RarWriteOptions::Multimedia::Off ? RarMultimedia::Off
                                                                                              : RarMultimedia::Auto;
    std::vector<std::vector<std::uint8_t>> outputs;
    RarCompressor(multimedia, options.tablesBehindPreviousMember).compress(inputs, options.solid, outputs);
    bool compressedBefore = false;
    for (std::size_t k = 0; k < which.size(); ++k) {
      PackedMember& member = packed[which[k]];
      // In a non-solid archive a member whose output is not smaller keeps the stored defaults,
      // e.g. 100 bytes packing to 104 are stored; in a solid archive every output is kept.
      if (!options.solid && outputs[k].size() >= members[which[k]].bytes.size()) continue;
      member.method = rar::kMethodNormal;
      // Only the first compressed member of a solid archive starts afresh; empty members never set
      // compressedBefore.
      member.continuesState = options.solid && compressedBefore;
      member.packed.swap(outputs[k]);
      compressedBefore = true;
    }
  }

  archive.insert(archive.end(), rar::kMarker, rar::kMarker + rar::kMarkerSize);
  appendMainHeader(archive, options.solid);
  // In a solid archive the empty (stored) members go first: a reader that
  // decodes the solid stream member by member may stop at a stored member
  // between two compressed ones (unar does).
  for (std::size_t i = 0; i < members.size(); ++i)
    if (options.solid && members[i].bytes.empty()) appendFileBlock(archive, members[i], packed[i]);
  // Second pass: every member of a non-solid archive in input order, or the non-empty members of a
  // solid one.
  for (std::size_t i = 0; i < members.size(); ++i)
    if (!options.solid || !members[i].bytes.empty()) appendFileBlock(archive, members[i], packed[i]);
  return true;
}

bool writeRarArchive(const std::string& path, const std::vector<RarMemberInput>& members,
                     const RarWriteOptions& options) {
  std::vector<std::uint8_t> archive;
  if (!buildRarArchive(members, options, archive)) return false;
  // When building fails, nothing is written to `path`.
  return replaceFileContents(path, archive.data(), archive.size());
}

}  // namespace data
