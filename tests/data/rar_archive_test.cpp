#include "data/rar_archive.h"

#include <gtest/gtest.h>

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
  const RarStatus status = RarArchive::extractMember(source, name, "", &block, &length);
  if (status == RarStatus::Ok) {
    EXPECT_NE(block, nullptr);
    bytes.assign(block, block + length);
  } else {
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0u);
    bytes.clear();
  }
  std::free(block);
  return status;
}

TEST(RarArchive, NameRule) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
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
    EXPECT_EQ(extractFrom(archive, "MESHES/CAR.DAT", got), RarStatus::Ok);
    EXPECT_EQ(got, binary);
    EXPECT_EQ(extractFrom(archive, "empty.txt", got), RarStatus::Ok);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(extractFrom(archive, "scene0.txt", got), RarStatus::Ok);
    EXPECT_EQ(got, bytesOf("time 1\n"));
    EXPECT_EQ(extractFrom(archive, "scene1.txt", got), RarStatus::NotFound);
  }
}

TEST(RarArchive, FirstOfTwoSameNamedMembersWins) {
  std::vector<std::uint8_t> archive;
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
  EXPECT_EQ(extractFrom(archive, "x.bin", got), RarStatus::Damaged);

  ScratchDir dir("rar_crc");
  const std::string path = dir.path() + "/bad.rar";
  ASSERT_TRUE(writeWholeFile(path, archive));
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
