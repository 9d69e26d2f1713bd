// `cmake --install` of this build tree into a temporary prefix: every file in
// its place, the installed program running from there and finding its data
// beside itself, and a manual page that documents every option and setting.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>

#include "harness/build_paths.h"
#include "linux/install/install_support.h"
#include "shell/settings.h"
#include "shell/settings_store.h"

namespace {

using namespace installtest;

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tree_ = std::make_unique<InstalledTree>(); }
  static void TearDownTestSuite() { tree_.reset(); }
  void SetUp() override { ASSERT_TRUE(tree_->ok()) << tree_->result().out << tree_->result().err; }

  static std::unique_ptr<InstalledTree> tree_;
};
std::unique_ptr<InstalledTree> Installed::tree_;

struct Picture {
  int width = 0, height = 0;
  std::vector<png_byte> rgba;
  png_byte alphaAt(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
};

bool readPng(const std::string& file, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}

// Distinct colours, and the share of the pixels that the commonest covers.
std::size_t distinctColours(const Picture& p, double* dominantShare = nullptr) {
  std::map<std::uint32_t, std::size_t> counts;
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) ++counts[p.rgba[i] << 16 | p.rgba[i + 1] << 8 | p.rgba[i + 2]];
  std::size_t most = 0;
  for (const auto& entry : counts) most = std::max(most, entry.second);
  if (dominantShare) *dominantShare = static_cast<double>(most) / (p.rgba.size() / 4);
  return counts.size();
}

TEST_F(Installed, EveryFileIsInPlace) {
  for (const InstalledFile& f : installedFiles()) {
    SCOPED_TRACE(f.path);
    const std::string path = tree_->path(f.path);
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << "missing";
    switch (f.kind) {
      case Kind::Program:
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_NE(st.st_mode & S_IXOTH, 0u) << "not executable";
        break;
      case Kind::File:
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_GT(st.st_size, 0);
        break;
      case Kind::Symlink: {
        ASSERT_TRUE(S_ISLNK(st.st_mode));
        // Relative, so that the prefix can move; it must reach the real
        // program, whose location tells the program where its data is.
        const fs::path target = fs::read_symlink(path);
        EXPECT_TRUE(target.is_relative()) << target;
        EXPECT_EQ(fs::canonical(path), fs::canonical(tree_->path("bin/veltrano")));
        break;
      }
    }
  }
}

TEST_F(Installed, TheIconHasEverySizeItsFolderNamesWithATransparentCorner) {
  for (const InstalledFile& f : installedFiles()) {
    const std::string path = f.path;
    if (path.rfind("share/icons/", 0) != 0) continue;
    SCOPED_TRACE(path);
    const int size = std::atoi(path.c_str() + path.find("hicolor/") + 8);
    Picture icon;
    ASSERT_TRUE(readPng(tree_->path(path), icon));
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
    EXPECT_EQ(icon.alphaAt(0, 0), 0) << "the tile's rounded corner lets the desktop show through";
    EXPECT_EQ(icon.alphaAt(size / 2, size / 2), 255);
    EXPECT_GT(distinctColours(icon), 20u);
  }
}

// The desktop entries and the metainfo pass the validators distributions
// run; the MATE theme starts the xscreensaver hack as xscreensaver does; the
// metainfo's screenshot is the build's own, of the size it declares.
TEST_F(Installed, TheDesktopEntriesAndTheMetainfoValidate) {
  for (const char* entry : {"share/applications/veltrano.desktop", "share/applications/screensavers/veltrano.desktop"}) {
    const Finished checked = run({"/usr/bin/desktop-file-validate", tree_->path(entry)}, tree_->scratch());
    EXPECT_EQ(checked.status, 0) << entry << ": " << checked.out << checked.err;
    EXPECT_EQ(checked.out.find("error"), std::string::npos) << checked.out;
  }
  const std::string metainfo = tree_->path("share/metainfo/org.example.veltrano.Veltrano.metainfo.xml");
  const Finished validated = run({"/usr/bin/appstreamcli", "validate", "--no-net", metainfo}, tree_->scratch());
  EXPECT_EQ(validated.status, 0) << validated.out << validated.err;

  const std::string theme = fileText(tree_->path("share/applications/screensavers/veltrano.desktop"));
  std::smatch exec;
  ASSERT_TRUE(std::regex_search(theme, exec, std::regex("\nExec=(/\\S+)/xscreensaver/veltrano -root\n"))) << theme;
  EXPECT_NE(theme.find("\nCategories=Screensaver;\n"), std::string::npos);

  const std::string text = fileText(metainfo);
  std::smatch size;
  ASSERT_TRUE(std::regex_search(text, size, std::regex(R"re(width="(\d+)" height="(\d+)")re")));
  Picture shot;
  ASSERT_TRUE(readPng(testsupport::binaryDir() + "/packaging/screenshot.png", shot));
  EXPECT_EQ(shot.width, std::stoi(size[1]));
  EXPECT_EQ(shot.height, std::stoi(size[2]));
  double dominant = 1;
  EXPECT_GT(distinctColours(shot, &dominant), 1000u) << "a frame of the race";
  EXPECT_LT(dominant, 0.3);
}

