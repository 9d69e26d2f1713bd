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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_system.h"
#include "audio/engine_sound.h"
#include "audio/music.h"
#include "audio/saver_audio.h"
#include "data/data_file.h"
#include "data/rar_writer.h"
#include "support/audio_test_sounds.h"

extern char** environ;

namespace audio {
namespace {

using maths::Vec3;
namespace fs = std::filesystem;

constexpr int kRate = 44100;            // Hz, the output's and the recordings' rate
constexpr double kEngineTone = 200.0;   // Hz, every engine loop at its own rate
constexpr double kMusicTone = 1200.0;   // Hz
constexpr double kDopplerTone = 440.0;  // Hz
constexpr double kStageSeconds = 0.35;  // one steady state of a scene
constexpr double kGapSeconds = 0.15;    // output muted between stages

// ---------------------------------------------------------------- scenes

// A camera at eye height 1 looking north; engines sit 3 units away.
const Vec3 kEye(0, 0, 1), kForward(0, 1, 0), kUp(0, 0, 1);
const Vec3 kAhead(0, 3, 1), kRight(3, 0, 1);

struct Stage {
  Vec3 origin;
  Vec3 velocity;  // world units per step; across the line of sight, so no Doppler
};

void writeReport(const std::string& dir, const std::map<std::string, long>& values) {
  std::ofstream out(dir + "/report.txt");
  for (const auto& [key, value] : values) out << key << '=' << value << '\n';
}

// The content archive of a scene: three engine loops and the music.
void writeSoundArchive(const std::string& path) {
  const auto engine = testsupport::encodeOggVorbis(
      testsupport::sine(kEngineTone, 0.8, 0.5, kRate, 1), 1, kRate);
  const auto music = testsupport::encodeOggVorbis(
      testsupport::sine(kMusicTone, 0.3, 0.5, kRate, 2), 2, kRate);
  data::RarWriteOptions options;
  options.store = true;
  if (!data::writeRarArchive(path, {{"low.ogg", engine}, {"med.ogg", engine},
                                    {"max.ogg", engine}, {"music.ogg", music}},
                             options)) {
    std::_Exit(3);
  }
}

// Runs the saver's audio from binding to release with `cars` engines:
// each stage plays for kStageSeconds with the first engine following a car
// at the stage's place and speed, the output muted for kGapSeconds around
// it; the other engines idle far away.
std::map<std::string, long> playSaverScene(const std::string& dir, bool music,
                                           const std::vector<Stage>& stages, int cars) {
  writeSoundArchive(dir + "/data.rar");
  data::setArchivePath(dir + "/data.rar");

  audioSystem().bind(0);
  const AudioError bindError = audioSystem().backend().errorCode();
  std::vector<EngineSound> engines(cars);
  std::vector<EngineSound*> list;
  for (EngineSound& engine : engines) {
    engine.load();
    list.push_back(&engine);
  }
  startSaverAudio(list.data(), list.size(), {music != 0, true});

  long frames = 0;
  auto run = [&](const Stage& stage, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      engines[0].follow(stage.origin, stage.velocity, kEye, kForward, kUp);
      for (int i = 1; i < cars; ++i) {
        engines[i].follow(Vec3(0, 400 + 10.0f * i, 1), Vec3(1, 0, 0), kEye, kForward, kUp);
      }
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  run(stages.front(), kGapSeconds);
  for (const Stage& stage : stages) {
    raiseSaverVolume(100);
    run(stage, kStageSeconds);
    audioSystem().setVolume(0);
    run(stage, kGapSeconds);
  }
  const bool open = audioSystem().outputOpen();
  const AudioError error = audioSystem().backend().errorCode();
  stopSaverAudio();
  return {{"outputOpen", open},
          {"bindError", static_cast<long>(bindError)},
          {"errorAfterRun", static_cast<long>(error)},
          {"frames", frames},
          {"musicSample", static_cast<long>(musicSample())},
          {"engineSample", static_cast<long>(engines[0].sample(0))},
          {"engineVoice", static_cast<long>(engines[0].voice(0))},
          {"lastEngineVoice", static_cast<long>(engines.back().voice(2))}};
}

// A 3D tone straight ahead, at rest, then approaching and receding at
// 20000 units/s (70 m/s at 0.0035 m per unit), straight through the back end.
std::map<std::string, long> playDopplerScene() {
  audioSystem().bind(0);
  AudioBackend& out = audioSystem().backend();
  const auto tone = testsupport::encodeOggVorbis(
      testsupport::sine(kDopplerTone, 0.8, 0.5, kRate, 1), 1, kRate);
  out.setVolume(0);
  const Handle sample = out.sampleLoad(tone.data(), 0, static_cast<std::uint32_t>(tone.size()), 1,
                                       kSampleLoop | kSample3D);
  const Vec3 ahead(0, 0, 10);
  const Handle voice = out.samplePlay3D(sample, &ahead, nullptr, nullptr);
  const float speeds[] = {0.0f, -20000.0f, 20000.0f};  // along +z, which points ahead
  std::this_thread::sleep_for(std::chrono::duration<double>(kGapSeconds));
  for (float speed : speeds) {
    const Vec3 velocity(0, 0, speed);
    out.channelSet3DPosition(voice, &ahead, nullptr, &velocity);
    out.apply3D();
    out.setVolume(100);
    std::this_thread::sleep_for(std::chrono::duration<double>(kStageSeconds));
    out.setVolume(0);
    std::this_thread::sleep_for(std::chrono::duration<double>(kGapSeconds));
  }
  const bool open = audioSystem().outputOpen();
  audioSystem().release();
  return {{"outputOpen", open}, {"sample", static_cast<long>(sample)},
          {"voice", static_cast<long>(voice)}};
}

const std::vector<Stage> kRisingStages = {
    {kAhead, Vec3(1, 0, 0)},   // s = 105: low voice at 43734 Hz
    {kAhead, Vec3(4, 0, 0)},   // s = 420: medium voice at 59100 Hz
    {kAhead, Vec3(10, 0, 0)},  // s = 1050: maximum voice at 94100 Hz
};
const std::vector<Stage> kSideStages = {
    {kAhead, Vec3(10, 0, 0)},
    {kRight, Vec3(0, 10, 0)},  // the same engine to the right of the camera
};

int runScene(const std::string& scene, const std::string& dir) {
  std::map<std::string, long> report;
  if (scene == "rising-with-music") report = playSaverScene(dir, true, kRisingStages, 1);
  else if (scene == "side-without-music") report = playSaverScene(dir, false, kSideStages, 1);
  else if (scene == "doppler") report = playDopplerScene();
  else if (scene == "no-output") report = playSaverScene(dir, true, {kRisingStages[2]}, 18);
  else return 2;
  writeReport(dir, report);
  return 0;
}

// In a copy started for a scene: play it once the program is up, and leave
// before any test runs.
class SceneEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* scene = std::getenv("VELTRANO_AUDIO_SCENE");
    const char* dir = std::getenv("VELTRANO_AUDIO_DIR");
    if (!scene || !dir) return;
    std::fflush(stdout);
    std::_Exit(runScene(scene, dir));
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
  std::map<std::string, long> report;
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

    std::ifstream in(run.dir + "/report.txt");
    std::string line;
    while (std::getline(in, line)) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) run.report[line.substr(0, eq)] = std::stol(line.substr(eq + 1));
    }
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

// The stretches where the output was not muted.
std::vector<testsupport::Span> stagesOf(const testsupport::Wave& wave) {
  return testsupport::loudSpans(wave, 0.003f, 0.6 * kStageSeconds);
}

double engineTone(int rate) { return kEngineTone * rate / kRate; }

TEST(OpenAlRender, EnginePitchRisesWithSpeedAndMusicFollowsTheSetting) {
  std::vector<SceneRun> runs = {{"rising-with-music"}, {"side-without-music"}};
  runScenes(runs);
  if (HasFatalFailure()) return removeScenes(runs);
  const SceneRun& rising = runs[0];
  const SceneRun& side = runs[1];
  EXPECT_EQ(rising.report.at("outputOpen"), 1);
  EXPECT_NE(rising.report.at("musicSample"), 0);
  EXPECT_EQ(side.report.at("musicSample"), 0);

  // Rising speed: the loudest voice is a faster-played one each time.
  const std::vector<testsupport::Span> stages = stagesOf(rising.wave);
  ASSERT_EQ(stages.size(), 3u);
  const int rates[] = {43734, 59100, 94100};
  double previous = 0.0;
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const testsupport::Span middle = stages[i].middle(0.6);
    const double frequency = testsupport::dominantFrequency(rising.wave, middle, 100, 700);
    const double level = testsupport::rms(rising.wave, middle);
    const double music = testsupport::powerShareNear(rising.wave, middle, kMusicTone, 30);
    std::printf("rising stage %zu: engine %.1f Hz (expected %.1f), level %.1f dBFS, "
                "music share %.3f\n",
                i, frequency, engineTone(rates[i]), testsupport::decibels(level), music);
    EXPECT_NEAR(frequency, engineTone(rates[i]), 0.015 * engineTone(rates[i])) << "stage " << i;
    EXPECT_GT(frequency, previous * 1.2) << "stage " << i;
    EXPECT_GT(level, 0.02) << "stage " << i;
    EXPECT_GT(music, 0.3) << "stage " << i;
    previous = frequency;
  }

