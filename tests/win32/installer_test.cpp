// The installer under Wine: a silent install puts the saver, its content and
// the archive tool under Program Files\Veltrano, writes Path and makes
// Veltrano the current screen saver; the installed saver then runs from the
// registry's Path alone; the uninstaller takes files and keys away again.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"
#include "win32/saver_process.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSettingsKey[] = "Software\\Korvessa\\Veltrano";
constexpr char kDesktopKey[] = "Control Panel\\Desktop";

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A REG_SZ under HKCU; "" when missing.
std::string userText(const char* key, const char* name) {
  char text[1024] = "";
  DWORD size = sizeof text;
  if (RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) return "";
  return text;
}

std::string shortPath(const std::string& path) {
  char result[MAX_PATH] = "";
  const DWORD n = GetShortPathNameA(path.c_str(), result, sizeof result);
  return n > 0 && n < sizeof result ? result : path;
}

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableA("VELTRANO_NO_MESSAGE_BOXES", "1");
    RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
    folder_ = testsupport::makeTempFolder("veltrano-install");
    ASSERT_FALSE(folder_.empty());
    char programFiles[MAX_PATH] = "";
    ASSERT_GT(GetEnvironmentVariableA("ProgramW6432", programFiles, sizeof programFiles), 0u);
    installed_ = fs::path(programFiles) / "Veltrano";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    fs::remove_all(installed_, ignored);
    RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
  }
  int runLogged(const std::string& program, const std::string& arguments, DWORD milliseconds = 240000) {
    return win32test::waitForExit(win32test::startProgram(program, arguments, log()), milliseconds);
  }
  std::string log() const { return (fs::path(folder_) / "log.txt").string(); }

  std::string folder_;
  fs::path installed_;
};

TEST_F(Installer, SilentInstallRunsFromPathAloneAndUninstallRemovesEverything) {
  const std::string setup = win32test::programFolder() + "\\veltrano-setup.exe";
  ASSERT_TRUE(fs::exists(setup)) << setup;
  ASSERT_EQ(runLogged(setup, "/S"), 0) << readText(log());

  for (const char* name : {"veltrano.scr", "veltrano-rar.exe", "data.rar", "uninstall.exe"}) {
    EXPECT_TRUE(fs::is_regular_file(installed_ / name)) << name;
  }
  EXPECT_FALSE(fs::exists(installed_ / "preview.png")) << "the pictures are resources of veltrano.scr";
  EXPECT_EQ(userText(kSettingsKey, "Path"), installed_.string());
  const std::string saver = (installed_ / "veltrano.scr").string();
  EXPECT_EQ(_stricmp(userText(kDesktopKey, "SCRNSAVE.EXE").c_str(), shortPath(saver).c_str()), 0)
      << userText(kDesktopKey, "SCRNSAVE.EXE");

  // A full-screen run started from elsewhere, with no --data: the content
  // can only come from the registry's Path.
  const std::string frame = (fs::path(folder_) / "installed.png").string();
  ASSERT_EQ(runLogged(saver, "/s --seed 3 --fixed-dt 0.02 --frames 30 --screenshot \"" + frame + "\""), 0)
      << readText(log());
  EXPECT_GT(fs::file_size(frame), 10000u);

  // In place (_?=), so the uninstaller is done when it ends.
  ASSERT_EQ(runLogged((installed_ / "uninstall.exe").string(), "/S _?=" + installed_.string()), 0) << readText(log());
  for (const char* name : {"veltrano.scr", "veltrano-rar.exe", "data.rar"}) {
    EXPECT_FALSE(fs::exists(installed_ / name)) << name;
  }
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(userText(kDesktopKey, "SCRNSAVE.EXE"), "");
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Veltrano", 0,
                          KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
}

}  // namespace
