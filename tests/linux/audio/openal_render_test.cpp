// Real sound through OpenAL Soft: short scenes rendered by its wave-file
// output and measured, and a run on a machine whose output cannot open.
//
// OpenAL Soft reads its configuration once per process, so every scene runs
// in a fresh copy of this test program started with its own ALSOFT_CONF and
// VELTRANO_AUDIO_SCENE; the copy plays the scene before its first test,
// writes its findings to a report file, and exits.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <dlfcn.h>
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
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_system.h"
#include "audio/engine_sound.h"
#include "audio/saver_audio.h"
#include "audio/openal/openal_backend.h"
#include "data/data_file.h"
#include "data/rar_writer.h"
#include "support/audio_scenes.h"
#include "support/audio_test_sounds.h"

extern char** environ;

namespace audio {
namespace {

namespace fs = std::filesystem;
using testsupport::SceneReport;

constexpr int kRate = testsupport::kSceneRecordingRate;  // Hz, also the output's

constexpr int kEngines = 18;

// Eighteen cars' engines, each from three distinct recordings, all started
// and placed once. The report counts the AL buffers alive and the sources,
// and how many distinct buffers the sources play, asked of the very OpenAL
// library the back end loaded.
void playEighteenEnginesAndExit(const std::string& dir) {
  const int rate = testsupport::kSceneRecordingRate;
  auto tone = [rate](double frequency) {
    return testsupport::encodeOggVorbis(testsupport::sine(frequency, 0.5, 0.3, rate, 1), 1, rate);
  };
  data::RarWriteOptions options;
  options.store = true;
  if (!data::writeRarArchive(dir + "/data.rar",
                             {{"low.ogg", tone(200)}, {"med.ogg", tone(400)}, {"max.ogg", tone(600)}}, options)) {
    std::_Exit(3);
  }
  data::setArchivePath(dir + "/data.rar");

  audioSystem().bind(0);
  std::vector<EngineSound> engines(kEngines);
  std::vector<EngineSound*> list;
  for (EngineSound& engine : engines) {
    engine.load();
    list.push_back(&engine);
  }
  startSaverAudio(list.data(), list.size(), {false, true});
  const maths::Vec3 eye(0, 0, 1), forward(0, 1, 0), up(0, 0, 1);
  for (int i = 0; i < kEngines; ++i) {
    engines[i].follow(maths::Vec3(10.0f * i, 20, 1), maths::Vec3(1, 0, 0), eye, forward, up);
  }

  void* library = dlopen(openal::kLibraryFile, RTLD_NOW | RTLD_NOLOAD);
  if (!library) std::_Exit(4);
  auto isBuffer = reinterpret_cast<ALboolean (*)(ALuint)>(dlsym(library, "alIsBuffer"));
  auto isSource = reinterpret_cast<ALboolean (*)(ALuint)>(dlsym(library, "alIsSource"));
  auto getSourcei = reinterpret_cast<void (*)(ALuint, ALenum, ALint*)>(dlsym(library, "alGetSourcei"));
  if (!isBuffer || !isSource || !getSourcei) std::_Exit(5);
  // OpenAL Soft numbers its objects from 1 up in blocks of 64.
  long buffers = 0, sources = 0;
  std::set<ALint> played;
  for (ALuint id = 1; id <= 4096; ++id) {
    if (isBuffer(id)) ++buffers;
    if (isSource(id)) {
      ++sources;
      ALint buffer = 0;
      getSourcei(id, AL_BUFFER, &buffer);
      played.insert(buffer);
    }
  }
  const bool open = audioSystem().outputOpen();
  stopSaverAudio();
  testsupport::writeSceneReport(dir, {{"outputOpen", open},
                                      {"buffers", buffers},
                                      {"sources", sources},
                                      {"buffersPlayed", static_cast<long>(played.size())}});
  std::fflush(stdout);
  std::_Exit(0);
}

// In a copy started for a scene: play it once the program is up, and leave
// before any test runs.
class SceneEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* scene = std::getenv("VELTRANO_AUDIO_SCENE");
    const char* dir = std::getenv("VELTRANO_AUDIO_DIR");
    if (scene && dir && std::string(scene) == "eighteen-engines") playEighteenEnginesAndExit(dir);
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

// Each car loads the same three engine recordings: they are decoded into
// one AL buffer each, which all eighteen cars' voices play.
TEST(OpenAlRender, EighteenCarsShareOneBufferPerEngineRecording) {
  std::vector<SceneRun> runs = {{"eighteen-engines"}};
  runScenes(runs);
  if (HasFatalFailure()) return removeScenes(runs);
  const SceneReport& report = runs[0].report;
  EXPECT_EQ(report.at("outputOpen"), 1);
  EXPECT_EQ(report.at("buffers"), 3);
  EXPECT_EQ(report.at("sources"), 3 * kEngines);
  EXPECT_EQ(report.at("buffersPlayed"), 3);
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