  // Without music: the engine alone; ahead it is centred, to the right it
  // is louder on the right.
  const std::vector<testsupport::Span> sideStages = stagesOf(side.wave);
  ASSERT_EQ(sideStages.size(), 2u);
  for (std::size_t i = 0; i < sideStages.size(); ++i) {
    const testsupport::Span middle = sideStages[i].middle(0.6);
    const double music = testsupport::powerShareNear(side.wave, middle, kMusicTone, 30);
    const double frequency = testsupport::dominantFrequency(side.wave, middle, 100, 700);
    const double left = testsupport::rms(side.wave, middle, 0);
    const double right = testsupport::rms(side.wave, middle, 1);
    std::printf("side stage %zu: engine %.1f Hz, left %.1f dBFS, right %.1f dBFS, "
                "music share %.5f\n",
                i, frequency, testsupport::decibels(left), testsupport::decibels(right), music);
    EXPECT_LT(music, 0.01) << "stage " << i;
    EXPECT_NEAR(frequency, engineTone(94100), 0.015 * engineTone(94100)) << "stage " << i;
    if (i == 0) {
      EXPECT_NEAR(right / left, 1.0, 0.1);
    } else {
      EXPECT_GT(right, 2.0 * left);
    }
  }
  removeScenes(runs);
}

