/*
 * Extracts members from RAR archives built in memory, either by buildRarArchive or block by block
 * with rawBlock and rawArchive, and checks each RarStatus. extractFrom opens a RarSource on the
 * bytes, calls RarArchive::extractMember and enforces its buffer contract: a freeable buffer on
 * success, and a null buffer with zero length on failure. The cases cover the member name rule;
 * stored, compressed and solid members; patched header fields; truncation; random damage;
 * long-distance matches and odd block kinds. Wherever damage does not fail, the exact original
 * bytes are required.
 */
#include "data/rar_archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/rar_format.h"
#include "data/rar_test_files.h"
#include "data/rar_writer.h"

namespace data {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Extracts from an archive held in memory; the status and the bytes.
RarStatus extractFrom(const std::vector<std::uint8_t>& archive, const std::string& name,
                      std::vector<std::uint8_t>& bytes) {
  RarSource source;
  source.openMemory(archive.data(), archive.size());
  std::uint8_t* block = nullptr;
  std::uint32_t length = 0;
  // extractMember finds the member by the name rule and hands back a buffer the caller frees. The
  // checks below hold it to giving a null buffer and length 0 on any failure.
  const RarStatus status = RarArchive::extractMember(source, name, "", &block, &length);
  if (status == RarStatus::Ok) {
    EXPECT_NE(block, nullptr);
    bytes.assign(block, block + length);
  } else {
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0u);
    bytes.clear();
  }
  // std::free also accepts the null buffer of a failed extraction.
  std::free(block);
  return status;
}

TEST(RarArchive, NameRule) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Backslash, slash and underscore all compare equal, as do ASCII letters of either case.
  // Separators are not collapsed, trailing spaces count, and bytes above 127 are compared as they
  // are. Each pair is tried both ways.
  const Case cases[] = {
      {"textures\\lmap.jpg", "textures\\lmap.jpg", true},
      {"textures\\lmap.jpg", "TEXTURES/LMAP.JPG", true},
      {"textures\\lmap.jpg", "textures_lmap.jpg", true},
      {"Textures/Lmap.Jpg", "textures_LMAP.jpg", true},
      {"textures\\lmap.jpg", "textures\\lmap.jpe", false},
      {"textures\\lmap.jpg", "textures\\\\lmap.jpg", false},
      {"land.txt", "land.txt ", false},
      {"\xe9.txt", "\xc9.txt", false},  // only ASCII letters fold
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RarArchive::compareMemberNames(c.a, c.b) == 0, c.same) << c.a << " vs " << c.b;
    EXPECT_EQ(RarArchive::compareMemberNames(c.b, c.a) == 0, c.same) << c.b << " vs " << c.a;
  }
}

TEST(RarArchive, StoredMembersByteForByte) {
  std::vector<std::uint8_t> binary(5000);
  // Byte i is (7i + 3) mod 256, and since 7 is odd every value appears in each run of 256.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const std::vector<RarMemberInput> members = {
      {"meshes\\car.dat", binary}, {"empty.txt", {}}, {"scene0.txt", bytesOf("time 1\n")}};
  for (bool solid : {false, true}) {
    RarWriteOptions options;
    options.store = true;
    options.solid = solid;
    std::vector<std::uint8_t> archive;
    ASSERT_TRUE(buildRarArchive(members, options, archive));
    std::vector<std::uint8_t> got;
    // Asked for by an upper-case, slash-separated name, so the lookup goes through the name rule
    // in both solid and non-solid archives.
    EXPECT_EQ(extractFrom(archive, "MESHES/CAR.DAT", got), RarStatus::Ok);
    EXPECT_EQ(got, binary);
    EXPECT_EQ(extractFrom(archive, "empty.txt", got), RarStatus::Ok);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(extractFrom(archive, "scene0.txt", got), RarStatus::Ok);
    EXPECT_EQ(got, bytesOf("time 1\n"));
    // A name absent from the archive gives NotFound.
    EXPECT_EQ(extractFrom(archive, "scene1.txt", got), RarStatus::NotFound);
  }
}

