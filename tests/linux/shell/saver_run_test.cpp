// Whole saver runs of the built program, in a window under Xvfb, with the
// content archive the build made.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "anim/race.h"
#include "harness/build_paths.h"
#include "support/file_text.h"

// After the other headers: X11 defines macros such as None.
#include <X11/Xlib.h>

#include "linux/shell/x11_top_levels.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class SaverRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/veltrano-run-XXXXXX";
    folder_ = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);  // the runs see no user settings
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Starts the program; `unset` names environment variables it does not
  // see, `workingFolder` (when given) is where it starts.
  pid_t start(std::vector<std::string> args, const std::vector<std::string>& unset = {},
              const std::string& workingFolder = "") {
    args.insert(args.begin(), testsupport::binaryDir() + "/bin/veltrano");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
      bool keep = true;
      for (const std::string& name : unset) keep = keep && std::string(*e).rfind(name + "=", 0) != 0;
      if (keep) env.push_back(*e);
    }
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string err = folder_ + "/stderr.txt";
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  int wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  int run(const std::vector<std::string>& args, const std::vector<std::string>& unset = {},
          const std::string& workingFolder = "") {
    return wait(start(args, unset, workingFolder));
  }
  std::string path(const char* name) const { return folder_ + "/" + name; }
  std::vector<std::string> lines(const std::string& file) const {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::string stderrText() const { return testsupport::fileText(folder_ + "/stderr.txt"); }

  std::string folder_;
};

// Distinct colours in a PNG (0 when it cannot be read).
std::size_t distinctColours(const std::string& file, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return 0;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return 0;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
    colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
  }
  return colours.size();
}

