/*
 * Tests loading and saving of the shared Settings record through a settings file under the fake
 * platform's config folder, which SetUp points at a fresh temporary folder. loadSettings fills
 * settings() from the file, starting from defaults taken partly from the fake desktop mode. It
 * reads UTF-8 with or without a mark and both UTF-16 orders, and clamps out-of-range numbers or
 * replaces bad ones. The overload with a string also reports why a file was refused. saveSettings
 * rewrites only the known values in the existing file, keeping its encoding, mark, line ends,
 * unknown lines and Path. Many tests reset settings() and load again to check that what was saved
 * reads back.
 */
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
#include "shell/settings_text.h"
#include "support/file_text.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

class SettingsStore : public ::testing::Test {
 protected:
  // settings() is one record shared by every test, so it is reset here; the first three numbers of
  // the desktop mode become the Width, Height and Depth defaults.
  void SetUp() override {
    fake::reset();
    folder_ = testsupport::makeTempFolder("veltrano-settings");
    ASSERT_FALSE(folder_.empty());
    fake::state().configFolder = folder_;
    fake::state().desktop = {1680, 1050, 24, 60};
    settings() = Settings();
  }
  // Removes the temporary folder with everything a test left in it, including FIFOs, links and the
  // .tmp folder.
  void TearDown() override { fs::remove_all(folder_); }

  // The folder is made first because ofstream makes no folders, and binary mode writes the bytes
  // exactly, so CR LF and UTF-16 cases reach the loader unchanged.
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

  // With DefGamma off, the stored Gamma of 80 is used as it stands.
  writeFile("DefGamma=0\nGamma=80\n");
  loadSettings();
  EXPECT_EQ(settings().Gamma, 80);
}

TEST_F(SettingsStore, BadValuesTakeDefaultsAndGoodOnesStay) {
  struct Case {
    const char* line;
    // This is a pointer to the member each case checks, read back with .* below.
    std::int32_t Settings::*field;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"Volume=250", &Settings::Volume, 100},     // out of range: the nearest end
      {"Volume=-3", &Settings::Volume, 0},
      {"Width=abc", &Settings::Width, 1680},      // not a number
      {"Width=99999999999", &Settings::Width, 1680},  // beyond 32 bits
      {"Height=", &Settings::Height, 1050},
      {"Depth=32x", &Settings::Depth, 24},        // trailing garbage
      {"Gamma=101", &Settings::Gamma, 100},
      {"Gamma=-1", &Settings::Gamma, 0},
      {"Width=0", &Settings::Width, 1680},        // no mode: the default
      {"Depth=65", &Settings::Depth, 24},
      {"Detail=-7", &Settings::Detail, -7},       // any number is a valid Detail
  };
  for (const Case& c : cases) {
    // DefGamma=0 comes first so the Gamma cases are not forced to 50, and MouseExit=1 must survive
    // whatever the bad line does to its own field.
    writeFile(std::string("DefGamma=0\nMouseExit=1\n") + c.line + "\n");
    loadSettings();
    EXPECT_EQ(settings().*(c.field), c.expected) << c.line;
    EXPECT_EQ(settings().MouseExit, 1) << "good value kept beside " << c.line;
  }
}

TEST_F(SettingsStore, BinaryAndTruncatedContentLoadsDefaults) {
  // The explicit length keeps the zero byte and everything after it, which a plain C string would
  // cut off at the zero.
  std::string binary("Volume=\0\xff\xfe=\n\x01\x02ShowFPS", 20);
  writeFile(binary);
  loadSettings();
  // Neither the broken Volume value nor the damaged text after it changes anything, so both fields
  // keep their defaults.
  EXPECT_EQ(settings().Volume, 100);
  EXPECT_EQ(settings().ShowFPS, 0);
}