TEST_F(Installed, TheProgramRunsFromThePrefixWithTheDataBesideIt) {
  // No --data and no settings file: the data folder comes from where the
  // program lies. Run from / so nothing relative to the caller helps.
  const std::string config = tree_->scratch() + "/config";
  fs::create_directories(config);
  const std::string shot = tree_->scratch() + "/frame.png";
  const Finished r = run({tree_->path("bin/veltrano"), "--window=160x120", "--seed", "5", "--fixed-dt", "0.05",
                          "--frames", "5", "--screenshot", shot},
                         tree_->scratch(), {"XDG_CONFIG_HOME=" + config}, "/");
  ASSERT_EQ(r.status, 0) << r.err;
  Picture frame;
  ASSERT_TRUE(readPng(shot, frame));
  EXPECT_EQ(frame.width, 160);
  // The race, not the mostly black loading screen.
  double dominantShare = 1;
  EXPECT_GT(distinctColours(frame, &dominantShare), 1000u);
  EXPECT_LT(dominantShare, 0.3);
  EXPECT_FALSE(fs::exists(config + "/Korvessa")) << "a saver run writes no settings";
}

TEST_F(Installed, TheArchiveToolPassesTheInstalledArchive) {
  const Finished r =
      run({tree_->path("bin/veltrano-rar"), "test", tree_->path("share/veltrano/data.rar")}, tree_->scratch());
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// The manual's text with troff's escapes for hyphens and fonts taken out.
std::string plainManual(const std::string& troff) {
  std::string text = std::regex_replace(troff, std::regex(R"(\\f[BIRP])"), "");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  return std::regex_replace(text, std::regex(R"(\\e)"), "\\");
}

bool mentions(const std::string& text, const std::string& word) {
  // The word on its own, not inside a longer option or name.
  const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; };
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool startOk = at == 0 || !wordChar(text[at - 1]);
    const std::size_t end = at + word.size();
    if (startOk && (end == text.size() || !wordChar(text[end]))) return true;
  }
  return false;
}

TEST_F(Installed, TheManualNamesEveryOptionOfHelpAndEverySetting) {
  const std::string manual = plainManual(fileText(tree_->path("share/man/man6/veltrano.6")));
  ASSERT_EQ(manual.rfind(".TH VELTRANO 6 ", 0), 0u);

  const Finished help = run({tree_->path("bin/veltrano"), "--help"}, tree_->scratch());
  ASSERT_EQ(help.status, 0);
  // Switches and options: the first word of each indented usage line.
  std::set<std::string> options;
  const std::regex usageLine(R"(^  ([-/][A-Za-z-]+))");
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, usageLine)) options.insert(m[1]);
  }
  EXPECT_GE(options.size(), 20u) << help.out;
  for (const std::string& option : options) EXPECT_TRUE(mentions(manual, option)) << option;
  EXPECT_NE(manual.find("Korvessa/Veltrano.conf"), std::string::npos);

  // Every setting the program writes to its file, and Path, which it only reads.
  const std::string config = tree_->scratch() + "/saved";
  const char* before = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = before ? before : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const bool wrote = shell::saveSettings();
  const std::string file = fileText(shell::settingsFilePath());
  if (before) setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(wrote);
  std::istringstream settingLines(file + "Path=\n");
  int names = 0;
  for (std::string line; std::getline(settingLines, line);) {
    const std::string name = line.substr(0, line.find('='));
    if (name.empty()) continue;
    ++names;
    EXPECT_TRUE(mentions(manual, name)) << name;
  }
  EXPECT_GE(names, 19);
}

}  // namespace