// A PNG's RGB pixels, top row first (empty when it cannot be read).
std::vector<png_byte> rgbPixels(const std::string& file, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

TEST_F(SaverRun, WindowedRunWritesItsLastFrameAndATraceLinePerFrame) {
  ASSERT_EQ(run({"--window=320x240", "--seed", "7", "--fixed-dt", "0.02", "--frames", "30", "--screenshot",
                 path("frame.png"), "--trace", path("trace.jsonl"), "--bench", path("bench.json")}),
            0)
      << stderrText();
  int w = 0, h = 0;
  EXPECT_GT(distinctColours(path("frame.png"), w, h), 1u) << "the frame is not blank";
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  const std::vector<std::string> trace = lines(path("trace.jsonl"));
  ASSERT_EQ(trace.size(), 30u);
  EXPECT_EQ(trace[0].rfind("{\"frame\":1,\"dt\":0.0199999996,", 0), 0u) << trace[0];
  EXPECT_NE(trace[29].find("\"cars\":[{"), std::string::npos);
  const std::vector<std::string> bench = lines(path("bench.json"));
  EXPECT_FALSE(bench.empty());
}

// The number after "name": in a bench file (NaN when absent or null).
double benchNumber(const std::string& text, const std::string& name) {
  const std::size_t at = text.find("\"" + name + "\": ");
  if (at == std::string::npos) return std::nan("");
  const char* start = text.c_str() + at + name.size() + 4;
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  return end == start ? std::nan("") : value;
}

// Sound on (rendered by OpenAL Soft without a device), every car's voice
// placed every frame: once the shaders and first uses are behind it, a frame
// makes no heap allocation of the program's own. The same bench gives each
// pass a time (from the fenced frames) and counts fragments per pixel: the
// sky and the landscape between them cover every pixel, the sky at most once
// (a wide shot: some sky shows).
TEST_F(SaverRun, ASteadyFrameAllocatesNothingAndTheBenchTimesEachPass) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  ASSERT_EQ(run({"--window=320x240", "--seed", "9", "--fixed-dt", "0.02", "--frames", "60", "--sound=on",
                 "--clock=24", "--bench", path("bench.json")}),
            0)
      << stderrText();
  std::ifstream in(path("bench.json"));
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string bench = ss.str();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // A sanitizer build keeps the sanitizer's allocator and says it counted nothing.
  for (const char* count : {"allocations_per_frame", "frames_allocating", "library_allocations_per_frame"}) {
    EXPECT_NE(bench.find("\"" + std::string(count) + "\": null"), std::string::npos) << count << "\n" << bench;
  }
#else
  EXPECT_EQ(benchNumber(bench, "allocations_per_frame"), 0.0) << bench;
  EXPECT_EQ(benchNumber(bench, "frames_allocating"), 0.0) << bench;
  EXPECT_FALSE(std::isnan(benchNumber(bench, "library_allocations_per_frame"))) << "counted, not null\n" << bench;
#endif
  EXPECT_GT(benchNumber(bench, "peak_rss_mb"), 10.0) << bench;
  // Only every tenth frame waits for the driver after each pass.
  EXPECT_EQ(benchNumber(bench, "frames"), 60.0) << bench;
  EXPECT_EQ(benchNumber(bench, "fenced_frames"), 6.0) << bench;
  // The passes are parts of the fenced frames they were timed in (listed
  // negative in frame_ms_each): together no longer than the longest of them.
  const std::size_t each = bench.find("\"frame_ms_each\": [");
  ASSERT_NE(each, std::string::npos) << bench;
  double longestFenced = 0;
  std::istringstream frameList(bench.substr(each + 18, bench.find(']', each) - each - 18));
  for (std::string item; std::getline(frameList, item, ',');) longestFenced = std::max(longestFenced, -std::stod(item));
  ASSERT_GT(longestFenced, 0.0) << bench;
  const std::string passTimes = bench.substr(bench.find("\"pass_ms\""));
  double allPasses = 0;
  for (const char* pass : {"sky", "landscape", "car_shadows", "car_bodies", "car_chrome", "car_tyres", "car_rims",
                           "car_drivers", "scenery", "sun_and_flare", "transition", "overlays"}) {
    const double ms = benchNumber(passTimes, pass);
    EXPECT_FALSE(std::isnan(ms)) << pass << "\n" << bench;
    allPasses += ms;
  }
  EXPECT_GT(benchNumber(passTimes, "sky"), 0.0) << bench;
  EXPECT_LE(allPasses, longestFenced) << bench;
  const std::size_t fragments = bench.find("\"fragments_per_pixel\"");
  ASSERT_NE(fragments, std::string::npos) << bench;
  const double sky = benchNumber(bench.substr(fragments), "sky");
  const double landscape = benchNumber(bench.substr(fragments), "landscape");
  EXPECT_GT(sky, 0.0) << bench;
  EXPECT_LE(sky, 1.0) << bench;
  EXPECT_GE(sky + landscape, 1.0) << bench;
}

TEST_F(SaverRun, TheSameSeedAndFrameTimeGiveTheSameRun) {
  for (const char* name : {"a.jsonl", "b.jsonl"}) {
    ASSERT_EQ(run({"--window=160x120", "--seed", "42", "--fixed-dt", "0.05", "--frames", "40", "--trace",
                   path(name)}),
              0);
  }
  EXPECT_EQ(lines(path("a.jsonl")), lines(path("b.jsonl")));
}

// A number field of one trace line ("name":value); NaN when it is missing.
double traceNumber(const std::string& line, const std::string& name) {
  const std::size_t at = line.find("\"" + name + "\":");
  if (at == std::string::npos) return std::nan("");
  return std::strtod(line.c_str() + at + name.size() + 3, nullptr);
}

// The segment of every car, in the order the trace lists them.
std::vector<long> carSegments(const std::string& line) {
  std::vector<long> segments;
  for (std::size_t at = line.find("\"segment\":"); at != std::string::npos; at = line.find("\"segment\":", at + 1)) {
    segments.push_back(std::strtol(line.c_str() + at + 10, nullptr, 10));
  }
  return segments;
}

