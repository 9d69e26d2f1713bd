// Member extraction: finds the member through the archive's index, unpacks
// stored or compressed data (decoding the members before it in a solid
// archive) and checks the CRC-32 of the result.
#include "data/rar_archive.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "data/rar_format.h"

namespace data {

const char* rarStatusText(RarStatus status) {
  switch (status) {
    case RarStatus::Ok: return "ok";
    case RarStatus::ArchiveMissing: return "no such file";
    case RarStatus::PermissionDenied: return "permission denied";
    case RarStatus::ArchiveIsFolder: return "a folder, not an archive";
    case RarStatus::NotRegularFile: return "not a regular file";
    case RarStatus::CannotOpen: return "cannot open the archive";
    case RarStatus::NotArchive: return "not a RAR archive";
    case RarStatus::NotFound: return "member not found";
    case RarStatus::ArchiveDamaged: return "the archive is damaged before this member";
    case RarStatus::UnsupportedVersion: return "needs another unpack version";
    case RarStatus::Encrypted: return "member is encrypted";
    case RarStatus::DataEndedEarly: return "packed data ended early";
    case RarStatus::CrcMismatch: return "CRC mismatch";
    case RarStatus::Damaged: return "packed data is damaged";
    case RarStatus::NoMemory: return "out of memory";
  }
  return "unknown error";
}

RarStatus rarStatusForOpenError(RarOpenError error) {
  switch (error) {
    case RarOpenError::Missing: return RarStatus::ArchiveMissing;
    case RarOpenError::PermissionDenied: return RarStatus::PermissionDenied;
    case RarOpenError::Folder: return RarStatus::ArchiveIsFolder;
    case RarOpenError::NotRegularFile: return RarStatus::NotRegularFile;
    case RarOpenError::None:
    case RarOpenError::Unreadable: break;
  }
  return RarStatus::CannotOpen;
}

bool rarStatusIsArchiveWide(RarStatus status) {
  switch (status) {
    case RarStatus::ArchiveMissing:
    case RarStatus::PermissionDenied:
    case RarStatus::ArchiveIsFolder:
    case RarStatus::NotRegularFile:
    case RarStatus::CannotOpen:
    case RarStatus::NotArchive: return true;
    default: return false;
  }
}

namespace {

// Consecutive extractions from one solid archive, as the loader makes them:
// the decoder state after the last member decoded, and copies of the members
// decoded on the way to a wanted one, so that each member of the solid
// stream is decoded once however the members are asked for.
class SolidSession {
 public:
  RarStatus extract(RarSource& source, const std::shared_ptr<const RarMemberIndex>& index, std::size_t wanted,
                    bool passwordGiven, std::uint8_t** output, std::uint32_t* length) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index != index_ || passwordGiven != passwordGiven_ || wanted < next_) {
      const auto cached = passed_.find(wanted);
      if (index == index_ && passwordGiven == passwordGiven_ && cached != passed_.end())
        return handOut(cached->second, output, length);
      restart(source, index, passwordGiven);
    }
    decoder_->setSource(source);
    while (next_ < wanted) {
      std::uint8_t* bytes = nullptr;
      std::uint32_t size = 0;
      const RarStatus status = decoder_->unpack(next_, true, &bytes, &size);
      if (status == RarStatus::UnsupportedVersion || status == RarStatus::NoMemory) {
        std::free(bytes);
        index_.reset();  // the state is lost
        return status;
      }
      keep(next_, status, bytes, size);
      ++next_;
    }
    const RarStatus status = decoder_->unpack(wanted, true, output, length);
    ++next_;
    if (status == RarStatus::UnsupportedVersion || status == RarStatus::NoMemory) index_.reset();
    return status;
  }

  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    clear();
  }

 private:
  struct Passed {
    RarStatus status;
    std::vector<std::uint8_t> bytes;
  };
  // Members decoded on the way are kept up to this many bytes in all; the
  // rest need a new pass from the start if they are asked for.
  static constexpr std::size_t kKeepBytes = 256u << 20;

  void clear() {
    decoder_.reset();
    index_.reset();
    passed_.clear();
    keptBytes_ = 0;
    next_ = 0;
  }

  void restart(RarSource& source, const std::shared_ptr<const RarMemberIndex>& index, bool passwordGiven) {
    clear();
    index_ = index;
    passwordGiven_ = passwordGiven;
    decoder_.reset(new RarMemberDecoder(source, *index));
    decoder_->setPasswordGiven(passwordGiven);
  }

  void keep(std::size_t position, RarStatus status, std::uint8_t* bytes, std::uint32_t size) {
    if (status == RarStatus::Ok && keptBytes_ + size > kKeepBytes) {
      std::free(bytes);
      return;
    }
    Passed& entry = passed_[position];
    entry.status = status;
    if (status == RarStatus::Ok) {
      entry.bytes.assign(bytes, bytes + size);
      keptBytes_ += size;
    }
    std::free(bytes);
  }

  static RarStatus handOut(const Passed& entry, std::uint8_t** output, std::uint32_t* length) {
    if (entry.status != RarStatus::Ok) return entry.status;
    const std::size_t size = entry.bytes.size();
    std::uint8_t* bytes = static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1));
    if (bytes == nullptr) return RarStatus::NoMemory;
    if (size > 0) std::memcpy(bytes, entry.bytes.data(), size);
    *output = bytes;
    *length = static_cast<std::uint32_t>(size);
    return RarStatus::Ok;
  }

  std::mutex mutex_;
  std::shared_ptr<const RarMemberIndex> index_;
  bool passwordGiven_ = false;
  std::unique_ptr<RarMemberDecoder> decoder_;
  std::size_t next_ = 0;  // the next member the decoder state is ready for
  std::unordered_map<std::size_t, Passed> passed_;
  std::size_t keptBytes_ = 0;
};

