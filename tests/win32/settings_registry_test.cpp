// The settings in Wine's registry, under HKCU\Software\Korvessa\Veltrano:
// every setting a REG_DWORD, Path a REG_SZ that saving leaves alone; values
// missing or of the wrong type load as their defaults, out of range as their
// defaults or, for the sliders' values, the nearest end of the range.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

}

// Values as a user or a tool may have written them with regedit, and what
// that user expects: names in any case, out-of-range slider values at the
// end of their range, a Path of any length and one with %VARIABLES%.
TEST_F(SettingsRegistry, ValuesLoadAsTheUserWroteThem) {
  std::string problem;
  ASSERT_TRUE(loadSettings(problem)) << problem;
  const Settings defaults = settings();
  static const std::string longPath = "C:\\" + std::string(1500, 'p');
  struct Value {
    const char* name;
    DWORD type;
    std::string text;  // REG_SZ and REG_EXPAND_SZ
    DWORD number;      // REG_DWORD
  };
  struct Case {
    const char* label;
    std::vector<Value> values;
    void (*expect)(Settings&);
  };
  const Case cases[] = {
      {"names in another case",
       {{"showclock", REG_DWORD, "", 0}, {"VOLUME", REG_DWORD, "", 30}, {"path", REG_SZ, "C:\\v", 0}},
       [](Settings& s) { s.ShowClock = 0, s.Volume = 30, std::strcpy(s.Path, "C:\\v"); }},
      {"out of range",
       {{"DefGamma", REG_DWORD, "", 0}, {"Volume", REG_DWORD, "", 150}, {"Gamma", REG_DWORD, "", 0xFFFFFFFFu},
        {"Width", REG_DWORD, "", 0}, {"Depth", REG_DWORD, "", 99}, {"ShowFPS", REG_DWORD, "", 0x80000000u}},
       [](Settings& s) { s.DefGamma = 0, s.Volume = 100, s.Gamma = 0, s.ShowFPS = 1; }},
      {"a very long Path", {{"Path", REG_SZ, longPath, 0}}, [](Settings& s) { std::strcpy(s.Path, longPath.c_str()); }},
      {"a Path with a variable", {{"Path", REG_EXPAND_SZ, "%VELTRANO_TEST_DRIVE%\\Veltrano", 0}},
       [](Settings& s) { std::strcpy(s.Path, "Q:\\Veltrano"); }},
      {"an empty Path", {{"Path", REG_SZ, "", 0}, {"ShowFPS", REG_DWORD, "", 1}}, [](Settings& s) { s.ShowFPS = 1; }},
  };
  SetEnvironmentVariableA("VELTRANO_TEST_DRIVE", "Q:");
  for (const Case& c : cases) {
    RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
    for (const Value& v : c.values) {
      if (v.type == REG_DWORD) {
        putNumber(v.name, v.number);
      } else {
        put(v.name, v.type, v.text.c_str(), static_cast<DWORD>(v.text.size() + 1));
      }
    }
    Settings expected = defaults;
    c.expect(expected);
    ASSERT_TRUE(loadSettings(problem)) << c.label << ": " << problem;
    const Settings& s = settings();
    EXPECT_EQ(s.ShowClock, expected.ShowClock) << c.label;
    EXPECT_EQ(s.ShowFPS, expected.ShowFPS) << c.label;
    EXPECT_EQ(s.DefGamma, expected.DefGamma) << c.label;
    EXPECT_EQ(s.Volume, expected.Volume) << c.label;
    EXPECT_EQ(s.Gamma, expected.Gamma) << c.label;
    EXPECT_EQ(s.Width, expected.Width) << c.label;
    EXPECT_EQ(s.Depth, expected.Depth) << c.label;
    EXPECT_STREQ(s.Path, expected.Path) << c.label;
  }
  SetEnvironmentVariableA("VELTRANO_TEST_DRIVE", nullptr);

  // A Path too long to name any folder is refused with a message.
  RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
  putText("Path", ("C:\\" + std::string(5000, 'p')).c_str());
  EXPECT_FALSE(loadSettings(problem));
  EXPECT_EQ(problem, "the Path setting in HKEY_CURRENT_USER\\Software\\Korvessa\\Veltrano is 5003 characters long, "
                     "longer than any folder name can be");
  EXPECT_STREQ(settings().Path, defaults.Path);
}

}  // namespace
}  // namespace shell