TEST_F(SaverRun, AWholeRunCrossesARaceRestart) {
  // The first restart comes after five to ten shots: a minute of frame time
  // holds it and the transition after it, however the random draws fall.
  ASSERT_EQ(run({"--window=160x120", "--seed", "11", "--fixed-dt", "0.1", "--frames", "600", "--trace",
                 path("trace.jsonl")}),
            0)
      << stderrText();
  const std::vector<std::string> trace = lines(path("trace.jsonl"));
  ASSERT_EQ(trace.size(), 600u);
  std::size_t restart = 0;
  for (std::size_t i = 1; i < trace.size() && restart == 0; ++i) {
    if (traceNumber(trace[i], "restartCounter") < traceNumber(trace[i - 1], "restartCounter")) restart = i;
  }
  ASSERT_NE(restart, 0u) << "no restart in 600 frames";
  const std::string& before = trace[restart - 1];
  const std::string& at = trace[restart];
  SCOPED_TRACE(at);
  // The shot that ended was the last of the cycle; the new cycle counts its
  // first shot against a new target of 7 to 10.
  EXPECT_EQ(traceNumber(before, "restartCounter"), traceNumber(before, "restartTarget"));
  EXPECT_NE(at.find("\"shotEnded\":true"), std::string::npos);
  EXPECT_EQ(traceNumber(at, "restartCounter"), 1);
  EXPECT_GE(traceNumber(at, "restartTarget"), 7);
  EXPECT_LE(traceNumber(at, "restartTarget"), 10);
  // The transition over the snapshot starts with the new race and runs two
  // seconds of frame time (20 frames of 0.1 s), then stops.
  EXPECT_EQ(before.find("\"transitionActive\":true"), std::string::npos);
  EXPECT_NE(at.find("\"transitionActive\":true"), std::string::npos);
  ASSERT_LT(restart + 25, trace.size());
  EXPECT_NE(trace[restart + 10].find("\"transitionActive\":true"), std::string::npos);
  EXPECT_GT(traceNumber(trace[restart + 10], "transitionTime"), traceNumber(at, "transitionTime"));
  EXPECT_EQ(trace[restart + 25].find("\"transitionActive\":true"), std::string::npos);
  // A new grid: the cars one behind another, kGridSpacing segments apart
  // (plus the odd extra gap), where the old race had them spread out.
  std::vector<long> grid = carSegments(at);
  ASSERT_EQ(grid.size(), static_cast<std::size_t>(anim::kCarCount));
  EXPECT_NE(grid, carSegments(before));
  std::sort(grid.begin(), grid.end());
  int wraps = 0;
  for (std::size_t k = 1; k < grid.size(); ++k) {
    const long gap = grid[k] - grid[k - 1];
    if (gap == anim::kGridSpacing || gap == anim::kGridSpacing + anim::kGridExtraGap) continue;
    ++wraps;  // the grid may wrap round the end of the racing line once
  }
  EXPECT_LE(wraps, 1) << "cars not on one grid";
}

TEST_F(SaverRun, SigtermEndsTheRunCleanly) {
  const pid_t pid = start({"--window=160x120", "--fixed-dt", "0.02", "--trace", path("trace.jsonl")});
  // Wait until frames are being drawn, then end the run as xscreensaver does.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (lines(path("trace.jsonl")).size() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GE(lines(path("trace.jsonl")).size(), 3u);
  kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid), 0) << stderrText();
}

// Without a display every mode says so once and fails; none falls back to
// a driver that shows nothing and runs forever.
TEST_F(SaverRun, NoDisplayIsOneMessageAndStatusOneInEveryMode) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"/s"}, {"/c"}, {"/p", "12"}, {"--window"}, {"-root"}}) {
    EXPECT_EQ(run(args, {"DISPLAY", "WAYLAND_DISPLAY"}), 1) << args[0];
    EXPECT_EQ(stderrText(), "veltrano: no display: DISPLAY is not set\n") << args[0];
  }
}

