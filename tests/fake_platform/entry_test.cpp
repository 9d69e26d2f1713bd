/*
 * Drives runEntry and its helpers against a fake platform whose global state each test resets and
 * fills in: display devices, desktop mode, folders that exist, host windows, the settings folder
 * and the program's path. runEntry parses argv, settles the settings for the run and calls one of
 * the job closures in Jobs. The closures record which job ran and what they were given in fixture
 * fields. Tests then check the exit status, standard error, those fields, settings(), and what the
 * fake records: its call log, current directory, unattended flag and window-system flags.
 * parseRunOptions, applyOverrides and enumerateMonitors are also called directly.
 */
#include "shell/entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "fake_platform.h"
#include "shell/settings.h"
#include "support/temp_folder.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// A path that is absolute on this system ("/abs/name", "Z:\\abs\\name"), in
// the form the system writes it.
std::string absolutePath(const char* name) { return (fs::current_path().root_path() / "abs" / name).string(); }

// SetUp sets up one primary 1280x1024 device, a 32-bit 60 Hz desktop, one existing host window and
// two existing folders, and points the settings folder at nothing, so settings start from their
// defaults.
class Entry : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::reset();
    // This folder does not exist, so no settings file is read unless a test points configFolder
    // somewhere else.
    fake::state().configFolder = "/nonexistent-veltrano-config";
    fake::state().devices.push_back(fake::attachedDevice("primary", 0, 0, 1280, 1024, true));
    // Only these folders exist in the fake: the first is the data folder the tests expect by
    // default for the fake's program path, and the second is the one given with --data.
    fake::state().existingFolders = {"/opt/veltrano/bin/../share/veltrano", "/srv/data"};
    fake::state().desktop = {1280, 1024, 32, 60};
    // This is the only host window that exists, and the -window-id cases name it.
    fake::state().existingForeignWindows = {0x1a00003};
    // Each job records its name and what it was handed, and returns 0, so a status of 0 from
    // runEntry here means a job ran or the run ended without error.
    jobs_.saver = [this](SaverApp& app, const RunOptions& o) {
      ran_ = "saver";
      parent_ = app.parentWindow;
      monitors_ = app.monitorCount;
      options_ = o;
      return 0;
    };
    jobs_.configure = [this](SaverApp& app) {
      ran_ = "configure";
      parent_ = app.parentWindow;
      return 0;
    };
    jobs_.preview = [this](SaverApp& app) {
      ran_ = "preview";
      parent_ = app.parentWindow;
      return 0;
    };
  }

  Jobs jobs_;
  // Empty means no job ran; tests clear it before each run.
  std::string ran_;
  std::uint32_t parent_ = 0;
  std::uint32_t monitors_ = 0;
  RunOptions options_;
};

// The run mode is read with a slash or dash prefix, and its value is taken after a colon or as the
// next argument. No mode opens configure, and a program path with a space works too. The
// xscreensaver-style modes -root and -window-id run the saver with parent 0, so the host id is not
// handed on as parentWindow.
TEST_F(Entry, DispatchesOnTheRunMode) {
  struct Case {
    std::vector<std::string> argv;
    const char* job;
    std::uint32_t parent;
  };
  const Case cases[] = {
      {{"/usr/bin/veltrano"}, "configure", 0},
      {{"/usr/bin/veltrano", "/c:77"}, "configure", 77},
      {{"/usr/bin/veltrano", "-p", "5678"}, "preview", 5678},
      {{"/usr/bin/veltrano", "/s"}, "saver", 0},
      {{"/usr/bin/veltrano", "--window"}, "saver", 0},
      {{"/usr/bin/veltrano", "-root"}, "saver", 0},
      {{"/usr/bin/veltrano", "-window-id", "0x1a00003"}, "saver", 0},
      {{"/opt/my apps/veltrano", "/p", "12"}, "preview", 12},
  };
  for (const Case& c : cases) {
    // Clearing this keeps a case that runs no job from passing on the previous case's job name.
    ran_.clear();
    EXPECT_EQ(runEntry(c.argv, jobs_), 0);
    EXPECT_EQ(ran_, c.job) << c.argv.back();
    EXPECT_EQ(parent_, c.parent) << c.argv.back();
  }
}

