// Real sound through DirectSound under Wine: Wine plays it through ALSA,
// whose default device is made ALSA's file plugin by a .asoundrc in a HOME
// of this test's own (ctest sets HOME and VELTRANO_SOUND_HOME to the same
// folder; the user's own file is never read or touched). Wine writes 32-bit
// float stereo at 48 kHz there, faster than real time but sample-exact, so
// levels, pitch and stereo place can be measured as on Linux.
//
// Wine's DirectSound does not apply Doppler shifts, so the Doppler scene is
// not played here.
//
// ALSA reads its configuration once per process, and a child process gets
// the Unix HOME of its parent: every scene and saver run is a fresh process,
// one after another, each with the .asoundrc written for it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "audio/audio_system.h"
#include "audio/engine_sound.h"
#include "audio/music.h"
#include "audio/saver_audio.h"
#include "support/audio_scenes.h"
#include "support/audio_test_sounds.h"
#include "win32/saver_process.h"

// Every operator new of this program, for the frames that must make none.
namespace {
long gAllocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

namespace fs = std::filesystem;
using testsupport::SceneReport;

constexpr int kWineOutputRate = 48000;  // Hz, float stereo

std::string environmentValue(const char* name) {
  char value[4096];
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// In a copy started for a scene: play it once the program is up, and leave
// before any test runs.
class SceneEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string scene = environmentValue("VELTRANO_AUDIO_SCENE");
    const std::string dir = environmentValue("VELTRANO_AUDIO_DIR");
    if (!scene.empty() && !dir.empty()) testsupport::playAudioSceneAndExit(scene, dir);
  }
};
[[maybe_unused]] ::testing::Environment* const kSceneEnvironment =
    ::testing::AddGlobalTestEnvironment(new SceneEnvironment);

// The folder as Wine's Z: drive shows a Unix path.
std::string windowsPathOf(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Wine's name for this process's Unix HOME ("\??\Z:\home\user") as a path.
std::string wineHomeFolder() {
  std::string home = environmentValue("WINEHOMEDIR");
  if (home.rfind("\\??\\", 0) == 0) home.erase(0, 4);
  return home;
}

bool readWineOutput(const std::string& path, testsupport::Wave& wave) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  wave.rate = kWineOutputRate;
  wave.channels = 2;
  wave.samples.resize(bytes.size() / (sizeof(float) * 2) * 2);
  std::memcpy(wave.samples.data(), bytes.data(), wave.samples.size() * sizeof(float));
  return !wave.samples.empty();
}

class DirectSoundRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only in a HOME made for this test: the .asoundrc written there would
    // otherwise replace the user's.
    const std::string soundHome = environmentValue("VELTRANO_SOUND_HOME");
    ASSERT_FALSE(soundHome.empty()) << "run through ctest, which gives this test a HOME of its own";
    home_ = windowsPathOf(soundHome);
    ASSERT_EQ(fs::path(wineHomeFolder()).lexically_normal(), fs::path(home_).lexically_normal())
        << "HOME and VELTRANO_SOUND_HOME differ";
    unixHome_ = soundHome;
    std::error_code ignored;
    fs::create_directories(home_, ignored);
    ASSERT_TRUE(fs::is_directory(home_));
  }
  void TearDown() override {
    if (HasFailure() || !environmentValue("VELTRANO_KEEP_AUDIO").empty()) {
      std::printf("sound output kept in %s\n", home_.c_str());
      return;
    }
    std::error_code ignored;
    for (const std::string& run : runs_) fs::remove_all(folder(run), ignored);
  }

  // The Windows folder of a run, and the same as Wine's Unix path.
  std::string folder(const std::string& run) const { return home_ + "\\" + run; }
  std::string unixFolder(const std::string& run) const { return unixHome_ + "/" + run; }

  // Makes ALSA's default device the file plugin writing into the run's
  // folder, or, without a file, a sound card that does not exist.
  void useOutput(const std::string& run, bool toFile) {
    std::error_code ignored;
    fs::remove_all(folder(run), ignored);
    fs::create_directories(folder(run));
    runs_.push_back(run);
    std::ofstream rc(home_ + "\\.asoundrc", std::ios::trunc);
    if (toFile) {
      rc << "pcm.!default { type plug; slave.pcm \"tofile\" }\n"
         << "pcm.tofile { type file; slave.pcm \"null\"; file \"" << unixFolder(run)
         << "/out.raw\"; format \"raw\" }\n";
    } else {
      rc << "pcm.!default { type hw; card 99 }\n";
    }
  }

  // Plays `scene` in a copy of this program; its exit status.
  int playScene(const std::string& scene, bool toFile) {
    useOutput(scene, toFile);
    SetEnvironmentVariableA("VELTRANO_AUDIO_SCENE", scene.c_str());
    SetEnvironmentVariableA("VELTRANO_AUDIO_DIR", folder(scene).c_str());
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    const int status = win32test::waitForExit(
        win32test::startProgram(std::string(self, n), "", folder(scene) + "\\log.txt"), 60000);
    SetEnvironmentVariableA("VELTRANO_AUDIO_SCENE", nullptr);
    SetEnvironmentVariableA("VELTRANO_AUDIO_DIR", nullptr);
    return status;
  }

  // Runs veltrano.scr with `arguments`; its exit status.
  int runSaver(const std::string& run, bool toFile, const std::string& arguments) {
    useOutput(run, toFile);
    return win32test::waitForExit(win32test::startSaver(arguments, folder(run) + "\\stderr.txt"), 240000);
  }

  std::string text(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string home_;
  std::string unixHome_;
  std::vector<std::string> runs_;  // the folders of this test's runs
};