TEST_F(SaverRun, AHostWindowThatDoesNotExistIsOneLineAndStatusOne) {
  EXPECT_EQ(run({"-window-id", "0x1fffff0"}), 1);
  EXPECT_EQ(stderrText(), "veltrano: -window-id 0x1fffff0: there is no such window\n");
  EXPECT_EQ(run({"-window-id", " -1"}), 2);
  EXPECT_NE(stderrText().find("-window-id needs a window number"), std::string::npos) << stderrText();
  EXPECT_EQ(run({"/p", "33554416"}), 1) << "the preview of a window that does not exist fails too";
}

// Unattended runs: no message box, and a file that cannot be written fails
// before anything is drawn.
TEST_F(SaverRun, AnOutputFileThatCannotBeWrittenFailsAtOnce) {
  for (const char* option : {"--trace", "--bench", "--screenshot"}) {
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(run({"--window=160x120", "--frames", "5", option, "/nonexistent-veltrano/out"}), 1) << option;
    EXPECT_EQ(stderrText(), "veltrano: cannot write /nonexistent-veltrano/out: No such file or directory\n")
        << option;
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(20)) << option << ": before loading";
  }
}

TEST_F(SaverRun, RelativeOutputPathsAreTheStartFoldersAndTheSoundLibrariesStayQuiet) {
  ASSERT_EQ(run({"--window=160x120", "--seed", "3", "--fixed-dt", "0.02", "--frames", "3", "--screenshot",
                 "shot.png", "--trace", "trace.jsonl"},
                {"ALSOFT_LOGLEVEL"}, folder_),
            0)
      << stderrText();
  EXPECT_TRUE(fs::exists(path("shot.png")));
  EXPECT_EQ(lines(path("trace.jsonl")).size(), 3u);
  EXPECT_EQ(stderrText(), "") << "nothing from ALSA or OpenAL on a machine without sound";
}

// xscreensaver destroys the window it lent when it is done with us: the run
// ends quietly, with status 0.
TEST_F(SaverRun, AHostWindowDestroyedMidRunEndsTheRunQuietly) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const ::Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 160, 120, 0, 0, 0);
  XMapWindow(display, host);
  XSync(display, False);
  const pid_t pid = start({"-window-id", std::to_string(host), "--fixed-dt", "0.02", "--trace", path("t.jsonl")});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (lines(path("t.jsonl")).size() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GE(lines(path("t.jsonl")).size(), 3u) << stderrText();
  XDestroyWindow(display, host);
  XSync(display, False);
  EXPECT_EQ(wait(pid), 0) << stderrText();
  EXPECT_EQ(stderrText(), "");
  XCloseDisplay(display);
}

// xscreensaver's settings restart their preview by destroying the window
// they lent and starting the hack again: a run whose host goes while it
// starts (making its window and context, loading) ends quietly too. Only a
// window already gone when the program looks at its command line is the
// user's mistake.
TEST_F(SaverRun, AHostWindowDestroyedWhileTheRunStartsEndsItQuietly) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  int quiet = 0;
  for (const int afterMs : {300, 600, 900, 1300, 1800, 2500}) {
    const ::Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 160, 120, 0, 0, 0);
    XMapWindow(display, host);
    XSync(display, False);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", host);
    const pid_t pid = start({"-window-id", id, "--fixed-dt", "0.02"});
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    XDestroyWindow(display, host);
    XSync(display, False);
    const int status = wait(pid);
    const std::string said = stderrText();
    SCOPED_TRACE(std::to_string(afterMs) + " ms: status " + std::to_string(status) + ", " + said);
    const bool tooEarly = status == 1 && said == "veltrano: -window-id " + std::string(id) + ": there is no such window\n";
    EXPECT_TRUE((status == 0 && said.empty()) || tooEarly);
    quiet += status == 0 && said.empty();
  }
  EXPECT_GE(quiet, 2) << "the host went before the program looked in most runs";
  XCloseDisplay(display);
}