TEST_F(Entry, OptionsAreTakenOutAndHandedToTheSaver) {
  // Options placed before the mode, written both as --name=value and as --name value, are taken
  // out and handed to the saver, and /s is still seen as the mode.
  EXPECT_EQ(runEntry({"veltrano", "--window=640x480", "--seed", "7", "--fixed-dt", "0.02", "--frames=300",
                      "--screenshot", absolutePath("a.png"), "--reel", "4", "-fps", "/s"},
                     jobs_),
            0);
  EXPECT_EQ(ran_, "saver");
  EXPECT_TRUE(options_.window);
  EXPECT_EQ(options_.windowWidth, 640);
  EXPECT_EQ(options_.windowHeight, 480);
  EXPECT_TRUE(options_.hasSeed);
  EXPECT_EQ(options_.seed, 7u);
  // 0.02 has no exact float value, so the check compares within a few units in the last place.
  EXPECT_FLOAT_EQ(options_.fixedDt, 0.02f);
  EXPECT_EQ(options_.frames, 300);
  // An absolute screenshot path is kept as given.
  EXPECT_EQ(options_.screenshotPath, absolutePath("a.png"));
  EXPECT_EQ(options_.reel, 4);
  EXPECT_TRUE(options_.showFps);
}

// Each bad option ends with status 2 and no job: a value out of range, an option without its
// value, or an unknown option. --reel=0 and --reel=5 are refused while --reel 4 is accepted, and
// --max-fps=1001 and -1 are refused while 0 and 12 are accepted.
TEST_F(Entry, MalformedOptionsEndWithStatusTwoOneLineAndNoJob) {
  for (const char* bad : {"--frames=0", "--seed=-1", "--window=12", "--fixed-dt=nan", "--bogus", "--data", "--reel=0",
                          "--reel=5", "--max-fps=1001", "--max-fps=-1"}) {
    ran_.clear();
    // Everything runEntry writes to standard error is captured until GetCapturedStderr is called.
    testing::internal::CaptureStderr();
    EXPECT_EQ(runEntry({"veltrano", bad}, jobs_), 2) << bad;
    const std::string said = testing::internal::GetCapturedStderr();
    // The problem, then where to read more: not the whole usage.
    const std::size_t firstLine = said.find('\n');
    ASSERT_NE(firstLine, std::string::npos) << bad;
    // rfind starting at position 0 checks only for the prefix.
    EXPECT_EQ(said.rfind("veltrano: ", 0), 0u) << said;
    // Everything after the first line must be exactly this hint, so standard error holds two
    // lines.
    EXPECT_EQ(said.substr(firstLine + 1), "Try 'veltrano --help' for more information.\n") << bad;
    EXPECT_TRUE(ran_.empty()) << bad;
  }
}

