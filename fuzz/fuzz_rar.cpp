// libFuzzer target for the archive reader and the RAR 2.0 decompressor: the
// input is an archive; every member is unpacked in order, the first one is
// also looked up by name, and the bytes of a member are read as lines.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/data_file.h"
#include "data/rar_archive.h"
#include "data/rar_format.h"
#include "data/rar_member_index.h"
#include "data/rar_source.h"
#include "data/rar_window_pool.h"

namespace {

// Unpacks up to 64 members in order with one decoder. Its window goes back to
// the pool on return, before the lookup by name takes one: a fresh mebibyte
// per run would cost more than the decoding.
void unpackEveryMember(data::RarSource& source, const data::RarMemberIndex& index) {
  data::RarMemberDecoder decoder(source, index);
  const std::size_t count = index.members.size() < 64 ? index.members.size() : 64;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* member = nullptr;
    std::uint32_t length = 0;
    if (decoder.unpack(i, true, &member, &length) == data::RarStatus::Ok) {
      // A member that passes is exactly its checksum's bytes.
      if (data::rar::crc32(member, length) != index.members[i].crc) std::abort();
      data::DataFile file;
      file.openMemory(member, length);
      std::string line;
      while (file.readLine(line)) {
      }
    }
    std::free(member);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  data::RarSource source;
  source.openMemory(bytes, size);
  data::RarMemberIndex index;
  if (data::readMemberIndex(source, index) != data::RarIndexResult::Ok) return 0;
  unpackEveryMember(source, index);

  if (!index.members.empty()) {
    std::uint8_t* member = nullptr;
    std::uint32_t length = 0;
    source.seek(0);
    data::RarArchive::extractMember(source, index.members.front().name, "", &member, &length);
    std::free(member);
  }

  // Whatever the damage, the window handed to the next decoder is zeros
  // again: a member that reads before its own start must never see another
  // member's bytes.
  static const std::uint8_t kZeros[data::rar::kWindowSize] = {};
  std::uint8_t* window = data::rar::takeZeroedWindow();
  if (window != nullptr && std::memcmp(window, kZeros, sizeof kZeros) != 0) std::abort();
  data::rar::giveBackWindow(window, 0);
  return 0;
}
