// What ends a saver run, and how soon: a termination request, a key or a
// click, while the scene loads and while it runs, with one full-screen saver
// on the display or two. The built program runs under Xvfb; keys and clicks
// come from the X server's test extension, as a user's would.
//
// A load made slow on purpose shows that the loaders see the end of the run
// part-way through a step: its data folder holds a landscape script naming
// one large mesh under thousands of spellings (the archive takes them as one
// member, but each is read and compiled anew), so the compositions step would
// take minutes; the run must end within seconds, before drawing a frame.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/build_paths.h"
#include "support/file_text.h"

// After the other headers: X11 defines macros such as None.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::size_t lineCount(const std::string& file) {
  std::ifstream in(file);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);) ++count;
  return count;
}

template <typename Done>
bool waitUntil(Done done, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return done();
}

// A started saver, with its own trace and stderr files.
struct Saver {
  pid_t pid = 0;
  std::string trace;
  std::string err;
  int status = -1;  // exit status once ended; 128 + signal when killed
};

// Waits up to `seconds` for the saver to end; false (and the saver killed)
// when it does not.
bool waitForEnd(Saver& saver, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    int status = 0;
    if (waitpid(saver.pid, &status, WNOHANG) == saver.pid) {
      saver.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(saver.pid, SIGKILL);
  waitpid(saver.pid, nullptr, 0);
  return false;
}

enum class Event { Sigterm, Key, Click };
enum class Content { Shipped, SlowCompositions };

struct EndCase {
  const char* name;
  Content content;
  bool fullScreen;   // /s, else an ordinary window
  int instances;     // full-screen savers running on the display
  bool whileLoading; // the event comes while the scene loads, else once frames are drawn
  Event event;
};

class EndEvents : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/veltrano-end-events-XXXXXX";
    slowData_ = mkdtemp(pattern);
    makeSlowCompositionsData(slowData_);
  }
  static void TearDownTestSuite() { fs::remove_all(slowData_); }

  void SetUp() override {
    char pattern[] = "/tmp/veltrano-end-XXXXXX";
    folder_ = mkdtemp(pattern);
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
    fs::remove_all(folder_);
  }

  // The shipped content with a landscape script whose first group names the
  // mesh "heavymeshname" in each of its 8,192 spellings; the mesh holds
  // 1.5 million vertices (18 MB) and no face, so each reading takes a while
  // and compiles to an empty list. Packed without compression.
  static void makeSlowCompositionsData(const std::string& folder) {
    const std::string content = folder + "/content";
    // The generator's folder where this build made the archive; otherwise
    // (a build that took its archive from another) the archive's members.
    const std::string generated = testsupport::binaryDir() + "/content";
    if (fs::exists(generated)) {
      fs::copy(generated, content, fs::copy_options::recursive);
    } else {
      runRarTool({"extract-all", testsupport::binaryDir() + "/share/veltrano/data.rar", content});
    }
    const std::uint32_t vertices = 1500000;
    std::vector<std::uint32_t> words = {0, 0, 0, 0, 0, 0x3f800000, 0, vertices, 0, 0, 0, 0};
    words.resize(words.size() + vertices * 3 + 6, 0);
    std::ofstream mesh(content + "/meshes/heavymeshname.dat", std::ios::binary | std::ios::trunc);
    mesh.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 4));
    mesh.close();

    const std::string name = "heavymeshname";
    std::string script = "landscape made slow\nrender\n{\n  technique track.txt\n";
    for (unsigned spelling = 0; spelling < (1u << name.size()); ++spelling) {
      std::string variant = name;
      for (std::size_t i = 0; i < name.size(); ++i) {
        if (spelling >> i & 1) variant[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(variant[i])));
      }
      script += "  mesh " + variant + " 0\n";
    }
    script += "}\n";
    const std::string shipped = testsupport::fileText(content + "/land.txt");
    script += shipped.substr(shipped.find('\n') + 1);  // the shipped groups after it
    std::ofstream(content + "/land.txt", std::ios::trunc) << script;

    runRarTool({"create", folder + "/data.rar", content, "--store"});
    fs::remove_all(content);
  }

  // Runs this build's archive tool with the given arguments; it must succeed.
  static void runRarTool(std::vector<std::string> args) {
    const std::string tool = testsupport::binaryDir() + "/bin/veltrano-rar";
    args.insert(args.begin(), tool);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "veltrano-rar " << args[1] << " failed";
  }

  // Starts a saver for the case; its files are its own, named by `run`.
  Saver start(const EndCase& c, int run) {
    Saver saver;
    saver.trace = folder_ + "/trace" + std::to_string(run) + ".jsonl";
    saver.err = folder_ + "/stderr" + std::to_string(run) + ".txt";
    std::vector<std::string> args = {testsupport::binaryDir() + "/bin/veltrano",
                                     c.fullScreen ? "/s" : "--window=320x240", "--trace", saver.trace};
    if (c.content == Content::SlowCompositions) {
      args.push_back("--data");
      args.push_back(slowData_);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The runs see no user settings and show no message box.
    std::vector<std::string> own = {"XDG_CONFIG_HOME=" + folder_, "VELTRANO_NO_MESSAGE_BOXES=1"};
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      if (entry.rfind("XDG_CONFIG_HOME=", 0) != 0 && entry.rfind("VELTRANO_NO_MESSAGE_BOXES=", 0) != 0) {
        env.push_back(*e);
      }
    }
    for (std::string& e : own) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, saver.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(posix_spawn(&saver.pid, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return saver;
  }

  // The event, as the host or the user makes it.
  void send(Event event, const std::vector<Saver>& savers) {
    switch (event) {
      case Event::Sigterm:
        for (const Saver& s : savers) kill(s.pid, SIGTERM);
        break;
      case Event::Key: {
        const KeyCode space = XKeysymToKeycode(display_, XK_space);
        XTestFakeKeyEvent(display_, space, True, CurrentTime);
        XTestFakeKeyEvent(display_, space, False, CurrentTime);
        break;
      }
      case Event::Click:
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        break;
    }
    XFlush(display_);
  }

  static std::string slowData_;
  std::string folder_;
  Display* display_ = nullptr;
};

std::string EndEvents::slowData_;

// Each event ends every saver on the display, exit status 0, long before a
// load step made slow could have ended. The measured times are printed for
// the record; the limit only catches a wait for the whole step or an event
// lost.
TEST_F(EndEvents, EachEndEventEndsEverySaverSoon) {
  int xtestEvent = 0, xtestError = 0, major = 0, minor = 0;
  ASSERT_TRUE(XTestQueryExtension(display_, &xtestEvent, &xtestError, &major, &minor));
  const EndCase cases[] = {
      {"SIGTERM while the compositions load (window)", Content::SlowCompositions, false, 1, true, Event::Sigterm},
      {"SIGTERM while the compositions load (/s)", Content::SlowCompositions, true, 1, true, Event::Sigterm},
      {"a key while the compositions load (/s)", Content::SlowCompositions, true, 1, true, Event::Key},
      {"a click while the compositions load (/s)", Content::SlowCompositions, true, 1, true, Event::Click},
      {"SIGTERM while the race runs (/s)", Content::Shipped, true, 1, false, Event::Sigterm},
      {"a key while the race runs (/s)", Content::Shipped, true, 1, false, Event::Key},
      {"a click while the race runs (/s)", Content::Shipped, true, 1, false, Event::Click},
      {"a key with two /s savers running", Content::Shipped, true, 2, false, Event::Key},
  };
  // The slow step reads 8,192 × 18 MB; even at memory speed that is far
  // beyond this limit.
  const double limitSeconds = 10;
  int runs = 0;
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Saver> savers;
    for (int i = 0; i < c.instances; ++i) {
      savers.push_back(start(c, runs++));
      Saver& saver = savers.back();
      if (c.whileLoading) {
        // The windows are up and the loading has begun; the slow step
        // follows the first few, short ones.
        std::this_thread::sleep_for(std::chrono::seconds(4));
      } else {
        ASSERT_TRUE(waitUntil([&] { return lineCount(saver.trace) >= 3; }, 90))
            << "no frames: " << testsupport::fileText(saver.err);
      }
    }
    if (c.instances > 1) {
      // Every saver draws on: the last one started has the focus and the grab.
      std::vector<std::size_t> drawn;
      for (const Saver& s : savers) drawn.push_back(lineCount(s.trace));
      ASSERT_TRUE(waitUntil([&] { return lineCount(savers[0].trace) > drawn[0] + 2; }, 30));
    }
    const auto sent = Clock::now();
    send(c.event, savers);
    for (Saver& saver : savers) {
      const bool ended = waitForEnd(saver, limitSeconds);
      const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
      std::printf("[ end event ] %-48s instance %d: %s after %.2f s\n", c.name, static_cast<int>(&saver - &savers[0]),
                  ended ? "ended" : "still running", seconds);
      EXPECT_TRUE(ended) << "still running " << limitSeconds << " s after the event";
      EXPECT_EQ(saver.status, 0) << testsupport::fileText(saver.err);
      if (c.whileLoading) {
        EXPECT_EQ(lineCount(saver.trace), 0u) << "the load ended before the event";
      }
    }
  }
}

}  // namespace
