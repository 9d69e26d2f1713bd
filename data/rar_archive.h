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
  CannotOpen,          // the archive file cannot be opened
  NotArchive,          // marker or main header missing or broken
  NotFound,            // no member of that name before the walk ends
  UnsupportedVersion,  // version needed to unpack outside 13–20
  Encrypted,           // encrypted member (decryption is not supported)
  Damaged,             // CRC mismatch, or packed data that cannot give the member
  NoMemory,
};

// A short English phrase for messages ("CRC mismatch", "member not found" ...).
const char* rarStatusText(RarStatus status);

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
};

// Unpacks members of one archive one after the other. In a solid archive
// every member continues the decoder state of the compressed member before
// it, so members must be unpacked in archive order (keep = false decodes a
// member only for that state and drops its bytes).
class RarMemberDecoder {
 public:
  RarMemberDecoder(RarSource& source, const RarMemberIndex& index);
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

  RarSource& source_;
  const RarMemberIndex& index_;
  std::unique_ptr<RarDecompressor> decompressor_;
  bool passwordGiven_ = false;
};

}  // namespace data