// The record as one line, so a wrong field shows in the failure.
std::string described(const Settings& s) {
  std::ostringstream out;
  // The one-byte flags are cast to int so they print as numbers rather than as characters.
  out << "EnableMusic=" << int(s.EnableMusic) << " EnableSFX=" << int(s.EnableSFX) << " ShowClock="
      << int(s.ShowClock) << " ShowFlame=" << int(s.ShowFlame) << " ShowFPS=" << int(s.ShowFPS)
      << " VSync=" << int(s.VSync) << " UseDesktop=" << int(s.UseDesktop) << " MouseExit=" << int(s.MouseExit)
      << " DefGamma=" << int(s.DefGamma) << " Random=" << int(s.Random) << " TimeFormat=" << int(s.TimeFormat)
      << " English=" << int(s.English) << " Detail=" << s.Detail << " Volume=" << s.Volume << " Gamma=" << s.Gamma
      << " Width=" << s.Width << " Height=" << s.Height << " Depth=" << s.Depth << " Path=" << s.Path;
  return out.str();
}

// UTF-16 bytes of ASCII text, after the byte-order mark.
std::string utf16(const std::string& text, bool bigEndian) {
  // The mark comes first, then each char becomes one two-byte unit in the chosen order, so 'A'
  // gives "A\0" little-endian and "\0A" big-endian; this only holds for ASCII text.
  std::string out = bigEndian ? "\xfe\xff" : "\xff\xfe";
  for (char c : text) {
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

// Settings files as editors on every system save them, and what a user who
// wrote them expects to get: every line read, whatever the encoding, line
// ends, letter case or repetition; numbers beyond a slider's range at its
// end; a long Path taken whole.
TEST_F(SettingsStore, FileBytesLoadAsTheUserWroteThem) {
  struct Case {
    const char* label;
    std::string bytes;
    void (*expect)(Settings&);  // turns the default record into the expected one
  };
  // 1500 characters after "/srv/": the whole value must be loaded.
  const std::string longPath = "/srv/" + std::string(1500, 'p');
  // The expectation lambdas are plain function pointers and cannot capture, so the long path
  // reaches them through this static.
  static std::string longPathSeen;
  longPathSeen = longPath;
  // In the out-of-range case only Volume, Gamma and ShowFPS change: 150 becomes 100, -20 becomes 0
  // and -4 becomes 1. Width 0, Height 40000 and Depth 99 fall back to the defaults, and an empty
  // Path keeps the default too.
  const Case cases[] = {
      {"UTF-8 mark before the first setting", "\xef\xbb\xbfShowClock=0\nVolume=40\n",
       [](Settings& s) { s.ShowClock = 0, s.Volume = 40; }},
      {"CR LF line ends", "ShowClock=0\r\nVolume=40\r\nPath=/srv/v\r\n",
       [](Settings& s) { s.ShowClock = 0, s.Volume = 40, std::strcpy(s.Path, "/srv/v"); }},
      {"UTF-16 little-endian with its mark", utf16("ShowClock=0\r\nVolume=40\r\nPath=/srv/v\r\n", false),
       [](Settings& s) { s.ShowClock = 0, s.Volume = 40, std::strcpy(s.Path, "/srv/v"); }},
      {"UTF-16 big-endian with its mark", utf16("ShowClock=0\nVolume=40\n", true),
       [](Settings& s) { s.ShowClock = 0, s.Volume = 40; }},
      {"UTF-16 Path beyond ASCII", std::string("\xff\xfeP\0a\0t\0h\0=\0/\0\xe9\0\x3d\xd8\x00\xde\n\0", 22),
       [](Settings& s) { std::strcpy(s.Path, "/\xc3\xa9\xf0\x9f\x98\x80"); }},
      {"UTF-16 cut inside a character", std::string("\xff\xfeS\0h\0o\0w\0F\0P\0S\0=\0001\0\n", 21),
       [](Settings& s) { s.ShowFPS = 1; }},
      {"a name repeated: the last counts", "Volume=10\nShowFPS=1\nVolume=20\n",
       [](Settings& s) { s.Volume = 20, s.ShowFPS = 1; }},
      {"names in another case", "showclock=0\nVOLUME=30\npath=/srv/v\n",
       [](Settings& s) { s.ShowClock = 0, s.Volume = 30, std::strcpy(s.Path, "/srv/v"); }},
      {"blanks around names and values, no last line end", "  ShowClock = 0\t\nVolume= 7 ",
       [](Settings& s) { s.ShowClock = 0, s.Volume = 7; }},
      {"out of range", "DefGamma=0\nVolume=150\nGamma=-20\nWidth=0\nHeight=40000\nDepth=99\nShowFPS=-4\n",
       [](Settings& s) { s.DefGamma = 0, s.Volume = 100, s.Gamma = 0, s.ShowFPS = 1; }},
      {"a very long Path", "Path=" + longPath + "\n",
       [](Settings& s) { std::strcpy(s.Path, longPathSeen.c_str()); }},
      {"an empty Path", "Path=\nShowFPS=1\n", [](Settings& s) { s.ShowFPS = 1; }},
  };
  loadSettings();
  const Settings defaults = settings();  // no file yet: this machine's defaults
  // Each case starts from those defaults, so any field its lambda leaves alone must load as its
  // default.
  for (const Case& c : cases) {
    Settings expected = defaults;
    c.expect(expected);
    writeFile(c.bytes);
    std::string problem;
    // loadSettings returns false and fills problem when it refuses a file.
    EXPECT_TRUE(loadSettings(problem)) << c.label << ": " << problem;
    // Whole records are compared, not single fields, so a field that the case did not mean to
    // touch but that changed also shows.
    EXPECT_EQ(described(settings()), described(expected)) << c.label;
  }
}

TEST_F(SettingsStore, APathTooLongForAnyFolderIsRefusedWithAMessage) {
  // "/" plus 5000 characters gives the 5001 that the message states.
  writeFile("ShowFPS=1\nPath=/" + std::string(5000, 'p') + "\n");
  std::string problem;
  EXPECT_FALSE(loadSettings(problem));
  EXPECT_EQ(problem, "the Path setting in " + settingsFilePath() +
                         " is 5001 characters long, longer than any folder name can be");
  EXPECT_STREQ(settings().Path, "/opt/veltrano/bin/../share/veltrano") << "defaults in memory";
  // The whole file is refused, not just its Path: ShowFPS=1 from the same file is not loaded
  // either.
  EXPECT_EQ(settings().ShowFPS, 0);
}

// A save rewrites only our values: the file keeps its encoding, its mark,
// its line ends, Path and every line it does not know.
TEST_F(SettingsStore, SaveKeepsTheFileInTheFormItCameIn) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string mark;  // the bytes the saved file starts with
    bool crlf;
  };
  // For each encoding the saved file must start with the same mark and the "# mine" line, and its
  // line ends must match the ones it was loaded with.
  const Case cases[] = {
      {"plain", "# mine\nPath=/srv/v\nvolume=3\n", "# mine\n", false},
      {"UTF-8 mark", "\xef\xbb\xbf# mine\nPath=/srv/v\nvolume=3\n", "\xef\xbb\xbf# mine\n", false},
      {"CR LF", "# mine\r\nPath=/srv/v\r\nvolume=3\r\n", "# mine\r\n", true},
      {"UTF-16 little-endian", utf16("# mine\r\nPath=/srv/v\r\nvolume=3\r\n", false),
       utf16("# mine\r\n", false), true},
      {"UTF-16 big-endian", utf16("# mine\nPath=/srv/v\nvolume=3\n", true), utf16("# mine\n", true), false},
  };
  for (const Case& c : cases) {
    writeFile(c.bytes);
    loadSettings();
    EXPECT_EQ(settings().Volume, 3) << c.label;
    settings().Volume = 55;
    ASSERT_TRUE(saveSettings()) << c.label;
    const std::string saved = readFile();
    // rfind from position 0 only checks whether saved starts with the mark.
    EXPECT_EQ(saved.rfind(c.mark, 0), 0u) << c.label;
    const SettingsText text = decodeSettingsText(saved);
    EXPECT_EQ(text.crlf, c.crlf) << c.label;
    const std::string ends = c.crlf ? "\r\n" : "\n";
    std::string plain;
    for (const std::string& line : text.lines) plain += line + ends;
    // Re-encoding the decoded lines in the file's own format must give back the saved bytes, which
    // holds only if every line, the rewritten one included, uses the same line end.
    EXPECT_EQ(encodeSettingsText(text.lines, text), saved) << c.label << ": every line ends alike";
    EXPECT_NE(plain.find("Path=/srv/v" + ends), std::string::npos) << c.label;
    EXPECT_NE(plain.find("Volume=55" + ends), std::string::npos) << c.label;
    // The lower-case volume line is replaced by Volume=55, not kept beside it.
    EXPECT_EQ(plain.find("volume=3"), std::string::npos) << c.label << ": the line of that name is rewritten";
    // Memory is cleared before reloading, so the values checked next can only come from the saved
    // file.
    settings() = Settings();
    loadSettings();
    EXPECT_EQ(settings().Volume, 55) << c.label;
    EXPECT_STREQ(settings().Path, "/srv/v") << c.label;
  }
}