TEST(OpenAlRender, DopplerRaisesApproachingAndLowersRecedingVoices) {
  std::vector<SceneRun> runs = {{"doppler"}};
  runScenes(runs);
  if (HasFatalFailure()) return removeScenes(runs);
  const std::vector<testsupport::Span> stages = stagesOf(runs[0].wave);
  ASSERT_EQ(stages.size(), 3u);
  // f' = f × c / (c ∓ v) with c = 343.3 m/s and v = 70 m/s.
  const double expected[] = {kDopplerTone, kDopplerTone * 343.3 / (343.3 - 70.0),
                             kDopplerTone * 343.3 / (343.3 + 70.0)};
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const double frequency =
        testsupport::dominantFrequency(runs[0].wave, stages[i].middle(0.6), 200, 800);
    std::printf("doppler stage %zu: %.1f Hz (expected %.1f)\n", i, frequency, expected[i]);
    EXPECT_NEAR(frequency, expected[i], 0.015 * expected[i]) << "stage " << i;
  }
  removeScenes(runs);
}

TEST(OpenAlRender, WithoutAnOutputDeviceTheSaverRunsSilentToTheEnd) {
  std::vector<SceneRun> runs(1);
  runs[0].name = "no-output";
  runs[0].withDevice = false;
  runScenes(runs);
  if (HasFatalFailure()) return removeScenes(runs);
  const std::map<std::string, long>& report = runs[0].report;
  EXPECT_EQ(report.at("outputOpen"), 0);
  EXPECT_EQ(report.at("bindError"), static_cast<long>(AudioError::NoDevice));
  // Every frame of the scene ran: the gaps and the stage, 10 ms a frame.
  EXPECT_GE(report.at("frames"), long((2 * kGapSeconds + kStageSeconds) / 0.02));
  EXPECT_EQ(report.at("errorAfterRun"), static_cast<long>(AudioError::NotInitialised));
  EXPECT_EQ(report.at("musicSample"), 0);
  EXPECT_EQ(report.at("engineSample"), 0);
  EXPECT_EQ(report.at("lastEngineVoice"), 0);
  EXPECT_FALSE(fs::exists(runs[0].dir + "/missing"));
  removeScenes(runs);
}

}  // namespace
}  // namespace audio