// Both spellings print one line of the form Veltrano followed by three dotted numbers; --help
// mentions --max-fps=N; all three runs end with 0 and no job.
TEST_F(Entry, VersionAndHelpPrintToStandardOutputAndRunNoJob) {
  for (const char* option : {"--version", "-version"}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(runEntry({"veltrano", option}, jobs_), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(out, std::regex("Veltrano [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << out;
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(runEntry({"veltrano", "--help"}, jobs_), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("--max-fps=N"), std::string::npos);
  EXPECT_TRUE(ran_.empty());
}

// A settings file that says the opposite of every default a run under
// xscreensaver has.
class EntryWithSettingsFile : public Entry {
 protected:
  // The settings file goes in a subfolder of a new temporary config folder, and Entry::SetUp runs
  // first so this folder replaces the nonexistent one.
  void SetUp() override {
    Entry::SetUp();
    folder_ = testsupport::makeTempFolder("veltrano-entry");
    fake::state().configFolder = folder_;
    fs::create_directories(folder_ + "/Korvessa");
    std::ofstream(folder_ + "/Korvessa/Veltrano.conf")
        << "EnableMusic=1\nEnableSFX=1\nShowClock=1\nTimeFormat=1\nShowFPS=1\nVolume=7\nVSync=0\n";
  }
  // Entry has no TearDown, so only this fixture removes a folder of its own.
  void TearDown() override { fs::remove_all(folder_); }
  std::string folder_;
};

// Host runs (-root, --root, -window-id) ignore the file: each setting checked stays at its hosted
// value. maxFps is kHostedMaxFps unless --max-fps is given, in either spelling, and 0 is accepted.
TEST_F(EntryWithSettingsFile, UnderXScreenSaverOnlyTheCommandLineDecides) {
  struct Case {
    std::vector<std::string> argv;
    int maxFps;
  };
  const Case hosted[] = {
      {{"veltrano", "-root"}, kHostedMaxFps},
      {{"veltrano", "--root", "--max-fps=0"}, 0},
      {{"veltrano", "-window-id", "0x1a00003", "--max-fps", "12"}, 12},
  };
  for (const Case& c : hosted) {
    // Failures inside the loop are labelled with the run's first option.
    SCOPED_TRACE(c.argv[1]);
    ASSERT_EQ(runEntry(c.argv, jobs_), 0);
    // settings() returns the settings the last run used.
    const Settings& s = settings();
    EXPECT_EQ(s.EnableMusic, 0) << "stock hacks are silent";
    EXPECT_EQ(s.EnableSFX, 0);
    EXPECT_EQ(s.ShowClock, 1);
    EXPECT_EQ(s.TimeFormat, 0) << "the 24-hour clock, as the form's default";
    EXPECT_EQ(s.ShowFPS, 0);
    EXPECT_EQ(s.Volume, 100);
    // The file has no Path line, so the folder is the default one that exists in the fake.
    EXPECT_STREQ(s.Path, "/opt/veltrano/bin/../share/veltrano");
    EXPECT_EQ(options_.maxFps, c.maxFps);
  }
  // Any other run reads the file, and has no frame-rate limit unless asked.
  for (const std::vector<std::string>& argv :
       std::vector<std::vector<std::string>>{{"veltrano", "/s"}, {"veltrano", "--window"}}) {
    // Runs that are not hosted take 1, 1 and 7 from the file; maxFps -1 means no limit.
    SCOPED_TRACE(argv[1]);
    ASSERT_EQ(runEntry(argv, jobs_), 0);
    EXPECT_EQ(settings().EnableMusic, 1);
    EXPECT_EQ(settings().TimeFormat, 1);
    EXPECT_EQ(settings().Volume, 7);
    EXPECT_EQ(options_.maxFps, -1);
  }
}

// With the default settings, /s takes the fake desktop's 2560x1440 as its mode and changes the
// current directory to the data folder: first the default one, then the one named by --data.
TEST_F(Entry, UseDesktopReplacesTheModeInMemoryAndPathBecomesCurrent) {
  fake::state().desktop = {2560, 1440, 32, 144};
  EXPECT_EQ(runEntry({"veltrano", "/s"}, jobs_), 0);
  EXPECT_EQ(settings().Width, 2560);
  EXPECT_EQ(settings().Height, 1440);
  EXPECT_EQ(fake::state().currentDirectory, "/opt/veltrano/bin/../share/veltrano");

  EXPECT_EQ(runEntry({"veltrano", "--data", "/srv/data", "/s"}, jobs_), 0);
  EXPECT_EQ(fake::state().currentDirectory, "/srv/data");
  // The single device from SetUp gives a monitor count of 1.
  EXPECT_EQ(monitors_, 1u);
}

// Where the window system switches no video modes (Wayland), the saver
// covers each output as it is, whatever mode the settings ask for; the
// dialog still shows the mode the user saved.
TEST_F(Entry, WhereModesCannotBeSwitchedTheSaverTakesTheDesktopMode) {
  // The saved settings ask for 800x600 at 16 bits, with UseDesktop off.
  const std::string folder = testsupport::makeTempFolder("veltrano-entry");
  ASSERT_FALSE(folder.empty());
  fs::create_directories(fs::path(folder) / "Korvessa");
  std::ofstream(fs::path(folder) / "Korvessa" / "Veltrano.conf") << "UseDesktop=0\nWidth=800\nHeight=600\nDepth=16\n";
  fake::state().configFolder = folder;
  fake::state().desktop = {2560, 1440, 32, 60};
  struct Case {
    bool modeSwitch;
    const char* mode;
    int width, height, depth;
  };
  // Where modes can be switched, /s keeps the saved mode; where they cannot, /s takes the
  // desktop's 2560x1440x32; /c shows the saved mode either way.
  const Case cases[] = {
      {true, "/s", 800, 600, 16},
      {false, "/s", 2560, 1440, 32},
      {false, "/c", 800, 600, 16},
  };
  for (const Case& c : cases) {
    // Both fields of the fake's control state take the case's flag.
    fake::state().control = {c.modeSwitch, c.modeSwitch};
    EXPECT_EQ(runEntry({"veltrano", c.mode}, jobs_), 0);
    EXPECT_EQ(settings().Width, c.width) << c.mode << " modeSwitch " << c.modeSwitch;
    EXPECT_EQ(settings().Height, c.height) << c.mode << " modeSwitch " << c.modeSwitch;
    EXPECT_EQ(settings().Depth, c.depth) << c.mode << " modeSwitch " << c.modeSwitch;
  }
  // This test uses the plain Entry fixture, so it removes its own folder.
  fs::remove_all(folder);
}

// Host windows are X11 windows even in a Wayland session: the runs that
// draw into one ask the platform for their window system before any other
// display call.
TEST_F(Entry, RunsIntoHostWindowsAskForTheHostsWindowSystemFirst) {
  // Host runs (-root, -window-id and preview /p) must set hostWindowSystem, and their first logged
  // call must be useHostWindowSystem; the other modes leave the flag false.
  struct Case {
    std::vector<std::string> argv;
    bool host;
  };
  const Case cases[] = {
      {{"veltrano", "-root"}, true},
      {{"veltrano", "-window-id", "0x1a00003"}, true},
      {{"veltrano", "/p", "12"}, true},
      {{"veltrano", "/s"}, false},
      {{"veltrano", "--window"}, false},
      {{"veltrano", "/c"}, false},
  };
  for (const Case& c : cases) {
    // Clearing the log and the flag means each case sees only its own calls.
    fake::state().log.clear();
    fake::state().hostWindowSystem = false;
    EXPECT_EQ(runEntry(c.argv, jobs_), 0);
    EXPECT_EQ(fake::state().hostWindowSystem, c.host) << c.argv[1];
    if (c.host) {
      EXPECT_EQ(fake::state().log.front(), "useHostWindowSystem") << c.argv[1];
    }
  }
}

// A run on a desktop layer asks the platform for the layers before any
// other display call, and may name its output; an output that does not
// exist is one line and status 1, naming the ones that do.
TEST_F(Entry, LayerRunsAskForTheDesktopsLayersFirstAndNameTheirOutput) {
  // This second output sits to the right of the primary and is not the primary itself.
  fake::state().devices.push_back(fake::attachedDevice("HEADLESS-2", 1280, 0, 800, 600, false));
  struct Case {
    std::vector<std::string> argv;
    platform::DesktopLayer layer;
    const char* output;
  };
  // --layer and --output each take their value after = or as the next argument. An --output
  // without a layer keeps the Ordinary layer but still names the output; with no --output,
  // outputName is empty.
  const Case cases[] = {
      {{"veltrano", "--layer=background"}, platform::DesktopLayer::Background, ""},
      {{"veltrano", "--layer", "overlay", "--output", "HEADLESS-2"}, platform::DesktopLayer::Overlay, "HEADLESS-2"},
      {{"veltrano", "--output=primary", "--layer=background"}, platform::DesktopLayer::Background, "primary"},
      {{"veltrano", "--output", "HEADLESS-2", "/s"}, platform::DesktopLayer::Ordinary, "HEADLESS-2"},
  };
  for (const Case& c : cases) {
    fake::state().log.clear();
    ran_.clear();
    EXPECT_EQ(runEntry(c.argv, jobs_), 0) << c.argv[1];
    EXPECT_EQ(ran_, "saver") << c.argv[1];
    EXPECT_EQ(options_.layer, c.layer) << c.argv[1];
    EXPECT_EQ(options_.outputName, c.output) << c.argv[1];
    // Ordinary runs check only their options here; /s is checked below for not asking for layers.
    if (c.layer == platform::DesktopLayer::Ordinary) continue;
    ASSERT_FALSE(fake::state().log.empty());
    EXPECT_EQ(fake::state().log.front(), "useDesktopLayers") << c.argv[1];
  }
  fake::state().log.clear();
  EXPECT_EQ(runEntry({"veltrano", "/s"}, jobs_), 0);
  for (const std::string& call : fake::state().log) EXPECT_NE(call, "useDesktopLayers") << "/s is no layer run";

  ran_.clear();
  testing::internal::CaptureStderr();
  // An output that does not exist gives status 1 and one line that lists the existing outputs in
  // device order.
  EXPECT_EQ(runEntry({"veltrano", "--layer=background", "--output", "DP-9"}, jobs_), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "veltrano: --output DP-9: there is no such output (there are: primary, HEADLESS-2)\n");
  EXPECT_TRUE(ran_.empty());

  // Each of these ends with status 2 and no job: --layer with no value or an unknown name, a layer
  // or output together with --window, -root or -window-id, and --output with no value.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--layer"}, {"--layer=desktop"}, {"--layer=background", "--window"}, {"--layer=overlay", "-root"},
           {"-window-id", "0x1a00003", "--layer=overlay"}, {"--output", "HEADLESS-2", "--window"},
           {"-root", "--output", "HEADLESS-2"}, {"--layer=overlay", "--output"}}) {
    std::vector<std::string> argv{"veltrano"};
    argv.insert(argv.end(), bad.begin(), bad.end());
    testing::internal::CaptureStderr();
    EXPECT_EQ(runEntry(argv, jobs_), 2) << bad[0];
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("veltrano: ", 0), 0u) << bad[0];
    // ran_ was cleared before the DP-9 run, and that run started no job, so it stays empty for
    // every case here.
    EXPECT_TRUE(ran_.empty()) << bad[0];
  }
}

// The single-dash -window is accepted. A size can follow after = or as the next argument; with no
// size the window is 800x600; -window before /s still gives a window.
TEST_F(Entry, ScreenSaverSpellingsOfTheWindowOptions) {
  struct Case {
    std::vector<std::string> argv;
    int width, height;
  };
  const Case cases[] = {
      {{"veltrano", "-window"}, 800, 600},
      {{"veltrano", "-window=640x480"}, 640, 480},
      {{"veltrano", "--window", "640x480"}, 640, 480},
      {{"veltrano", "-window", "1024x768", "/s"}, 1024, 768},
  };
  for (const Case& c : cases) {
    ran_.clear();
    EXPECT_EQ(runEntry(c.argv, jobs_), 0) << c.argv[1];
    EXPECT_EQ(ran_, "saver") << c.argv[1];
    EXPECT_TRUE(options_.window) << c.argv[1] << ": an ordinary window, not a full-screen run";
    EXPECT_EQ(options_.windowWidth, c.width) << c.argv[1];
    EXPECT_EQ(options_.windowHeight, c.height) << c.argv[1];
  }
  // A hexadecimal window id is parsed.
  EXPECT_EQ(parseRunOptions({"veltrano", "-window-id", "0x2a"}).windowId, 0x2au);
}

// Refused: a size missing a part, a negative window id (with or without a leading space), an id
// beyond 32 bits (0x100000000 is 2^32), and --fixed-dt of 0.3 or 3600, while 0.25 and 0.02 are
// accepted.
TEST_F(Entry, MalformedWindowAndFrameTimeValuesAreRejected) {
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--window", "640x"}, {"--window", "640"}, {"-window-id", " -1"}, {"-window-id", "-1"},
           {"-window-id", "0x100000000"}, {"--fixed-dt", "0.3"}, {"--fixed-dt", "3600"}}) {
    std::vector<std::string> argv{"veltrano"};
    argv.insert(argv.end(), bad.begin(), bad.end());
    ran_.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(runEntry(argv, jobs_), 2) << bad[0] << " " << bad[1];
    // Reading the capture ends it, so the next iteration can start a new one.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ran_.empty());
  }
  EXPECT_FLOAT_EQ(parseRunOptions({"veltrano", "--fixed-dt", "0.25"}).fixedDt, 0.25f);
}