TEST_F(SettingsStore, SaveRoundTripsKeepsPathAndUnknownLines) {
  writeFile("# written by the installer\nPath=/srv/veltrano\nColour=blue\nShowFPS=7\n");
  loadSettings();
  settings().Volume = 12;
  settings().TimeFormat = 1;
  settings().Gamma = 70;
  settings().DefGamma = 0;
  // Path is changed in memory only; a save never writes Path, so the file's own Path line stays.
  std::strcpy(settings().Path, "/elsewhere");  // never written
  ASSERT_TRUE(saveSettings());

  const std::string text = readFile();
  EXPECT_NE(text.find("# written by the installer\n"), std::string::npos);
  EXPECT_NE(text.find("Path=/srv/veltrano\n"), std::string::npos);
  EXPECT_EQ(text.find("/elsewhere"), std::string::npos);
  EXPECT_NE(text.find("Colour=blue\n"), std::string::npos);
  EXPECT_NE(text.find("ShowFPS=1\n"), std::string::npos) << "a flag stored as 7 is saved back as 1";
  EXPECT_EQ(text.find("ShowFPS=7"), std::string::npos);

  // Clearing the record first makes the reload, not leftover memory, supply these values.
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
  // The first two Volume lines are dropped, and the third, the one load read, becomes Volume=55
  // where it stood after Colour=blue. Both Path lines stay, because a save does not write Path.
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
  // Each case makes a different kind of non-regular object at the settings path.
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
    // Whatever the previous case left is removed first, since mkfifo and create_symlink fail when
    // the path already exists.
    fs::remove_all(path);
    c.make(path);
    // Volume is set off its default so the check below proves that the refused load put the
    // defaults back in memory.
    settings().Volume = 3;
    std::string problem;
    EXPECT_FALSE(loadSettings(problem)) << c.name;
    EXPECT_EQ(problem, "the settings file " + path + " is not a regular file") << c.name;
    EXPECT_EQ(settings().Volume, 100) << c.name << ": defaults in memory";
  }
  fs::remove_all(path);
  std::string problem;
  // A missing file is not refused: it loads the defaults and reports success.
  EXPECT_TRUE(loadSettings(problem)) << "a missing file is no problem: " << problem;
}

TEST_F(SettingsStore, FailedSaveLeavesTheOldFileIntact) {
  writeFile("Volume=33\n");
  // The temporary file cannot be made: the save stops before the rename.
  fs::create_directories(settingsFilePath() + ".tmp");
  // This changed value must not reach the file.
  settings().Volume = 99;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(saveSettings());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot save the settings"), std::string::npos);
  EXPECT_EQ(readFile(), "Volume=33\n");
}

TEST_F(SettingsStore, UnwritableFolderFailsWithAMessage) {
  // A folder under /proc cannot be made, so the settings file cannot be written there.
  fake::state().configFolder = "/proc/veltrano-cannot-exist";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(saveSettings());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot save the settings"), std::string::npos);
}

}  // namespace
}  // namespace shell