// The host may also go between two frames, after the saver's buffer swap
// and before its next drawing, when the GL driver asks the server for the
// window's size again: there the answer is an error, and the run crashed
// once in a while (in a read of the depth buffer). The host goes at a sweep
// of moments after the first frame, a few milliseconds apart (a frame takes
// some tens of them), each time in a run of its own.
TEST_F(SaverRun, AHostWindowDestroyedBetweenFramesEndsTheRunQuietly) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  for (int afterMs = 0; afterMs <= 60; afterMs += 6) {
    const ::Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 160, 120, 0, 0, 0);
    XMapWindow(display, host);
    XSync(display, False);
    const std::string trace = path("t.jsonl");
    fs::remove(trace);
    const pid_t pid = start({"-window-id", std::to_string(host), "--fixed-dt", "0.02", "--trace", trace});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (lines(trace).empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(lines(trace).empty()) << stderrText();
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    XDestroyWindow(display, host);
    XSync(display, False);
    EXPECT_EQ(wait(pid), 0) << afterMs << " ms after the first frame: " << stderrText();
    EXPECT_EQ(stderrText(), "") << afterMs;
  }
  XCloseDisplay(display);
}

// A message box ends with the program that shows it: a termination request
// takes it down, and so does the program's death.
TEST_F(SaverRun, AMessageBoxEndsWithItsProgram) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  auto boxShown = [&] {
    XSync(display, False);
    return !x11test::topLevelsNamed(display, "ERROR").empty();
  };
  auto waitUntil = [](auto done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
  };
  ASSERT_FALSE(boxShown());
  for (int signalNumber : {SIGTERM, SIGINT, SIGKILL}) {
    // The preview of window 0 cannot be made: "Cannot creat window!" in a box.
    const pid_t pid = start({"/p", "0"}, {"VELTRANO_NO_MESSAGE_BOXES"});
    ASSERT_TRUE(waitUntil(boxShown)) << signalNumber << ": " << stderrText();
    kill(pid, signalNumber);
    const int status = wait(pid);
    if (signalNumber != SIGKILL) {
      EXPECT_EQ(status, 1) << signalNumber;
    }
    EXPECT_TRUE(waitUntil([&] { return !boxShown(); })) << signalNumber << ": the box outlived its program";
    EXPECT_EQ(stderrText(), "veltrano: ERROR: Cannot creat window!\n");
  }
  XCloseDisplay(display);
}

// SIGTERM and SIGINT end the preview as they end the saver.
TEST_F(SaverRun, ATerminationRequestEndsThePreview) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  for (int signalNumber : {SIGTERM, SIGINT}) {
    const ::Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 160, 120, 0, 0, 0);
    XMapWindow(display, host);
    XSync(display, False);
    const pid_t pid = start({"/p", std::to_string(host)});
    auto hasChild = [&] {
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      XQueryTree(display, host, &root, &parent, &children, &count);
      if (children) XFree(children);
      return count > 0;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!hasChild() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(hasChild()) << stderrText();
    const auto begin = std::chrono::steady_clock::now();
    kill(pid, signalNumber);
    EXPECT_EQ(wait(pid), 0) << signalNumber;
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5)) << signalNumber;
    XDestroyWindow(display, host);
    XSync(display, False);
  }
  XCloseDisplay(display);
}

TEST_F(SaverRun, AMissingArchiveIsReportedOnceAndFails) {
  EXPECT_EQ(run({"--window=160x120", "--data", folder_, "--frames", "5"}), 1);
  const std::string err = stderrText();
  EXPECT_NE(err.find("cannot load the content archive " + folder_ + "/data.rar: no such file"), std::string::npos)
      << err;
  EXPECT_EQ(err.find("Can't load JPG"), std::string::npos) << "one message, not one per image";
}