// Each failure found before a job gives status 1, one exact line on standard error, and no job.
TEST_F(Entry, FailuresBeforeAnyJobEndWithOneLineAndStatusOne) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    std::string said;
  };
  const Case cases[] = {
      {"no display", {"veltrano", "/s"}, "veltrano: no display: DISPLAY is not set\n"},
      {"no such host window", {"veltrano", "-window-id", "0x1a00003"},
       "veltrano: -window-id 0x1a00003: there is no such window\n"},
      {"no such data folder", {"veltrano", "--data", "missing/folder", "/s"},
       "veltrano: cannot open the data folder \"missing/folder\" (given by --data)\n"},
  };
  for (const Case& c : cases) {
    // SetUp runs again because each case changes the fake's state; this resets it and rebuilds the
    // jobs.
    SetUp();
    // The display is unreachable only in the "no display" case.
    fake::state().displayReachable = std::string(c.name) != "no display";
    // With no foreign windows, the -window-id case finds no such window.
    fake::state().existingForeignWindows.clear();
    ran_.clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(runEntry(c.argv, jobs_), 1) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.name;
    EXPECT_TRUE(ran_.empty()) << c.name;
  }
  // The dialog and the preview go on without a data folder (their pictures
  // stay blank); a host window that exists is used.
  SetUp();
  // After a fresh SetUp the host window exists again; the dialog with a missing --data folder and
  // the host-window run both start a job.
  for (const std::vector<std::string>& argv : std::vector<std::vector<std::string>>{
           {"veltrano", "--data", "missing", "/c"}, {"veltrano", "-window-id", "0x1a00003"}}) {
    ran_.clear();
    EXPECT_EQ(runEntry(argv, jobs_), 0) << argv[1];
    EXPECT_FALSE(ran_.empty()) << argv[1];
  }
}

