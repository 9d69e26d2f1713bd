// Real sound through OpenAL Soft: short scenes rendered by its wave-file
// output and measured, and a run on a machine whose output cannot open.
//
// OpenAL Soft reads its configuration once per process, so every scene runs
// in a fresh copy of this test program started with its own ALSOFT_CONF and
// VELTRANO_AUDIO_SCENE; the copy plays the scene before its first test,
// writes its findings to a report file, and exits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/audio_scenes.h"
#include "support/audio_test_sounds.h"

extern char** environ;

namespace audio {
namespace {

namespace fs = std::filesystem;
using testsupport::SceneReport;

constexpr int kRate = testsupport::kSceneRecordingRate;  // Hz, also the output's

// In a copy started for a scene: play it once the program is up, and leave
// before any test runs.
class SceneEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* scene = std::getenv("VELTRANO_AUDIO_SCENE");
    const char* dir = std::getenv("VELTRANO_AUDIO_DIR");
    if (scene && dir) testsupport::playAudioSceneAndExit(scene, dir);
  }
};
[[maybe_unused]] ::testing::Environment* const kSceneEnvironment =
    ::testing::AddGlobalTestEnvironment(new SceneEnvironment);

// ------------------------------------------------------------ the tests' side

struct SceneRun {
  SceneRun() = default;
  SceneRun(const char* scene) : name(scene) {}
  std::string name;
  std::string dir;
  bool withDevice = true;
  pid_t pid = 0;
  int status = -1;
  SceneReport report;
  testsupport::Wave wave;
};

// Starts every scene in its own process, each with an OpenAL configuration
// that writes a 16-bit stereo WAV (or points at a folder that does not
// exist, so that no output opens), and waits for all of them (20 s at most).
void runScenes(std::vector<SceneRun>& runs) {
  for (SceneRun& run : runs) {
    std::string pattern = (fs::temp_directory_path() / "veltrano-audio-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    run.dir = pattern;
    const std::string wav = run.withDevice ? run.dir + "/out.wav" : run.dir + "/missing/out.wav";
    std::ofstream(run.dir + "/alsoft.conf")
        << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
        << "frequency = " << kRate << "\nhrtf = false\n[wave]\nfile = " << wav << "\n";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("ALSOFT_", 0) != 0 && entry.rfind("VELTRANO_AUDIO_", 0) != 0) {
        env.push_back(entry);
      }
    }
    env.push_back("ALSOFT_CONF=" + run.dir + "/alsoft.conf");
    env.push_back("VELTRANO_AUDIO_SCENE=" + run.name);
    env.push_back("VELTRANO_AUDIO_DIR=" + run.dir);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    char program[] = "/proc/self/exe";
    char* argv[] = {program, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = run.dir + "/scene.log";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = posix_spawn(&run.pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (SceneRun& run : runs) {
    while (waitpid(run.pid, &run.status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(run.pid, SIGKILL);
        waitpid(run.pid, &run.status, 0);
        ADD_FAILURE() << "scene " << run.name << " did not finish";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "scene " << run.name << " ended with status " << run.status;

    run.report = testsupport::readSceneReport(run.dir);
    if (run.withDevice) {
      std::string error;
      ASSERT_TRUE(testsupport::readWave(run.dir + "/out.wav", run.wave, error)) << error;
      ASSERT_EQ(run.wave.rate, kRate);
      ASSERT_EQ(run.wave.channels, 2);
    }
  }
}

void removeScenes(const std::vector<SceneRun>& runs) {
  if (::testing::Test::HasFailure() || std::getenv("VELTRANO_KEEP_AUDIO")) {
    for (const SceneRun& run : runs) {
      std::printf("scene %s kept in %s\n", run.name.c_str(), run.dir.c_str());
    }
    return;
  }
  for (const SceneRun& run : runs) fs::remove_all(run.dir);
}

TEST(OpenAlRender, EnginePitchRisesWithSpeedAndMusicFollowsTheSetting) {
  std::vector<SceneRun> runs = {{"rising-with-music"}, {"side-without-music"}};
  runScenes(runs);
  if (HasFatalFailure()) return removeScenes(runs);
  testsupport::checkRisingWithMusic(runs[0].wave, runs[0].report);
  testsupport::checkSideWithoutMusic(runs[1].wave, runs[1].report);
  removeScenes(runs);
}

TEST(OpenAlRender, DopplerRaisesApproachingAndLowersRecedingVoices) {
  std::vector<SceneRun> runs = {{"doppler"}};
  runScenes(runs);
  if (HasFatalFailure()) return removeScenes(runs);
  testsupport::checkDoppler(runs[0].wave);
  removeScenes(runs);
}

TEST(OpenAlRender, WithoutAnOutputDeviceTheSaverRunsSilentToTheEnd) {
  std::vector<SceneRun> runs(1);
  runs[0].name = "no-output";
  runs[0].withDevice = false;
  runScenes(runs);
  if (HasFatalFailure()) return removeScenes(runs);
  testsupport::checkNoOutput(runs[0].report);
  EXPECT_FALSE(fs::exists(runs[0].dir + "/missing"));
  removeScenes(runs);
}

}  // namespace
}  // namespace audio