// A wide window keeps the 4 × 3 picture's vertical field and shows more at the
// sides: the middle 800 columns of a 1600 × 600 frame are the 800 × 600
// frame of the same seed and frame (up to the odd pixel on an edge that
// rounds the other way).
TEST_F(SaverRun, AWideWindowShowsThe4To3PictureInItsMiddle) {
  for (const char* size : {"800x600", "1600x600"}) {
    ASSERT_EQ(run({std::string("--window=") + size, "--seed", "11", "--fixed-dt", "0.02", "--frames", "90",
                   "--clock=off", "--screenshot", path((std::string(size) + ".png").c_str())}),
              0)
        << stderrText();
  }
  int nw = 0, nh = 0, ww = 0, wh = 0;
  const std::vector<png_byte> narrow = rgbPixels(path("800x600.png"), nw, nh);
  const std::vector<png_byte> wide = rgbPixels(path("1600x600.png"), ww, wh);
  ASSERT_EQ(nw, 800);
  ASSERT_EQ(ww, 1600);
  ASSERT_EQ(nh, 600);
  ASSERT_EQ(wh, 600);
  long differing = 0, sidesDiffer = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const png_byte* a = &narrow[(y * 800 + x) * 3];
      const png_byte* b = &wide[(y * 1600 + x + 400) * 3];
      int worst = 0;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
      if (worst > 8) ++differing;
    }
    // The sides show more of the world, not a blank or a copy of the middle.
    const png_byte* left = &wide[(y * 1600 + 100) * 3];
    const png_byte* mid = &wide[(y * 1600 + 800) * 3];
    if (left[0] != mid[0] || left[1] != mid[1] || left[2] != mid[2]) ++sidesDiffer;
  }
  EXPECT_LT(differing, 800 * 600 / 2000) << "pixels of the middle that differ from the 4 × 3 frame";
  EXPECT_GT(sidesDiffer, 300);
  int colourW = 0, colourH = 0;
  EXPECT_GT(distinctColours(path("1600x600.png"), colourW, colourH), 1000u);
}

#if defined(VELTRANO_PICTURE_SEED) && defined(VELTRANO_PICTURE_FRAMES)
// The preview and dialog pictures the build rendered offscreen are the
// saver's own frame of the chosen seed and frame, as a window shows it.
TEST_F(SaverRun, ThePreviewAndDialogPicturesAreTheSaversOwnFrame) {
  struct Picture {
    const char* file;
    const char* window;
  };
  for (const Picture picture : {Picture{"preview.png", "--window=155x115"}, Picture{"dialog.png", "--window=280x140"},
                                Picture{"dialog@2x.png", "--window=560x280"}}) {
    const std::string built = testsupport::binaryDir() + "/share/veltrano/" + picture.file;
    ASSERT_EQ(run({picture.window, "--seed", std::to_string(VELTRANO_PICTURE_SEED), "--fixed-dt", "0.02", "--frames",
                   std::to_string(VELTRANO_PICTURE_FRAMES), "--clock=off", "--sound=off", "--music=off",
                   "--screenshot", path("frame.png")}),
              0)
        << stderrText();
    int bw = 0, bh = 0, fw = 0, fh = 0;
    const std::vector<png_byte> expected = rgbPixels(built, bw, bh);
    const std::vector<png_byte> frame = rgbPixels(path("frame.png"), fw, fh);
    ASSERT_FALSE(expected.empty()) << built;
    ASSERT_EQ(bw, fw);
    ASSERT_EQ(bh, fh);
    long differing = 0;
    for (std::size_t i = 0; i + 2 < frame.size(); i += 3) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(frame[i + c]) - int(expected[i + c])));
      if (worst > 8) ++differing;
    }
    EXPECT_LT(differing, bw * bh / 200) << picture.file;
    EXPECT_GT(distinctColours(built, bw, bh), 500u) << picture.file << " is a real picture, not a flat fill";
  }
}
#endif

}  // namespace
