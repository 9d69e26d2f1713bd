// Member extraction: finds the member through the archive's index, unpacks
// stored or compressed data (decoding the members before it in a solid
// archive) and checks the CRC-32 of the result.
#include "data/rar_archive.h"

#include <cstdlib>
#include <cstring>

#include "data/rar_format.h"

namespace data {

const char* rarStatusText(RarStatus status) {
  switch (status) {
    case RarStatus::Ok: return "ok";
    case RarStatus::CannotOpen: return "cannot open the archive";
    case RarStatus::NotArchive: return "not a RAR archive";
    case RarStatus::NotFound: return "member not found";
    case RarStatus::UnsupportedVersion: return "needs another unpack version";
    case RarStatus::Encrypted: return "member is encrypted";
    case RarStatus::Damaged: return "member is damaged (CRC mismatch)";
    case RarStatus::NoMemory: return "out of memory";
  }
  return "unknown error";
}

RarArchive::~RarArchive() = default;

int RarArchive::compareMemberNames(const char* a, const char* b) {
  return foldMemberName(a != nullptr ? a : "") == foldMemberName(b != nullptr ? b : "") ? 0 : 1;
}

bool RarArchive::extract(std::uint8_t** output, std::uint32_t* length, const char* memberName,
                         const char* archivePath, const char* password) {
  *output = nullptr;
  *length = 0;
  if (memberName == nullptr || archivePath == nullptr) return false;
  RarSource source;
  if (!source.openFile(archivePath)) return false;
  return extractMember(source, memberName, password, output, length) == RarStatus::Ok;
}

RarStatus RarArchive::extractMember(const std::string& archivePath, const std::string& memberName,
                                    std::uint8_t** output, std::uint32_t* length) {
  *output = nullptr;
  *length = 0;
  RarSource source;
  if (!source.openFile(archivePath)) return RarStatus::CannotOpen;
  return extractMember(source, memberName, nullptr, output, length);
}

RarStatus RarArchive::extractMember(RarSource& source, const std::string& memberName,
                                    const char* password, std::uint8_t** output,
                                    std::uint32_t* length) {
  *output = nullptr;
  *length = 0;
  const std::shared_ptr<const RarMemberIndex> index = memberIndexFor(source);
  if (!index) return RarStatus::NotArchive;
  const long found = index->find(memberName);
  if (found < 0) return RarStatus::NotFound;

  RarMemberDecoder decoder(source, *index);
  decoder.setPasswordGiven(password != nullptr && password[0] != '\0');
  if (index->solid) {
    // Every member before the wanted one feeds the shared decoder state.
    for (long i = 0; i < found; ++i) {
      const RarStatus status = decoder.unpack(static_cast<std::size_t>(i), false, nullptr, nullptr);
      if (status == RarStatus::UnsupportedVersion || status == RarStatus::NoMemory) return status;
    }
  }
  return decoder.unpack(static_cast<std::size_t>(found), true, output, length);
}

RarMemberDecoder::RarMemberDecoder(RarSource& source, const RarMemberIndex& index)
    : source_(source), index_(index) {}

RarMemberDecoder::~RarMemberDecoder() = default;

const RarDecodeStats* RarMemberDecoder::stats() const {
  return decompressor_ ? &decompressor_->stats() : nullptr;
}

RarStatus RarMemberDecoder::unpack(std::size_t position, bool keep, std::uint8_t** output,
                                   std::uint32_t* length) {
  if (keep) {
    *output = nullptr;
    *length = 0;
  }
  const RarMemberEntry& member = index_.members.at(position);
  if (member.unpackVersion < rar::kMinUnpackVersion || member.unpackVersion > rar::kMaxUnpackVersion)
    return RarStatus::UnsupportedVersion;
  // Encrypted members cannot be decrypted here: the wanted one fails; one
  // before it in a solid archive is decoded as it stands, as it only feeds
  // the shared state.
  const bool encrypted = (member.flags & rar::kFileEncrypted) != 0;
  if (encrypted && (keep || passwordGiven_)) return RarStatus::Encrypted;

  std::uint8_t* bytes = nullptr;
  std::uint32_t produced = 0;
  RarStatus status;
  if (member.method == rar::kMethodStored) {
    // Nothing of a stored member enters the decoder state.
    if (!keep) return RarStatus::Ok;
    status = unpackStored(member, &bytes);
    produced = member.unpackedSize;
  } else {
    status = unpackCompressed(member, keep, keep ? &bytes : nullptr, &produced);
  }
  if (status == RarStatus::Ok && keep) {
    if (produced != member.unpackedSize || rar::crc32(bytes, produced) != member.crc)
      status = RarStatus::Damaged;
  }
  if (status != RarStatus::Ok || !keep) {
    std::free(bytes);
    return status;
  }
  *output = bytes;
  *length = produced;
  return RarStatus::Ok;
}

RarStatus RarMemberDecoder::unpackStored(const RarMemberEntry& member, std::uint8_t** output) {
  // A stored member is its own data: a data area shorter than the member, or
  // one that runs past the end of the file, cannot hold it.
  const std::uint32_t size = member.unpackedSize;
  if (member.packedSize < size || member.dataStart + size > source_.size())
    return RarStatus::Damaged;
  std::uint8_t* bytes = static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1));
  if (bytes == nullptr) return RarStatus::NoMemory;
  source_.seek(member.dataStart);
  if (source_.read(bytes, size) != size) {
    std::free(bytes);
    return RarStatus::Damaged;
  }
  *output = bytes;
  return RarStatus::Ok;
}

RarStatus RarMemberDecoder::unpackCompressed(const RarMemberEntry& member, bool keep,
                                             std::uint8_t** output, std::uint32_t* produced) {
  if (!decompressor_) {
    decompressor_.reset(new (std::nothrow) RarDecompressor());
    if (!decompressor_ || !decompressor_->allocate()) return RarStatus::NoMemory;
  }
  source_.seek(member.dataStart);
  RarOutputBlock block(member.unpackedSize);
  const RarDecodeResult result = decompressor_->unpack(
      source_, member.packedSize, member.unpackedSize,
      (member.flags & rar::kFileContinuesState) != 0, keep ? &block : nullptr);
  if (result == RarDecodeResult::NoMemory) return RarStatus::NoMemory;
  if (!keep) return result == RarDecodeResult::Ok ? RarStatus::Ok : RarStatus::Damaged;
  *produced = block.size();
  *output = block.release();
  return result == RarDecodeResult::Ok ? RarStatus::Ok : RarStatus::Damaged;
}

}  // namespace data
