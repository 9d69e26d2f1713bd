/*
 * Tests DataFile as a reader of in-memory buffers and of archive members. A table of cases checks
 * how lines are split, and further tests check byte and item reads, position counting past the
 * end, seeking from three origins, and opening members from RAR archives built by writeRarArchive.
 * The archive tests switch the process-wide path with setArchivePath and put the previous path
 * back at the end.
 */
#include "data/data_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/rar_writer.h"
#include "data/rar_test_files.h"

namespace data {
namespace {

// openMemory gets the string's bytes without a terminator, so text must outlive every read.
void openText(DataFile& file, const std::string& text) {
  file.openMemory(reinterpret_cast<const std::uint8_t*>(text.data()),
                  static_cast<std::uint32_t>(text.size()));
}

struct LineCase {
  const char* label;
  std::string text;
  // One entry per readLine call, in order. The bool is readLine's result, which is true only when
  // a line feed ended the line; for example, "abc" yields ("abc", false).
  std::vector<std::pair<std::string, bool>> calls;  // expected (line, result) per call
};

TEST(DataFile, ReadLineTable) {
  // The cases show that leading spaces and every CR byte are dropped, while tabs and inner or
  // trailing spaces are kept.
  const LineCase cases[] = {
      {"empty member", "", {{"", false}}},
      {"no line feed", "abc", {{"abc", false}}},
      {"one line", "abc\n", {{"abc", true}, {"", false}}},
      {"spaces and CR", "  x\r\n", {{"x", true}, {"", false}}},
      {"tab is kept", "\tx\n", {{"\tx", true}, {"", false}}},
      {"CR inside a line", "a\rb\nc", {{"ab", true}, {"c", false}}},
      {"empty lines", "\n\r\nz\n", {{"", true}, {"", true}, {"z", true}, {"", false}}},
      {"only spaces", "   ", {{"", false}}},
      {"spaces then LF", "   \nq", {{"", true}, {"q", false}}},
      {"inner spaces kept", " a b \n", {{"a b ", true}, {"", false}}},
  };
  for (const LineCase& c : cases) {
    DataFile file;
    openText(file, c.text);
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      // line starts as "junk" so that each case shows readLine overwriting the destination even
      // when it returns false.
      std::string line = "junk";
      const bool more = file.readLine(line);
      EXPECT_EQ(line, c.calls[i].first) << c.label << ", call " << i;
      EXPECT_EQ(more, c.calls[i].second) << c.label << ", call " << i;
    }
  }
}

TEST(DataFile, ReadPastTheEndLeavesDestinationAndMovesPosition) {
  DataFile file;
  const std::uint8_t bytes[] = {1, 2, 3};
  file.openMemory(bytes, 3);
  std::uint8_t out[5] = {9, 9, 9, 9, 9};
  file.read(out, 2);
  EXPECT_EQ(file.position(), 2u);
  EXPECT_FALSE(file.atEnd());
  file.read(out + 2, 3);  // one byte left: two stay untouched
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 5), (std::vector<std::uint8_t>{1, 2, 3, 9, 9}));
  // Position advances by the full requested count, 2 + 3 = 5, past the size of 3.
  EXPECT_EQ(file.position(), 5u);
  EXPECT_TRUE(file.atEnd());

  file.seek(0, 0);
  file.read(out, 3);
  EXPECT_EQ(file.position(), 3u);
  EXPECT_FALSE(file.atEnd()) << "the last byte read leaves position == size";
  file.read(out, 0);
  EXPECT_FALSE(file.atEnd()) << "a read of 0 bytes does nothing";
}