// The message for a data folder that cannot be entered names the folder and
// where it came from: the --data option, the Path setting, or the default
// beside the program, written in the separators of the program's own path.
TEST_F(Entry, AMissingDataFolderIsNamedWithWhereItCameFrom) {
  struct Case {
    const char* name;
    const char* program;      // the program's path
    const char* pathSetting;  // a Path line in the settings file, or nullptr
    std::vector<std::string> argv;
    std::string folder;       // the folder named
    std::string origin;       // and why it was that one
  };
  // One config folder serves every case; the file's full path appears in the expected messages.
  const std::string config = testsupport::makeTempFolder("veltrano-entry");
  ASSERT_FALSE(config.empty());
  const std::string file = config + "/Korvessa/Veltrano.conf";
  // --data wins over a Path setting, and a Path setting wins over the default. The default is the
  // program's folder followed by ../share/veltrano, joined with the separator the program path
  // uses: /usr/games/veltrano gives /usr/games/../share/veltrano, and a backslash path gives
  // backslashes.
  const Case cases[] = {
      {"option", "/opt/veltrano/bin/veltrano", "Path=/srv/set", {"veltrano", "--data", "missing/folder", "/s"},
       "missing/folder", "given by --data"},
      {"setting", "/opt/veltrano/bin/veltrano", "Path=/srv/set", {"veltrano", "/s"}, "/srv/set",
       "the Path setting in " + file},
      {"default", "/usr/games/veltrano", nullptr, {"veltrano", "/s"}, "/usr/games/../share/veltrano",
       "the default, beside the program: there is no Path setting in " + file},
      {"default on Windows", "C:\\Games\\Veltrano\\veltrano.scr", nullptr, {"veltrano", "/s"},
       "C:\\Games\\Veltrano\\..\\share\\veltrano",
       "the default, beside the program: there is no Path setting in " + file},
  };
  for (const Case& c : cases) {
    // SetUp resets the fake, so configFolder and executablePath are set again for each case.
    SetUp();
    fake::state().configFolder = config;
    fake::state().executablePath = c.program;
    // The settings subfolder is removed, so cases with no Path line have no settings file at all,
    // and the message still names the file.
    fs::remove_all(config + "/Korvessa");
    if (c.pathSetting) {
      fs::create_directories(config + "/Korvessa");
      std::ofstream(file) << "ShowFPS=1\n" << c.pathSetting << "\n";
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(runEntry(c.argv, jobs_), 1) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "veltrano: cannot open the data folder \"" + c.folder + "\" (" + c.origin + ")\n")
        << c.name;
    EXPECT_TRUE(ran_.empty()) << c.name;
  }
  fs::remove_all(config);
}

