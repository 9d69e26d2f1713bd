#include "shell/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fake_platform.h"
#include "support/temp_folder.h"
#include "shell/settings.h"
#include "support/file_text.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::reset();
    folder_ = testsupport::makeTempFolder("veltrano-settings");
    ASSERT_FALSE(folder_.empty());
    fake::state().configFolder = folder_;
    fake::state().desktop = {1680, 1050, 24, 60};
    settings() = Settings();
  }
  void TearDown() override { fs::remove_all(folder_); }

  void writeFile(const std::string& text) {
    fs::create_directories(folder_ + "/Korvessa");
    std::ofstream(settingsFilePath(), std::ios::binary) << text;
  }
  std::string readFile() { return testsupport::fileText(settingsFilePath()); }

  std::string folder_;
};

TEST_F(SettingsStore, MissingFileGivesTheDefaultSet) {
  loadSettings();
  const Settings& s = settings();
  EXPECT_EQ(s.UseDesktop, 1);
  EXPECT_EQ(s.EnableMusic, 1);
  EXPECT_EQ(s.Volume, 100);
  EXPECT_EQ(s.Gamma, 50);
  EXPECT_EQ(s.ShowClock, 1);
  EXPECT_EQ(s.ShowFPS, 0);
  EXPECT_EQ(s.VSync, 0);
  EXPECT_EQ(s.MouseExit, 0);
  EXPECT_EQ(s.DefGamma, 1);
  // Width, Height and Depth default to the desktop's mode.
  EXPECT_EQ(s.Width, 1680);
  EXPECT_EQ(s.Height, 1050);
  EXPECT_EQ(s.Depth, 24);
  // Path defaults to the data folder beside the installed program.
  EXPECT_STREQ(s.Path, "/opt/veltrano/bin/../share/veltrano");
}

TEST_F(SettingsStore, LoadRules) {
  writeFile("DefGamma=1\nGamma=80\nShowFPS=7\nMouseExit=0\nWidth=1024\nHeight=768\nDepth=16\n"
            "Volume=35\nPath=/srv/veltrano\n");
  loadSettings();
  const Settings& s = settings();
  EXPECT_EQ(s.Gamma, 50) << "DefGamma on forces neutral brightness";
  EXPECT_EQ(s.ShowFPS, 1) << "any non-zero flag loads as 1";
  EXPECT_EQ(s.Width, 1024);
  EXPECT_EQ(s.Height, 768);
  EXPECT_EQ(s.Depth, 16);
  EXPECT_EQ(s.Volume, 35);
  EXPECT_STREQ(s.Path, "/srv/veltrano");

  writeFile("DefGamma=0\nGamma=80\n");
  loadSettings();
  EXPECT_EQ(settings().Gamma, 80);
}

TEST_F(SettingsStore, BadValuesTakeDefaultsAndGoodOnesStay) {
  struct Case {
    const char* line;
    std::int32_t Settings::*field;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"Volume=250", &Settings::Volume, 100},     // out of range
      {"Volume=-3", &Settings::Volume, 100},
      {"Width=abc", &Settings::Width, 1680},      // not a number
      {"Width=99999999999", &Settings::Width, 1680},  // beyond 32 bits
      {"Height=", &Settings::Height, 1050},
      {"Depth=32x", &Settings::Depth, 24},        // trailing garbage
      {"Gamma=101", &Settings::Gamma, 50},
      {"Detail=-7", &Settings::Detail, -7},       // any number is a valid Detail
  };
  for (const Case& c : cases) {
    writeFile(std::string("DefGamma=0\nMouseExit=1\n") + c.line + "\n");
    loadSettings();
    EXPECT_EQ(settings().*(c.field), c.expected) << c.line;
    EXPECT_EQ(settings().MouseExit, 1) << "good value kept beside " << c.line;
  }
}

TEST_F(SettingsStore, BinaryTruncatedAndOverlongContentLoadsDefaults) {
  std::string binary("Volume=\0\xff\xfe=\n\x01\x02ShowFPS", 20);
  writeFile(binary);
  loadSettings();
  EXPECT_EQ(settings().Volume, 100);
  EXPECT_EQ(settings().ShowFPS, 0);

  writeFile("Path=" + std::string(255, 'p') + "\n");
  loadSettings();
  EXPECT_STREQ(settings().Path, "/opt/veltrano/bin/../share/veltrano") << "an over-long Path is missing";
}

