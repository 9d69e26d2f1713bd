// Whole runs of the built veltrano.scr under Wine, in a window on Xvfb, with
// the Linux build's content archive: the race is drawn, the run options
// work, and the frame matches the Linux program's frame of the same seed and
// frame number (VELTRANO_LINUX_FRAME names it when the test script made one).
#include <windows.h>

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "win32/saver_process.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

bool readPng(const std::string& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

class SaverRunWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testsupport::makeTempFolder("veltrano-run");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Runs veltrano.scr with `arguments`, its standard error into a file; the exit status.
  int run(const std::string& arguments) {
    return win32test::waitForExit(win32test::startSaver(arguments, path("stderr.txt")), 240000);
  }
  std::string path(const char* name) const { return (fs::path(folder_) / name).string(); }
  std::string dataFolder() const { return (fs::path(win32test::programFolder()).parent_path() / "share" / "veltrano").string(); }
  std::string text(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string folder_;
};

TEST_F(SaverRunWin32, DrawsTheRaceAndMatchesTheLinuxFrame) {
  const std::string arguments = "--window --seed 7 --fixed-dt 0.02 --frames 150 --clock=off --data \"" +
                                dataFolder() + "\" --screenshot \"" + path("frame.png") + "\" --trace \"" +
                                path("trace.jsonl") + "\" --bench \"" + path("bench.json") + "\"";
  ASSERT_EQ(run(arguments), 0) << text("stderr.txt");

  Picture frame;
  ASSERT_TRUE(readPng(path("frame.png"), frame));
  EXPECT_EQ(frame.width, 800);
  EXPECT_EQ(frame.height, 600);
  // Not blank: the picture has many colours, not one fill.
  std::vector<bool> seen(1 << 15);
  int colours = 0;
  for (std::size_t i = 0; i + 2 < frame.rgb.size(); i += 3) {
    const int key = (frame.rgb[i] >> 3) << 10 | (frame.rgb[i + 1] >> 3) << 5 | frame.rgb[i + 2] >> 3;
    if (!seen[key]) {
      seen[key] = true;
      ++colours;
    }
  }
  EXPECT_GT(colours, 200);

  // One JSON line per frame, with Unix line ends; the bench record names the frames.
  const std::string trace = text("trace.jsonl");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 150);
  EXPECT_EQ(trace.find('\r'), std::string::npos);
  EXPECT_NE(text("bench.json").find("\"frames\""), std::string::npos);

  const char* linuxFrame = std::getenv("VELTRANO_LINUX_FRAME");
  if (linuxFrame == nullptr || *linuxFrame == '\0') GTEST_SKIP() << "no Linux frame to compare with";
  Picture reference;
  ASSERT_TRUE(readPng(linuxFrame, reference)) << linuxFrame;
  ASSERT_EQ(reference.rgb.size(), frame.rgb.size());
  long long total = 0;
  int largest = 0;
  for (std::size_t i = 0; i < frame.rgb.size(); ++i) {
    const int d = std::abs(int(frame.rgb[i]) - int(reference.rgb[i]));
    total += d;
    largest = std::max(largest, d);
  }
  const double mean = static_cast<double>(total) / static_cast<double>(frame.rgb.size());
  std::printf("Wine frame against the Linux frame: mean difference %.4f, largest %d (of 255)\n", mean, largest);
  EXPECT_LT(mean, 1.0);
}

TEST_F(SaverRunWin32, AWrongOptionFailsWithAMessage) {
  EXPECT_NE(run("--frames nonsense"), 0);
  EXPECT_FALSE(text("stderr.txt").empty());
}

TEST_F(SaverRunWin32, AMissingArchiveFailsWithAMessage) {
  EXPECT_NE(run("--window --frames 3 --data \"" + path("nowhere") + "\""), 0);
  EXPECT_NE(text("stderr.txt").find("nowhere"), std::string::npos) << text("stderr.txt");
}

// A data folder that cannot be entered is named, in Windows' separators,
// with where it came from: the --data option, the Path setting, or the
// default beside the program when the registry has no Path.
TEST_F(SaverRunWin32, AMissingDataFolderIsNamedWithWhereItCameFrom) {
  const char* key = "Software\\Korvessa\\Veltrano";
  const std::string location = "HKEY_CURRENT_USER\\Software\\Korvessa\\Veltrano";
  // A copy of the program in a folder of its own, with no data beside it.
  const std::string program = path("veltrano.scr");
  ASSERT_TRUE(CopyFileA((win32test::programFolder() + "\\veltrano.scr").c_str(), program.c_str(), FALSE));
  struct Case {
    const char* label;
    const char* pathSetting;  // nullptr: no Path value
    std::string arguments;
    std::string said;
  };
  const std::string nowhere = fs::path(path("nowhere")).make_preferred().string();
  const Case cases[] = {
      {"no Path value", nullptr, "",
       "cannot open the data folder \"" + fs::path(folder_).make_preferred().string() +
           "\\..\\share\\veltrano\" (the default, beside the program: "
       "there is no Path setting in " + location + ")"},
      {"a Path value", nowhere.c_str(), "",
       "cannot open the data folder \"" + nowhere + "\" (the Path setting in " + location + ")"},
      {"the --data option", nowhere.c_str(), "--data \"" + nowhere + "\" ",
       "cannot open the data folder \"" + nowhere + "\" (given by --data)"},
  };
  for (const Case& c : cases) {
    RegDeleteTreeA(HKEY_CURRENT_USER, key);
    if (c.pathSetting) {
      ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, key, "Path", REG_SZ, c.pathSetting,
                                static_cast<DWORD>(std::strlen(c.pathSetting) + 1)),
                ERROR_SUCCESS);
    }
    const int status = win32test::waitForExit(
        win32test::startProgram(program, c.arguments + "--window --frames 3", path("stderr.txt")), 240000);
    EXPECT_EQ(status, 1) << c.label;
    std::string said = text("stderr.txt");
    said.erase(std::remove(said.begin(), said.end(), '\r'), said.end());  // stderr is a text stream here
    EXPECT_EQ(said, "veltrano: " + c.said + "\n") << c.label;
  }
  RegDeleteTreeA(HKEY_CURRENT_USER, key);
}

}  // namespace