TEST_F(DirectSoundRender, EnginePitchLevelAndPlaceFollowTheCarAndMusicTheSetting) {
  for (const char* scene : {"rising-with-music", "side-without-music"}) {
    ASSERT_EQ(playScene(scene, true), 0) << scene << ": " << text(folder(scene) + "\\log.txt");
  }
  testsupport::Wave rising, side;
  ASSERT_TRUE(readWineOutput(folder("rising-with-music") + "\\out.raw", rising));
  ASSERT_TRUE(readWineOutput(folder("side-without-music") + "\\out.raw", side));
  testsupport::checkRisingWithMusic(rising, testsupport::readSceneReport(folder("rising-with-music")));
  testsupport::checkSideWithoutMusic(side, testsupport::readSceneReport(folder("side-without-music")));
}

TEST_F(DirectSoundRender, WithoutAnOutputDeviceTheSaverRunsSilentToTheEnd) {
  ASSERT_EQ(playScene("no-output", false), 0) << text(folder("no-output") + "\\log.txt");
  testsupport::checkNoOutput(testsupport::readSceneReport(folder("no-output")));
}

// The saver's frames feed 18 engines and play the music without a single
// allocation once the sounds have started.
TEST_F(DirectSoundRender, SteadyFramesAllocateNothing) {
  useOutput("frames", true);
  const int rate = testsupport::kSceneRecordingRate;
  const auto engineSound = testsupport::encodeOggVorbis(testsupport::sine(200.0, 0.8, 0.5, rate, 1), 1, rate);
  const auto musicSound = testsupport::encodeOggVorbis(testsupport::sine(1200.0, 0.3, 0.5, rate, 2), 2, rate);
  const auto size = [](const testsupport::Bytes& bytes) { return static_cast<std::uint32_t>(bytes.size()); };

  audio::audioSystem().bind(0);
  ASSERT_TRUE(audio::audioSystem().outputOpen());
  std::vector<audio::EngineSound> engines(18);
  std::vector<audio::EngineSound*> list;
  for (audio::EngineSound& engine : engines) {
    for (int k = 0; k < audio::EngineSound::kVoices; ++k) engine.loadRecording(k, engineSound.data(), size(engineSound));
    list.push_back(&engine);
  }
  audio::audioSystem().rememberVolume();
  audio::audioSystem().setVolume(0);
  audio::startMusicFrom(musicSound.data(), size(musicSound));
  for (audio::EngineSound* engine : list) engine->start();
  audio::raiseSaverVolume(100);
  EXPECT_NE(engines.back().voice(2), 0u);

  const maths::Vec3 eye(0, 0, 1), forward(0, 1, 0), up(0, 0, 1);
  const long before = gAllocations;
  for (int frame = 0; frame < 50; ++frame) {
    for (std::size_t i = 0; i < engines.size(); ++i) {
      const float along = static_cast<float>(frame + 10 * i);
      engines[i].follow(maths::Vec3(along, 5.0f + along, 1), maths::Vec3(3 + 0.1f * frame, 1, 0), eye, forward, up);
    }
    Sleep(5);
  }
  EXPECT_EQ(gAllocations - before, 0);
  audio::stopSaverAudio();
}

// The whole saver with the content archive's own sounds, full screen.
class DirectSoundSaverRun : public DirectSoundRender {
 protected:
  std::string arguments() const {
    const std::string data =
        (fs::path(win32test::programFolder()).parent_path() / "share" / "veltrano").string();
    return "/s --seed 7 --fixed-dt 0.02 --frames 40 --sound=on --music=on --volume=100 --data \"" +
           data + "\"";
  }
};

TEST_F(DirectSoundSaverRun, PlaysEnginesAndMusic) {
  ASSERT_EQ(runSaver("saver", true, arguments()), 0) << text(folder("saver") + "\\stderr.txt");
  testsupport::Wave wave;
  ASSERT_TRUE(readWineOutput(folder("saver") + "\\out.raw", wave));
  float peak = 0.0f;
  for (float sample : wave.samples) peak = std::max(peak, std::fabs(sample));
  const double level = testsupport::rms(wave, {0, wave.frames()});
  std::printf("saver run: %.2f s of output, RMS %.1f dBFS, peak %.1f dBFS\n",
              double(wave.frames()) / wave.rate, testsupport::decibels(level),
              20.0 * std::log10(std::max(peak, 1e-9f)));
  EXPECT_GT(level, 0.001);
  EXPECT_GT(peak, 0.01f);
  // Engines and music together come near full scale; eighteen engines at
  // the listener at once (their start before the first frame) went to
  // several times it.
  EXPECT_LT(peak, 1.5f);
}

TEST_F(DirectSoundSaverRun, WithoutAnOutputDeviceRunsSilentAndEndsWell) {
  EXPECT_EQ(runSaver("saver-silent", false, arguments()), 0)
      << text(folder("saver-silent") + "\\stderr.txt");
  EXPECT_FALSE(fs::exists(folder("saver-silent") + "\\out.raw"));
}

}  // namespace