TEST(DataFile, ReadItemsAndSeekOrigins) {
  DataFile file;
  const std::uint32_t values[] = {10, 20, 30, 40};
  file.openMemory(reinterpret_cast<const std::uint8_t*>(values), sizeof values);
  std::uint32_t got[2] = {};
  // Reads 2 items of 4 bytes each, getting 10 and 20 and leaving the position at 8.
  file.readItems(got, 4, 2);
  EXPECT_EQ(got[0], 10u);
  EXPECT_EQ(got[1], 20u);
  // Origin 1 is relative to the current position: 8 + 4 = 12, which skips 30.
  file.seek(4, 1);
  file.readItems(got, 4, 1);
  EXPECT_EQ(got[0], 40u);
  // Origin 2 counts back from the end: 16 - 8 = 8.
  file.seek(8, 2);
  EXPECT_EQ(file.position(), 8u);
  file.seek(5, 7);  // unknown origin: nothing happens
  EXPECT_EQ(file.position(), 8u);

  // From the end with offset 0, one more byte ends the data.
  file.seek(0, 2);
  std::uint8_t byte = 0;
  file.read(&byte, 1);
  EXPECT_TRUE(file.atEnd());

  // A huge read from the end saturates the position instead of wrapping
  // back into the data (where 16 + 0xFFFFFFFF would land).
  file.seek(0, 2);
  file.read(&byte, 0xFFFFFFFFu);
  EXPECT_TRUE(file.atEnd());
}

TEST(DataFile, OpensMembersFromTheArchiveAndReleases) {
  ScratchDir dir("data_file");
  const std::string archive = dir.path() + "/data.rar";
  ASSERT_TRUE(writeRarArchive(archive,
                              {{"vcl\\f.txt", {'f', '\n'}}, {"land.txt", {'l', 'a', 'n', 'd'}}},
                              RarWriteOptions{}));
  const std::string previous = archivePath();
  setArchivePath(archive);

  DataFile file;
  // The member was stored as vcl\f.txt, so this open shows that lookup ignores case and accepts
  // '/' as a separator.
  ASSERT_TRUE(file.open("VCL/F.TXT"));
  EXPECT_EQ(file.size(), 2u);
  std::string line;
  EXPECT_TRUE(file.readLine(line));
  EXPECT_EQ(line, "f");
  // release empties the file and resets its position, leaving it like an unopened DataFile.
  file.release();
  EXPECT_EQ(file.data(), nullptr);
  EXPECT_EQ(file.size(), 0u);
  EXPECT_EQ(file.position(), 0u);

  DataFile missing;
  EXPECT_FALSE(missing.open("nothing.txt"));
  EXPECT_EQ(missing.data(), nullptr);
  EXPECT_EQ(missing.size(), 0u);
  // After a failed open, readLine returns false and still clears the destination.
  EXPECT_FALSE(missing.readLine(line));
  EXPECT_EQ(line, "");

  // With a path to an archive that does not exist, the reused file's open fails.
  setArchivePath(dir.path() + "/absent.rar");
  EXPECT_FALSE(file.open("land.txt"));
  setArchivePath(previous);
}

TEST(DataFile, CompressedMembersAndARewrittenArchive) {
  ScratchDir dir("data_file_rewrite");
  const std::string archive = dir.path() + "/data.rar";
  std::string text;
  for (int i = 0; i < 500; ++i) text += "texture textures\\car" + std::to_string(i % 7) + ".jpg\r\n";
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  ASSERT_TRUE(writeRarArchive(archive, {{"technique\\car.txt", bytes}}, RarWriteOptions{}));
  // The 500 lines repeat only seven patterns. Requiring the archive to be under a quarter of the
  // raw size ensures the decompression path is really exercised.
  ASSERT_LT(readWholeFile(archive).size(), bytes.size() / 4) << "the member should be compressed";
  const std::string previous = archivePath();
  setArchivePath(archive);

  DataFile file;
  ASSERT_TRUE(file.open("technique\\car.txt"));
  EXPECT_EQ(std::vector<std::uint8_t>(file.data(), file.data() + file.size()), bytes);
  std::string line;
  EXPECT_TRUE(file.readLine(line));
  EXPECT_EQ(line, "texture textures\\car0.jpg");

  // The same path written again with other contents is read afresh.
  ASSERT_TRUE(writeRarArchive(archive, {{"technique\\car.txt", {'n', 'e', 'w'}}}, RarWriteOptions{}));
  // A fresh open must return the new contents "new", not anything kept from the first open.
  DataFile again;
  ASSERT_TRUE(again.open("technique\\car.txt"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.data()), again.size()), "new");
  setArchivePath(previous);
}

}  // namespace
}  // namespace data
