// The settings in Wine's registry, under HKCU\Software\Korvessa\Veltrano:
// every setting a REG_DWORD, Path a REG_SZ that saving leaves alone; values
// missing, of the wrong type or out of range load as their defaults.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/settings.h"
#include "shell/settings_store.h"

namespace shell {
namespace {

constexpr char kKey[] = "Software\\Korvessa\\Veltrano";

class SettingsRegistry : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }

  static void put(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS) << name;
    RegCloseKey(key);
  }
  static void putNumber(const char* name, DWORD value) { put(name, REG_DWORD, &value, sizeof value); }
  static void putText(const char* name, const char* text) {
    put(name, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
  }
  // The value's type and, for a REG_DWORD, its number; REG_NONE when missing.
  static DWORD stored(const char* name, DWORD& number) {
    DWORD type = REG_NONE, size = 0;
    if (RegGetValueA(HKEY_CURRENT_USER, kKey, name, RRF_RT_ANY, &type, nullptr, &size) != ERROR_SUCCESS) {
      return REG_NONE;
    }
    size = sizeof number;
    if (type == REG_DWORD) RegGetValueA(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_DWORD, nullptr, &number, &size);
    return type;
  }
};

TEST_F(SettingsRegistry, SavedValuesAreDwordsThatLoadBackAndPathStays) {
  putText("Path", "C:\\Program Files\\Veltrano");
  Settings& s = settings();
  s = Settings();
  s.Width = 1024;
  s.Height = 768;
  s.Volume = 35;
  s.Gamma = 70;
  s.DefGamma = 0;
  s.Detail = -3;
  s.ShowFPS = 1;
  s.EnableMusic = 0;
  s.TimeFormat = 1;
  std::string problem;
  ASSERT_TRUE(saveSettings(problem)) << problem;

  DWORD number = 0;
  EXPECT_EQ(stored("Width", number), static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(number, 1024u);
  EXPECT_EQ(stored("Detail", number), static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(number, 0xFFFFFFFDu) << "a negative number is its 32-bit pattern";
  EXPECT_EQ(stored("EnableMusic", number), static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(number, 0u);
  EXPECT_EQ(stored("Path", number), static_cast<DWORD>(REG_SZ)) << "saving leaves the installer's Path alone";

  s = Settings();
  ASSERT_TRUE(loadSettings(problem)) << problem;
  EXPECT_EQ(s.Width, 1024);
  EXPECT_EQ(s.Height, 768);
  EXPECT_EQ(s.Volume, 35);
  EXPECT_EQ(s.Gamma, 70);
  EXPECT_EQ(s.DefGamma, 0);
  EXPECT_EQ(s.Detail, -3);
  EXPECT_EQ(s.ShowFPS, 1);
  EXPECT_EQ(s.EnableMusic, 0);
  EXPECT_EQ(s.TimeFormat, 1);
  EXPECT_STREQ(s.Path, "C:\\Program Files\\Veltrano");
}

TEST_F(SettingsRegistry, MissingWrongTypeAndOutOfRangeValuesTakeTheirDefaults) {
  // No key at all: the whole default set, the data folder beside the program.
  std::string problem;
  ASSERT_TRUE(loadSettings(problem)) << problem;
  const Settings defaults = settings();
  EXPECT_EQ(defaults.Volume, 100);
  EXPECT_NE(std::string(defaults.Path).find("share"), std::string::npos) << defaults.Path;

  const std::uint64_t wide = 40;
  const unsigned char bytes[4] = {40, 0, 0, 0};
  putText("Volume", "40");                         // a number stored as text
  put("Gamma", REG_QWORD, &wide, sizeof wide);      // a number of the wrong width
  put("Height", REG_BINARY, bytes, sizeof bytes);   // the right bytes, the wrong type
  putNumber("Width", 0);                            // below the range
  putNumber("Depth", 65);                           // above the range
  putNumber("DefGamma", 0);                         // good: Gamma then stays as loaded
  putNumber("ShowFPS", 7);                          // a flag: any non-zero is on
  putNumber("Path", 5);                             // Path must be text
  ASSERT_TRUE(loadSettings(problem)) << problem;
  const Settings& s = settings();
  EXPECT_EQ(s.Volume, defaults.Volume);
  EXPECT_EQ(s.Gamma, defaults.Gamma);
  EXPECT_EQ(s.Height, defaults.Height);
  EXPECT_EQ(s.Width, defaults.Width);
  EXPECT_EQ(s.Depth, defaults.Depth);
  EXPECT_EQ(s.DefGamma, 0);
  EXPECT_EQ(s.ShowFPS, 1);
  EXPECT_STREQ(s.Path, defaults.Path);

  // Out of range by sign: a DWORD above 2^31 is a negative number.
  putNumber("Volume", 0xFFFFFFFFu);
  putNumber("Gamma", 101);
  ASSERT_TRUE(loadSettings(problem)) << problem;
  EXPECT_EQ(settings().Volume, defaults.Volume);
  EXPECT_EQ(settings().Gamma, defaults.Gamma);
}

}  // namespace
}  // namespace shell