TEST(RarArchive, FirstOfTwoSameNamedMembersWins) {
  std::vector<std::uint8_t> archive;
  // The two names are equal under the name rule, and the lookup must stop at the first.
  ASSERT_TRUE(buildRarArchive({{"a\\b.txt", bytesOf("first")}, {"A_B.TXT", bytesOf("second")}},
                              RarWriteOptions{false, true}, archive));
  std::vector<std::uint8_t> got;
  EXPECT_EQ(extractFrom(archive, "a/b.txt", got), RarStatus::Ok);
  EXPECT_EQ(got, bytesOf("first"));
}

TEST(RarArchive, CrcMismatchFailsWithNullAndZero) {
  std::vector<std::uint8_t> archive;
  ASSERT_TRUE(buildRarArchive({{"x.bin", bytesOf("payload bytes")}}, RarWriteOptions{false, true},
                              archive));
  archive[archive.size() - 3] ^= 0x40;  // inside the stored data
  std::vector<std::uint8_t> got;
  EXPECT_EQ(extractFrom(archive, "x.bin", got), RarStatus::CrcMismatch);

  ScratchDir dir("rar_crc");
  const std::string path = dir.path() + "/bad.rar";
  ASSERT_TRUE(writeWholeFile(path, archive));
  // The block pointer is preset to a non-null value and the length to 77, so the file-based
  // extract must clear both on failure.
  std::uint8_t* block = reinterpret_cast<std::uint8_t*>(&got);  // must be cleared
  std::uint32_t length = 77;
  EXPECT_FALSE(RarArchive::extract(&block, &length, "x.bin", path.c_str(), ""));
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(length, 0u);
}

TEST(RarArchive, MissingArchiveAndBrokenStarts) {
  std::uint8_t* block = nullptr;
  std::uint32_t length = 0;
  EXPECT_FALSE(RarArchive::extract(&block, &length, "a", "/nonexistent/data.rar", ""));
  EXPECT_EQ(block, nullptr);

  std::vector<std::uint8_t> archive;
  ASSERT_TRUE(buildRarArchive({{"a", bytesOf("x")}}, RarWriteOptions{false, true}, archive));
  std::vector<std::uint8_t> got;
  // Cuts of 5 and 15 bytes end inside the 20-byte marker and main header; these, and a changed
  // marker byte, all give NotArchive.
  EXPECT_EQ(extractFrom(std::vector<std::uint8_t>(archive.begin(), archive.begin() + 5), "a", got),
            RarStatus::NotArchive);
  EXPECT_EQ(extractFrom(std::vector<std::uint8_t>(archive.begin(), archive.begin() + 15), "a", got),
            RarStatus::NotArchive);
  std::vector<std::uint8_t> badMarker = archive;
  badMarker[3] = '?';
  EXPECT_EQ(extractFrom(badMarker, "a", got), RarStatus::NotArchive);
  EXPECT_EQ(extractFrom(archive, "a", got), RarStatus::Ok);
}

}  // namespace
}  // namespace data