// Recording options make the run unattended. A relative output path is joined to the folder
// current before the run, even though the run then moves into the data folder; an absolute path is
// kept as given.
TEST_F(Entry, RecordingRunsAreUnattendedAndNameTheirFilesFromTheStartFolder) {
  const fs::path start = fs::current_path();
  EXPECT_EQ(runEntry({"veltrano", "--window", "--frames", "3", "--screenshot", "shot.png", "--trace", "t/trace.jsonl",
                      "--bench", absolutePath("bench.json")},
                     jobs_),
            0);
  EXPECT_TRUE(fake::state().unattended);
  EXPECT_EQ(options_.screenshotPath, (start / "shot.png").string());
  EXPECT_EQ(options_.tracePath, (start / "t" / "trace.jsonl").string());
  EXPECT_EQ(options_.benchPath, absolutePath("bench.json"));

  // After a reset, only the default data folder exists, and a plain --window run is not
  // unattended.
  fake::reset();
  fake::state().existingFolders = {"/opt/veltrano/bin/../share/veltrano"};
  EXPECT_EQ(runEntry({"veltrano", "--window"}, jobs_), 0);
  EXPECT_FALSE(fake::state().unattended) << "a run someone watches may show its messages";
}

// Ten adapters take slots: main, left, spare and extra0 to extra6; the mirroring one takes none.
// Only nine slots exist, so main, left and spare fill slots 0 to 2, extra0 to extra5 fill slots 3
// to 8, and extra6 is dropped.
TEST(MonitorEnumeration, SlotsFollowTheDeviceRules) {
  fake::reset();
  auto& devices = fake::state().devices;
  devices.push_back(fake::attachedDevice("main", 0, 0, 1920, 1080, true));
  platform::DisplayDevice mirror = fake::attachedDevice("mirror", 0, 0, 1920, 1080, false);
  mirror.mirroring = true;
  devices.push_back(mirror);
  devices.push_back(fake::attachedDevice("left", -1280, 0, 1280, 1024, false));
  platform::DisplayDevice unattached;
  unattached.adapterName = "spare";
  devices.push_back(unattached);
  for (int i = 0; i < 7; ++i) devices.push_back(fake::attachedDevice("extra" + std::to_string(i), 1920, 0, 800, 600, false));

  SaverApp app;
  enumerateMonitors(app);
  ASSERT_EQ(app.monitorCount, 9u) << "ten real adapters, nine slots";
  EXPECT_STREQ(app.monitors[0].adapterName, "main");
  EXPECT_EQ(app.monitors[0].rect.right, 1920);
  EXPECT_STREQ(app.monitors[1].adapterName, "left") << "the mirroring driver takes no slot";
  EXPECT_EQ(app.monitors[1].rect.left, -1280);
  EXPECT_EQ(app.monitors[1].rect.right, 0);
  EXPECT_STREQ(app.monitors[2].adapterName, "spare");
  EXPECT_EQ(app.monitors[2].monitor, 0u) << "an unattached adapter keeps a slot with no monitor";
  EXPECT_STREQ(app.monitors[8].adapterName, "extra5");
  // Enumeration records monitors but creates no windows.
  EXPECT_EQ(app.monitors[0].window, 0u);
}

