// Extraction of named members from a RAR 2.x archive: the member search by
// the archive's name rule, stored and RAR 2.0-compressed members, solid
// archives, and the CRC-32 check. Failures report a reason; the plain
// `extract` reports only success, as DataFile needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "data/rar_decompressor.h"
#include "data/rar_member_index.h"
#include "data/rar_source.h"

namespace data {

enum class RarStatus {
  Ok,
  ArchiveMissing,      // the archive file does not exist
  PermissionDenied,    // the archive file may not be read
  ArchiveIsFolder,     // a folder stands where the archive should be
  NotRegularFile,      // a FIFO, a device or the like: refused unread
  CannotOpen,          // the archive file cannot be opened for another reason
  NotArchive,          // marker or main header missing or broken
  NotFound,            // no member of that name in an archive that is whole
  ArchiveDamaged,      // no member of that name before the archive's damage
  UnsupportedVersion,  // version needed to unpack outside 13–20
  Encrypted,           // encrypted member (decryption is not supported)
  DataEndedEarly,      // the packed data ends before the member is complete
  CrcMismatch,         // the unpacked bytes do not match the stored CRC-32
  Damaged,             // packed data that cannot give the member
  NoMemory,
};

// A short English phrase for messages ("CRC mismatch", "member not found" ...).
const char* rarStatusText(RarStatus status);
// The status for an archive file that could not be opened.
RarStatus rarStatusForOpenError(RarOpenError error);
// True for the statuses that concern the archive file as a whole rather
// than one member.
bool rarStatusIsArchiveWide(RarStatus status);

class RarArchive {
 public:
  RarArchive() = default;
  virtual ~RarArchive();

  // Extracts `memberName` from the archive file `archivePath`. On success
  // *output receives a block from std::malloc (the caller frees it with
  // std::free) and *length its size; on failure they are null and 0. A null
  // password counts as empty.
  static bool extract(std::uint8_t** output, std::uint32_t* length, const char* memberName,
                      const char* archivePath, const char* password);

  // 0 when both names name the same member (backslash, slash and underscore
  // alike, ASCII case ignored), non-zero otherwise.
  static int compareMemberNames(const char* a, const char* b);

  // As extract, from an opened source, with the reason of a failure.
  static RarStatus extractMember(RarSource& source, const std::string& memberName,
                                 const char* password, std::uint8_t** output,
                                 std::uint32_t* length);
  static RarStatus extractMember(const std::string& archivePath, const std::string& memberName,
                                 std::uint8_t** output, std::uint32_t* length);

  // Drops what consecutive extractions from a solid archive keep (the
  // decoder state and the members decoded on the way to others).
  static void releaseSolidCache();
};

// Unpacks members of one archive one after the other. In a solid archive
// every member continues the decoder state of the compressed member before
// it, so members must be unpacked in archive order (keep = false decodes a
// member only for that state and drops its bytes).
class RarMemberDecoder {
 public:
  RarMemberDecoder(RarSource& source, const RarMemberIndex& index);
  // Reads from another opened copy of the same archive from now on.
  void setSource(RarSource& source) { source_ = &source; }
  virtual ~RarMemberDecoder();

  // Encryption counts as on for encrypted members when a password is given
  // (every encrypted member then fails, as there is no decryption).
  void setPasswordGiven(bool given) { passwordGiven_ = given; }

  RarStatus unpack(std::size_t position, bool keep, std::uint8_t** output, std::uint32_t* length);

  // What the compressed members unpacked so far were made of (null before
  // the first compressed member).
  const RarDecodeStats* stats() const;

 private:
  RarStatus unpackStored(const RarMemberEntry& member, std::uint8_t** output);
  RarStatus unpackCompressed(const RarMemberEntry& member, bool keep, std::uint8_t** output,
                             std::uint32_t* produced);

  RarSource* source_;
  const RarMemberIndex& index_;
  std::unique_ptr<RarDecompressor> decompressor_;
  bool passwordGiven_ = false;
};

}  // namespace data