namespace data {
namespace {

// The first file block therefore starts at byte 20.
constexpr std::size_t kFirstBlock = 7 + 13;  // marker and main header

std::vector<std::uint8_t> compressedArchive(const std::vector<RarMemberInput>& members, bool solid) {
  std::vector<std::uint8_t> archive;
  RarWriteOptions options;
  options.solid = solid;
  EXPECT_TRUE(buildRarArchive(members, options, archive));
  return archive;
}

std::vector<std::uint8_t> textBytes(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t state = seed;
  // Each step is a linear congruential update. Its top byte mod 14 picks one of the 14 letters
  // before the terminator; a top byte of 30 gives index 2, 'c'. The small alphabet makes the text
  // compressible.
  static const char kLetters[] = "abcdefgh ijkl\n";
  for (std::uint8_t& b : bytes) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(kLetters[(state >> 24) % 14]);
  }
  return bytes;
}

// Offset of the n-th file block (0-based) of a well-formed archive.
std::size_t blockOffset(const std::vector<std::uint8_t>& archive, int n) {
  std::size_t at = kFirstBlock;
  // Each block's 16-bit header size at +5 plus its 32-bit packed size at +7 leads to the next; a
  // 37-byte header with 50 packed bytes moves from 20 to 107.
  for (int i = 0; i < n; ++i) at += rar::get16(&archive[at + 5]) + rar::get32(&archive[at + 7]);
  return at;
}

TEST(RarArchive, DamagedHeadersAndDataFail) {
  const std::vector<std::uint8_t> text = textBytes(20000, 1);
  const std::vector<std::uint8_t> good = compressedArchive({{"a.txt", text}}, false);
  // Byte 25 of a file block is the method, so this member really is compressed.
  ASSERT_EQ(good[kFirstBlock + 25], rar::kMethodNormal);
  std::vector<std::uint8_t> got;
  ASSERT_EQ(extractFrom(good, "a.txt", got), RarStatus::Ok);
  ASSERT_EQ(got, text);

  struct Case {
    const char* label;
    std::size_t offset;  // from the file block
    std::uint32_t value;
    int width;           // bytes written
    RarStatus expected;
  };
  // The cases patch one header field by its offset from the block start: 2 block type, 3 flags, 5
  // header size, 7 packed size, 11 unpacked size, 16 data CRC, 24 unpack version.
  const std::uint32_t packed = rar::get32(&good[kFirstBlock + 7]);
  // A header size of 33 is under the 37 bytes that 32 fixed bytes and the 5-byte name a.txt need.
  const Case cases[] = {
      {"packed data ends early", 7, packed / 2, 4, RarStatus::DataEndedEarly},
      {"huge unpacked size", 11, 0xFFFFFFF0u, 4, RarStatus::DataEndedEarly},
      {"unpacked size one short", 11, 19999, 4, RarStatus::CrcMismatch},
      {"unpacked size one more", 11, 20001, 4, RarStatus::CrcMismatch},
      {"wrong CRC", 16, 0x12345678, 4, RarStatus::CrcMismatch},
      {"unpack version 29", 24, 29, 1, RarStatus::UnsupportedVersion},
      {"unpack version 12", 24, 12, 1, RarStatus::UnsupportedVersion},
      {"encrypted", 3, 0x8000 | 0x0080 | 0x0004, 2, RarStatus::Encrypted},
      // The walk stops at a broken header: the member is not found, and the
      // archive is known to be damaged there.
      {"header size under 7", 5, 5, 2, RarStatus::ArchiveDamaged},
      {"header shorter than its name", 5, 33, 2, RarStatus::ArchiveDamaged},
      {"old-style sub-block", 2, 0x77, 1, RarStatus::NotFound},
      {"continues a state never set", 3, 0x8000 | 0x0080 | 0x0010, 2, RarStatus::DataEndedEarly},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> archive = good;
    std::uint8_t* field = &archive[kFirstBlock + c.offset];
    // width picks a 4-byte, 2-byte or 1-byte write of value at the field.
    if (c.width == 4) rar::put32(field, c.value);
    else if (c.width == 2) rar::put16(field, c.value);
    else *field = static_cast<std::uint8_t>(c.value);
    EXPECT_EQ(extractFrom(archive, "a.txt", got), c.expected) << c.label;
  }

  // Truncated archives: every cut into the packed data fails cleanly (at
  // most seven bytes at the end only serve readers that look ahead).
  for (std::size_t cut : {good.size() - 8, good.size() / 2, kFirstBlock + 40, kFirstBlock + 10, std::size_t{19}}) {
    const std::vector<std::uint8_t> archive(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_NE(extractFrom(archive, "a.txt", got), RarStatus::Ok) << "cut at " << cut;
  }

  // Damaged table bytes at the start never pass as the member; damage
  // later may happen to give the same bytes, but never other ones.
  const std::size_t data = kFirstBlock + rar::get16(&good[kFirstBlock + 5]);
  for (std::uint32_t at : {0u, 1u, 5u, 20u, packed / 2}) {
    for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::vector<std::uint8_t> archive = good;
      archive[data + at] ^= flip;
      const RarStatus status = extractFrom(archive, "a.txt", got);
      if (at <= 20) {
        EXPECT_NE(status, RarStatus::Ok) << "byte " << at << " ^ " << int(flip);
      }
      if (status == RarStatus::Ok) {
        EXPECT_EQ(got, text) << "byte " << at << " ^ " << int(flip);
      }
    }
  }
}

TEST(RarArchive, StoredHeaderClaimingMoreThanTheFileHolds) {
  std::vector<std::uint8_t> archive;
  ASSERT_TRUE(buildRarArchive({{"s.bin", textBytes(100, 2)}}, RarWriteOptions{false, true}, archive));
  std::vector<std::uint8_t> got;
  // A stored member of 100 bytes whose sizes claim 101 up to 0xFFFFFFFF bytes must fail as data
  // ending early. This holds whether only the unpacked size or both sizes are raised.
  for (std::uint32_t size : {101u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    std::vector<std::uint8_t> bad = archive;
    rar::put32(&bad[kFirstBlock + 11], size);  // unpacked
    EXPECT_EQ(extractFrom(bad, "s.bin", got), RarStatus::DataEndedEarly) << size;
    rar::put32(&bad[kFirstBlock + 7], size);  // and packed
    EXPECT_EQ(extractFrom(bad, "s.bin", got), RarStatus::DataEndedEarly) << size;
  }
}

// Builds a file block by hand, for names and block chains no writer makes.
std::vector<std::uint8_t> rawBlock(std::uint8_t type, std::uint16_t flags, const std::string& name,
                                   const std::vector<std::uint8_t>& data, std::uint32_t packedField) {
  // The header layout is header CRC at 0, type 2, flags 3, header size 5, packed size 7, unpacked
  // size 11, data CRC 16, version 24, stored method 25, name length 26 and the name from 32;
  // "after" gives a 37-byte header. The packed field is passed apart from the data, so a header
  // can claim a data area other than the one appended. The header CRC is written last because it
  // covers every header field, but not the data.
  std::vector<std::uint8_t> block(32 + name.size());
  block[2] = type;
  rar::put16(&block[3], flags);
  rar::put16(&block[5], static_cast<std::uint32_t>(block.size()));
  rar::put32(&block[7], packedField);
  rar::put32(&block[11], static_cast<std::uint32_t>(data.size()));
  rar::put32(&block[16], rar::crc32(data.data(), data.size()));
  block[24] = 20;
  block[25] = rar::kMethodStored;
  rar::put16(&block[26], static_cast<std::uint32_t>(name.size()));
  std::copy(name.begin(), name.end(), block.begin() + 32);
  rar::put16(&block[0], rar::headerCrc(block.data(), block.size()));
  block.insert(block.end(), data.begin(), data.end());
  return block;
}

std::vector<std::uint8_t> rawArchive(const std::vector<std::vector<std::uint8_t>>& blocks) {
  // An archive with no members gives the marker and main header, so the appended blocks start at
  // kFirstBlock.
  std::vector<std::uint8_t> archive;
  EXPECT_TRUE(buildRarArchive({}, RarWriteOptions{}, archive));
  for (const auto& block : blocks) archive.insert(archive.end(), block.begin(), block.end());
  return archive;
}

TEST(RarArchive, LongNamesAndOddBlocks) {
  const std::vector<std::uint8_t> data = textBytes(50, 3);
  const std::string longName(1000, 'n');
  std::vector<std::uint8_t> got;

  // The stored name is cut at 259 bytes; the data still comes from the
  // block's data area.
  const std::vector<std::uint8_t> longArchive =
      rawArchive({rawBlock(0x74, 0x8000, longName, data, 50), rawBlock(0x74, 0x8000, "after", data, 50)});
  EXPECT_EQ(extractFrom(longArchive, longName, got), RarStatus::NotFound);
  EXPECT_EQ(extractFrom(longArchive, longName.substr(0, 259), got), RarStatus::Ok);
  EXPECT_EQ(got, data);
  EXPECT_EQ(extractFrom(longArchive, "after", got), RarStatus::Ok);

  // A zero byte ends the stored name.
  EXPECT_EQ(extractFrom(rawArchive({rawBlock(0x74, 0x8000, std::string("ab\0cd", 5), data, 50)}), "ab", got),
            RarStatus::Ok);

  // Other block kinds are skipped, with or without a data area; one whose
  // data area reaches past the end of the file ends the walk as damage.
  const std::vector<std::uint8_t> comment = rawBlock(0x75, 0x8000, "", {'c', 'o'}, 2);
  const std::vector<std::uint8_t> plain = rawBlock(0x7B, 0, "", {}, 0);
  EXPECT_EQ(extractFrom(rawArchive({comment, plain, rawBlock(0x74, 0x8000, "x", data, 50)}), "x", got), RarStatus::Ok);
  EXPECT_EQ(extractFrom(rawArchive({rawBlock(0x7A, 0x8000, "", {}, 0xFFFFFFF0u), rawBlock(0x74, 0x8000, "x", data, 50)}),
                        "x", got),
            RarStatus::ArchiveDamaged);
  // An old-style sub-block ends the search before later members.
  EXPECT_EQ(extractFrom(rawArchive({rawBlock(0x74, 0x8000, "a", data, 50), rawBlock(0x77, 0, "", {}, 0),
                                    rawBlock(0x74, 0x8000, "x", data, 50)}),
                        "x", got),
            RarStatus::NotFound);
}

TEST(RarArchive, SolidMembersDependOnTheOnesBefore) {
  const std::vector<RarMemberInput> members = {
      {"one.txt", textBytes(30000, 4)}, {"two.txt", textBytes(30000, 5)}, {"three.txt", textBytes(30000, 6)}};
  for (bool solid : {false, true}) {
    std::vector<std::uint8_t> archive = compressedArchive(members, solid);
    std::vector<std::uint8_t> got;
    ASSERT_EQ(extractFrom(archive, "three.txt", got), RarStatus::Ok) << solid;
    EXPECT_EQ(got, members[2].bytes);
    // Damage the first member's data: the third member survives only when
    // it does not continue the first one's state.
    const std::size_t first = kFirstBlock + rar::get16(&archive[kFirstBlock + 5]);
    // first is where the first member's packed data begins, so byte 100 of that data is flipped.
    archive[first + 100] ^= 0x55;
    EXPECT_NE(extractFrom(archive, "one.txt", got), RarStatus::Ok);
    if (solid) EXPECT_NE(extractFrom(archive, "three.txt", got), RarStatus::Ok);
    else EXPECT_EQ(extractFrom(archive, "three.txt", got), RarStatus::Ok);
    // The third block's header must still lie inside the archive, so blockOffset can walk both
    // earlier blocks.
    EXPECT_EQ(blockOffset(archive, 2) < archive.size(), true);
  }
}

TEST(RarArchive, RandomDamageNeverPassesUnnoticed) {
  std::vector<RarMemberInput> members = {{"t.txt", textBytes(6000, 8)}, {"u.txt", textBytes(3000, 9)}};
  std::vector<std::uint8_t> sound(8000);
  // A sine wave around 128 with amplitude 90, kept within 38 to 218, gives smooth samples for the
  // multimedia setting to work on.
  for (std::size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<std::uint8_t>(128 + 90 * std::sin(i * 0.07));
  members.push_back({"s.raw", sound});
  for (bool solid : {false, true}) {
    RarWriteOptions options;
    options.solid = solid;
    options.multimedia = RarWriteOptions::Multimedia::On;
    std::vector<std::uint8_t> good;
    ASSERT_TRUE(buildRarArchive(members, options, good));
    std::uint32_t state = 99;
    for (int round = 0; round < 300; ++round) {
      std::vector<std::uint8_t> archive = good;
      // Each round flips 1 to 4 bytes (round % 4 + 1) at spots at or after byte 20. The xor value
      // is 1 to 255, so each flip changes its byte unless two land on the same one.
      for (int k = 0; k < 1 + round % 4; ++k) {
        state = state * 1664525u + 1013904223u;
        archive[kFirstBlock + (state >> 8) % (archive.size() - kFirstBlock)] ^= static_cast<std::uint8_t>(1 + (state >> 4) % 255);
      }
      for (const RarMemberInput& member : members) {
        std::vector<std::uint8_t> got;
        // A member may still extract after damage, but only with its exact original bytes.
        if (extractFrom(archive, member.name, got) == RarStatus::Ok) {
          EXPECT_EQ(got, member.bytes) << "round " << round << " " << member.name;
        }
      }
    }
  }
}

}  // namespace
}  // namespace data

namespace data {
namespace {

// Matches whose source is reached by wrapping round the 1 MiB window lie just
// ahead of where they are copied to: with distances near 1 MiB the two
// ranges overlap and must be copied byte by byte, as the method defines.
TEST(RarArchive, MatchesAtDistancesNearTheWindowSize) {
  // 0x100000 is 1048576, so the periods are 1048573, 1048566 and 1048376. The last 400000 bytes
  // repeat the first period's bytes at that distance.
  for (std::uint32_t period : {0x100000u - 3, 0x100000u - 10, 0x100000u - 200}) {
    std::vector<std::uint8_t> bytes(period + 400000);
    std::uint32_t state = period;
    for (std::uint32_t i = 0; i < period; ++i) {
      state = state * 1664525u + 1013904223u;
      bytes[i] = static_cast<std::uint8_t>(state >> 24);
    }
    for (std::size_t i = period; i < bytes.size(); ++i) bytes[i] = bytes[i - period];
    std::vector<std::uint8_t> archive;
    RarWriteOptions options;
    options.multimedia = RarWriteOptions::Multimedia::Off;
    ASSERT_TRUE(buildRarArchive({{"far.bin", bytes}}, options, archive));
    // Random bytes cannot be packed: only the repeat at `period` shrinks it.
    ASSERT_LT(archive.size(), period + 100000u) << period;
    std::vector<std::uint8_t> got;
    ASSERT_EQ(extractFrom(archive, "far.bin", got), RarStatus::Ok) << period;
    EXPECT_TRUE(got == bytes) << period;
  }
}

// A member marked compressed with no packed data and no bytes is sound.
TEST(RarArchive, EmptyCompressedMemberSucceeds) {
  std::vector<std::uint8_t> archive;
  ASSERT_TRUE(buildRarArchive({}, RarWriteOptions{}, archive));
  // A hand-built header of 32 fixed bytes and the 5-byte name. The sizes and data CRC stay zero,
  // which fits because the CRC-32 of no bytes is 0, and nothing follows the header.
  std::vector<std::uint8_t> block(32 + 5);
  block[2] = rar::kFileBlock;
  rar::put16(&block[3], rar::kBlockHasData);
  rar::put16(&block[5], static_cast<std::uint32_t>(block.size()));
  block[24] = 20;
  block[25] = rar::kMethodNormal;
  rar::put16(&block[26], 5);
  std::copy_n("e.txt", 5, block.begin() + 32);
  rar::put16(&block[0], rar::headerCrc(block.data(), block.size()));
  archive.insert(archive.end(), block.begin(), block.end());
  // got starts non-empty, so a success must clear it.
  std::vector<std::uint8_t> got = {1};
  EXPECT_EQ(extractFrom(archive, "e.txt", got), RarStatus::Ok);
  EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace data
