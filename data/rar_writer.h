// Writes RAR 2.x archives: stored members and members compressed with the
// RAR 2.0 method (LZ and multimedia mode), solid or not, with header and data
// CRCs. Used by the veltrano-rar tool and by tests that need archives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace data {

struct RarMemberInput {
  std::string name;  // member name, folders separated by backslashes
  std::vector<std::uint8_t> bytes;
};

struct RarWriteOptions {
  bool solid = false;
  bool store = false;  // store every member instead of compressing it
  // Multimedia (delta-predicted audio) mode: tried per block and kept where
  // it packs smaller (Auto), used for every block (On) or never (Off).
  enum class Multimedia { Auto, On, Off } multimedia = Multimedia::Auto;
  // Solid archives only: put each member's first tables behind the last code
  // of the member before instead of at its own start. Readers must accept
  // both; only tests ask for this form.
  bool tablesBehindPreviousMember = false;
};

// Builds the whole archive in memory. Returns false (and leaves `archive`
// empty) when a name is empty, holds a zero byte or is longer than 259 bytes,
// or a member is 4 GiB or larger.
bool buildRarArchive(const std::vector<RarMemberInput>& members, const RarWriteOptions& options,
                     std::vector<std::uint8_t>& archive);

// Builds the archive and writes it to `path` (through a temporary file that
// is renamed into place). False on bad input or a write error.
bool writeRarArchive(const std::string& path, const std::vector<RarMemberInput>& members,
                     const RarWriteOptions& options);

}  // namespace data