TEST_F(SettingsStore, SaveRoundTripsKeepsPathAndUnknownLines) {
  writeFile("# written by the installer\nPath=/srv/veltrano\nColour=blue\nShowFPS=7\n");
  loadSettings();
  settings().Volume = 12;
  settings().TimeFormat = 1;
  settings().Gamma = 70;
  settings().DefGamma = 0;
  std::strcpy(settings().Path, "/elsewhere");  // never written
  ASSERT_TRUE(saveSettings());

  const std::string text = readFile();
  EXPECT_NE(text.find("# written by the installer\n"), std::string::npos);
  EXPECT_NE(text.find("Path=/srv/veltrano\n"), std::string::npos);
  EXPECT_EQ(text.find("/elsewhere"), std::string::npos);
  EXPECT_NE(text.find("Colour=blue\n"), std::string::npos);
  EXPECT_NE(text.find("ShowFPS=1\n"), std::string::npos) << "a flag stored as 7 is saved back as 1";
  EXPECT_EQ(text.find("ShowFPS=7"), std::string::npos);

  settings() = Settings();
  loadSettings();
  EXPECT_EQ(settings().Volume, 12);
  EXPECT_EQ(settings().TimeFormat, 1);
  EXPECT_EQ(settings().Gamma, 70);
  EXPECT_STREQ(settings().Path, "/srv/veltrano");
}

// A file edited by hand may name a setting twice: load takes the last line,
// so the save rewrites that one and drops the earlier ones.
TEST_F(SettingsStore, RepeatedNamesSaveTheLineLoadReads) {
  writeFile("Volume=10\n# mine\nShowFPS=1\nVolume=20\nColour=blue\nVolume=30\nPath=/srv/a\nPath=/srv/b\n");
  loadSettings();
  EXPECT_EQ(settings().Volume, 30);
  settings().Volume = 55;  // as the dialog would
  ASSERT_TRUE(saveSettings());
  const std::string text = readFile();
  EXPECT_EQ(text.rfind("# mine\nShowFPS=1\nColour=blue\nVolume=55\nPath=/srv/a\nPath=/srv/b\n", 0), 0u) << text;
  settings() = Settings();
  loadSettings();
  EXPECT_EQ(settings().Volume, 55) << "the change survives";
  EXPECT_STREQ(settings().Path, "/srv/b");
}

// Only a regular file is read: a FIFO would block forever and a link to
// /dev/zero would be read until memory runs out.
TEST_F(SettingsStore, AFileThatIsNoRegularFileIsRefusedAtOnce) {
  const std::string path = settingsFilePath();
  fs::create_directories(fs::path(path).parent_path());
  struct Case {
    const char* name;
    void (*make)(const std::string&);
  };
  const Case cases[] = {
#ifndef _WIN32  // FIFOs and devices are POSIX things
      {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
#endif
      {"folder", [](const std::string& p) { fs::create_directory(p); }},
  };
  for (const Case& c : cases) {
    fs::remove_all(path);
    c.make(path);
    settings().Volume = 3;
    std::string problem;
    EXPECT_FALSE(loadSettings(problem)) << c.name;
    EXPECT_EQ(problem, "the settings file " + path + " is not a regular file") << c.name;
    EXPECT_EQ(settings().Volume, 100) << c.name << ": defaults in memory";
  }
  fs::remove_all(path);
  std::string problem;
  EXPECT_TRUE(loadSettings(problem)) << "a missing file is no problem: " << problem;
}

TEST_F(SettingsStore, FailedSaveLeavesTheOldFileIntact) {
  writeFile("Volume=33\n");
  // The temporary file cannot be made: the save stops before the rename.
  fs::create_directories(settingsFilePath() + ".tmp");
  settings().Volume = 99;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(saveSettings());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot save the settings"), std::string::npos);
  EXPECT_EQ(readFile(), "Volume=33\n");
}

TEST_F(SettingsStore, UnwritableFolderFailsWithAMessage) {
  fake::state().configFolder = "/proc/veltrano-cannot-exist";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(saveSettings());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot save the settings"), std::string::npos);
}

}  // namespace
}  // namespace shell
