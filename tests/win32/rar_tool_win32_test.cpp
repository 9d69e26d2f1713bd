// veltrano-rar.exe extracting under Wine: members land along their own
// paths; an existing file is kept unless -o; names Windows would take for a
// device, a drive or a data stream, and names leaving the folder, are
// refused while the rest is written.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/rar_writer.h"
#include "support/temp_folder.h"
#include "win32/saver_process.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, so a missing
// output compares unequal to any expected text.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The name goes into the archive unchanged, so slashes, backslashes, colons and dots reach the
// tool exactly as written here.
data::RarMemberInput member(const std::string& name, const std::string& text) {
  return data::RarMemberInput{name, std::vector<std::uint8_t>(text.begin(), text.end())};
}

// Each test gets its own temporary folder, which TearDown removes with errors ignored, so archives
// and extracted files never carry over between tests.
class RarToolWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testsupport::makeTempFolder("veltrano-rar");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // Runs veltrano-rar.exe; its exit status, its output in `output_`.
  int rar(const std::string& arguments) {
    const std::string program = win32test::programFolder() + "\\veltrano-rar.exe";
    const std::string log = (fs::path(folder_) / "output.txt").string();
    // The output file is read only after the process ends or the 60-second wait runs out, so it
    // holds everything the tool wrote.
    const int status = win32test::waitForExit(win32test::startProgram(program, arguments, log), 60000);
    // Overwritten on every call, so checks on output_ refer to the latest run only.
    output_ = readText(log);
    return status;
  }
  fs::path path(const char* name) const { return fs::path(folder_) / name; }
  std::string folder_, output_;
};

TEST_F(RarToolWin32, ExtractsAlongMemberPathsAndKeepsExistingFilesUnlessAsked) {
  const std::string archive = path("good.rar").string();
  // "a/b\\c.txt" mixes both separators; the check below expects each one to start a new folder,
  // giving a/b/c.txt.
  ASSERT_TRUE(data::writeRarArchive(archive,
                                    {member("land.txt", "flat"), member("meshes\\car.dat", "four wheels"),
                                     member("a/b\\c.txt", "deep")},
                                    data::RarWriteOptions{}));
  const fs::path out = path("out");
  ASSERT_EQ(rar("extract-all \"" + archive + "\" \"" + out.string() + "\""), 0) << output_;
  EXPECT_EQ(readText(out / "land.txt"), "flat");
  EXPECT_EQ(readText(out / "meshes" / "car.dat"), "four wheels");
  EXPECT_EQ(readText(out / "a" / "b" / "c.txt"), "deep");

  // Replacing land.txt with other text makes a kept file and an overwritten one distinguishable in
  // the checks below.
  std::ofstream(out / "land.txt", std::ios::binary) << "mine";
  EXPECT_EQ(rar("extract-all \"" + archive + "\" \"" + out.string() + "\""), 1);
  EXPECT_NE(output_.find("exists"), std::string::npos) << output_;
  EXPECT_EQ(readText(out / "land.txt"), "mine") << "kept without -o";
  EXPECT_EQ(rar("extract-all \"" + archive + "\" \"" + out.string() + "\" -o"), 0) << output_;
  EXPECT_EQ(readText(out / "land.txt"), "flat");
}

TEST_F(RarToolWin32, NamesWindowsCannotHoldAreRefusedAndTheRestIsWritten) {
  const std::string archive = path("hostile.rar").string();
  ASSERT_TRUE(data::writeRarArchive(archive,
                                    {member("CON", "device"), member("dir\\nul.txt", "device"),
                                     member("c:evil.txt", "drive"), member("file.txt:stream", "stream"),
                                     member("..\\outside.txt", "escape"), member("fine.txt", "fine")},
                                    data::RarWriteOptions{}));
  const fs::path out = path("out");
  // Status 1 reports the refusals even though fine.txt is still extracted.
  EXPECT_EQ(rar("extract-all \"" + archive + "\" \"" + out.string() + "\""), 1);
  EXPECT_EQ(readText(out / "fine.txt"), "fine");
  for (const char* refused : {"CON", "nul.txt", "c:evil.txt", "file.txt:stream", "outside.txt"}) {
    EXPECT_NE(output_.find(refused), std::string::npos) << refused << " not reported: " << output_;
  }
  // "..\\outside.txt" would land in folder_ itself, one level above out.
  EXPECT_FALSE(fs::exists(path("outside.txt")));
  // Writing to "file.txt:stream" would also create file.txt, so its absence shows the stream was
  // refused.
  EXPECT_FALSE(fs::exists(out / "file.txt"));
  std::error_code ignored;
  // Exactly one entry also means the folder "dir" was not made for the refused nul.txt; a missing
  // out folder would count 0 and fail.
  EXPECT_EQ(std::distance(fs::directory_iterator(out, ignored), fs::directory_iterator()), 1)
      << "only fine.txt was written";
}

}  // namespace