SolidSession& solidSession() {
  static SolidSession session;
  return session;
}

}  // namespace

void RarArchive::releaseSolidCache() { solidSession().release(); }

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
  if (!source.openFile(archivePath)) return rarStatusForOpenError(source.openError());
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
  if (found < 0) return index->damaged() ? RarStatus::ArchiveDamaged : RarStatus::NotFound;

  const bool passwordGiven = password != nullptr && password[0] != '\0';
  // A solid archive's members depend on every member before them; the
  // session decodes each of them once across consecutive extractions.
  if (index->solid && !source.identity().empty())
    return solidSession().extract(source, index, static_cast<std::size_t>(found), passwordGiven, output, length);

  RarMemberDecoder decoder(source, *index);
  decoder.setPasswordGiven(passwordGiven);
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
    : source_(&source), index_(index) {}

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
      status = RarStatus::CrcMismatch;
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
  if (member.packedSize < size || member.dataStart + size > source_->size())
    return RarStatus::DataEndedEarly;
  std::uint8_t* bytes = static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1));
  if (bytes == nullptr) return RarStatus::NoMemory;
  source_->seek(member.dataStart);
  if (source_->read(bytes, size) != size) {
    std::free(bytes);
    return RarStatus::DataEndedEarly;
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
  source_->seek(member.dataStart);
  RarOutputBlock block(member.unpackedSize);
  const RarDecodeResult result = decompressor_->unpack(
      *source_, member.packedSize, member.unpackedSize,
      (member.flags & rar::kFileContinuesState) != 0, keep ? &block : nullptr);
  if (result == RarDecodeResult::NoMemory) return RarStatus::NoMemory;
  const RarStatus status = result == RarDecodeResult::Ok           ? RarStatus::Ok
                           : result == RarDecodeResult::EndedEarly ? RarStatus::DataEndedEarly
                                                                   : RarStatus::Damaged;
  if (!keep) return status;
  *produced = block.size();
  *output = block.release();
  return status;
}

}  // namespace data