// A 300-character adapter name is cut to 127 characters plus the terminating null.
TEST(MonitorEnumeration, LongNamesAreCutToTheRecord) {
  fake::reset();
  fake::state().devices.push_back(fake::attachedDevice(std::string(300, 'a'), 0, 0, 640, 480, true));
  SaverApp app;
  enumerateMonitors(app);
  EXPECT_EQ(std::strlen(app.monitors[0].adapterName), 127u);
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// Each option changes one setting for this run: --clock=12 turns the clock on with TimeFormat 1,
// --sound=off clears EnableSFX, --music on sets EnableMusic, and the volume, vsync and -fps
// options set Volume, VSync and ShowFPS.
TEST(RunOverrides, OptionsChangeTheSettingsOfThisRunOnly) {
  const RunOptions o = parseRunOptions(
      {"veltrano", "--clock=12", "--sound=off", "--music", "on", "--volume=35", "--vsync=on", "-fps"});
  ASSERT_TRUE(o.error.empty()) << o.error;
  Settings s;
  s.ShowClock = 0;
  s.TimeFormat = 0;
  applyOverrides(o, s);
  EXPECT_EQ(s.ShowClock, 1);
  EXPECT_EQ(s.TimeFormat, 1);
  EXPECT_EQ(s.EnableSFX, 0);
  EXPECT_EQ(s.EnableMusic, 1);
  EXPECT_EQ(s.Volume, 35);
  EXPECT_EQ(s.VSync, 1);
  EXPECT_EQ(s.ShowFPS, 1);

  // With no options, every byte of Settings stays the same; memcmp compares the whole object, and
  // both copies come from the same default-built value.
  Settings untouched;
  const Settings before = untouched;
  applyOverrides(parseRunOptions({"veltrano"}), untouched);
  EXPECT_EQ(std::memcmp(&before, &untouched, sizeof before), 0) << "no option, no change";

  Settings off;
  applyOverrides(parseRunOptions({"veltrano", "--clock=off"}), off);
  EXPECT_EQ(off.ShowClock, 0);

  // Refused values are reported in the options' error text: clock 13, sound yes, volume 101, and
  // --vsync with no value.
  for (const char* bad : {"--clock=13", "--sound=yes", "--volume=101", "--vsync"}) {
    EXPECT_FALSE(parseRunOptions({"veltrano", bad}).error.empty()) << bad;
  }
}

}  // namespace
}  // namespace shell
