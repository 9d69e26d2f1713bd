// Sound scenes through the system's audio back end, and their checks.
#include "support/audio_scenes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "audio/audio_system.h"
#include "audio/engine_sound.h"
#include "audio/music.h"
#include "audio/saver_audio.h"
#include "data/data_file.h"
#include "data/rar_writer.h"

namespace testsupport {
namespace {

using maths::Vec3;
using namespace audio;

// A camera at eye height 1 looking north; engines sit 3 units away, or 40.
const Vec3 kEye(0, 0, 1), kForward(0, 1, 0), kUp(0, 0, 1);
const Vec3 kAhead(0, 3, 1), kRight(3, 0, 1), kFarAhead(0, 40, 1);

struct Stage {
  Vec3 origin;
  Vec3 velocity;  // world units per step; across the line of sight, so no Doppler
};

const std::vector<Stage> kRisingStages = {
    {kAhead, Vec3(1, 0, 0)},   // s = 105: low voice at 43734 Hz
    {kAhead, Vec3(4, 0, 0)},   // s = 420: medium voice at 59100 Hz
    {kAhead, Vec3(10, 0, 0)},  // s = 1050: maximum voice at 94100 Hz
};
const int kRisingRates[] = {43734, 59100, 94100};
const std::vector<Stage> kSideStages = {
    {kAhead, Vec3(10, 0, 0)},
    {kRight, Vec3(0, 10, 0)},    // the same engine to the right of the camera
    {kFarAhead, Vec3(10, 0, 0)}, // and far ahead
};

// The content archive of a scene: three engine loops and the music.
void writeSoundArchive(const std::string& path) {
  const int rate = kSceneRecordingRate;
  const auto engine = encodeOggVorbis(sine(kSceneEngineTone, 0.8, 0.5, rate, 1), 1, rate);
  const auto music = encodeOggVorbis(sine(kSceneMusicTone, 0.3, 0.5, rate, 2), 2, rate);
  data::RarWriteOptions options;
  options.store = true;
  if (!data::writeRarArchive(path, {{"low.ogg", engine}, {"med.ogg", engine},
                                    {"max.ogg", engine}, {"music.ogg", music}},
                             options)) {
    std::_Exit(3);
  }
}

// Runs the saver's audio from binding to release with `cars` engines:
// each stage plays for kSceneStageSeconds with the first engine following a
// car at the stage's place and speed, the output muted for kSceneGapSeconds
// around it; the other engines idle far away.
SceneReport playSaverScene(const std::string& dir, bool music, const std::vector<Stage>& stages,
                           int cars) {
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
  startSaverAudio(list.data(), list.size(), {music, true});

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
  run(stages.front(), kSceneGapSeconds);
  for (const Stage& stage : stages) {
    raiseSaverVolume(100);
    run(stage, kSceneStageSeconds);
    audioSystem().setVolume(0);
    run(stage, kSceneGapSeconds);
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
SceneReport playDopplerScene() {
  audioSystem().bind(0);
  AudioBackend& out = audioSystem().backend();
  const int rate = kSceneRecordingRate;
  const auto tone = encodeOggVorbis(sine(kSceneDopplerTone, 0.8, 0.5, rate, 1), 1, rate);
  out.setVolume(0);
  const Handle sample = out.sampleLoad(tone.data(), 0, static_cast<std::uint32_t>(tone.size()), 1,
                                       kSampleLoop | kSample3D);
  const Vec3 ahead(0, 0, 10);
  const Handle voice = out.samplePlay3D(sample, &ahead, nullptr, nullptr);
  const float speeds[] = {0.0f, -20000.0f, 20000.0f};  // along +z, which points ahead
  std::this_thread::sleep_for(std::chrono::duration<double>(kSceneGapSeconds));
  for (float speed : speeds) {
    const Vec3 velocity(0, 0, speed);
    out.channelSet3DPosition(voice, &ahead, nullptr, &velocity);
    out.apply3D();
    out.setVolume(100);
    std::this_thread::sleep_for(std::chrono::duration<double>(kSceneStageSeconds));
    out.setVolume(0);
    std::this_thread::sleep_for(std::chrono::duration<double>(kSceneGapSeconds));
  }
  const bool open = audioSystem().outputOpen();
  audioSystem().release();
  return {{"outputOpen", open}, {"sample", static_cast<long>(sample)},
          {"voice", static_cast<long>(voice)}};
}

// The stretches where the output was not muted.
std::vector<Span> stagesOf(const Wave& wave) {
  return loudSpans(wave, 0.003f, 0.6 * kSceneStageSeconds);
}

double engineTone(int rate) { return kSceneEngineTone * rate / kSceneRecordingRate; }

}  // namespace

bool playAudioScene(const std::string& scene, const std::string& dir, SceneReport& report) {
  if (scene == "rising-with-music") report = playSaverScene(dir, true, kRisingStages, 1);
  else if (scene == "side-without-music") report = playSaverScene(dir, false, kSideStages, 1);
  else if (scene == "doppler") report = playDopplerScene();
  else if (scene == "no-output") report = playSaverScene(dir, true, {kRisingStages[2]}, 18);
  else return false;
  return true;
}

void writeSceneReport(const std::string& dir, const SceneReport& report) {
  std::ofstream out(dir + "/report.txt");
  for (const auto& [key, value] : report) out << key << '=' << value << '\n';
}

void playAudioSceneAndExit(const std::string& scene, const std::string& dir) {
  SceneReport report;
  if (!playAudioScene(scene, dir, report)) std::_Exit(2);
  writeSceneReport(dir, report);
  std::fflush(stdout);
  std::_Exit(0);
}

SceneReport readSceneReport(const std::string& dir) {
  SceneReport report;
  std::ifstream in(dir + "/report.txt");
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) report[line.substr(0, eq)] = std::stol(line.substr(eq + 1));
  }
  return report;
}

void checkRisingWithMusic(const Wave& wave, const SceneReport& report) {
  EXPECT_EQ(report.at("outputOpen"), 1);
  EXPECT_NE(report.at("musicSample"), 0);

  // Rising speed: the loudest voice is a faster-played one each time.
  const std::vector<Span> stages = stagesOf(wave);
  ASSERT_EQ(stages.size(), 3u);
  double previous = 0.0;
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const Span middle = stages[i].middle(0.6);
    const double frequency = dominantFrequency(wave, middle, 100, 700);
    const double expected = engineTone(kRisingRates[i]);
    const double level = rms(wave, middle);
    const double music = powerShareNear(wave, middle, kSceneMusicTone, 30);
    std::printf("rising stage %zu: engine %.1f Hz (expected %.1f), level %.1f dBFS, "
                "music share %.3f\n",
                i, frequency, expected, decibels(level), music);
    EXPECT_NEAR(frequency, expected, 0.015 * expected) << "stage " << i;
    EXPECT_GT(frequency, previous * 1.2) << "stage " << i;
    EXPECT_GT(level, 0.02) << "stage " << i;
    EXPECT_GT(music, 0.3) << "stage " << i;
    previous = frequency;
  }
}

void checkSideWithoutMusic(const Wave& wave, const SceneReport& report) {
  EXPECT_EQ(report.at("musicSample"), 0);
  // The engine alone; ahead it is centred, to the right it is louder on the
  // right, far ahead it is quieter than near.
  const std::vector<Span> stages = stagesOf(wave);
  ASSERT_EQ(stages.size(), 3u);
  double level[3] = {};
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const Span middle = stages[i].middle(0.6);
    const double music = powerShareNear(wave, middle, kSceneMusicTone, 30);
    const double frequency = dominantFrequency(wave, middle, 100, 700);
    const double left = rms(wave, middle, 0);
    const double right = rms(wave, middle, 1);
    level[i] = rms(wave, middle);
    std::printf("side stage %zu: engine %.1f Hz, left %.1f dBFS, right %.1f dBFS, "
                "music share %.5f\n",
                i, frequency, decibels(left), decibels(right), music);
    EXPECT_LT(music, 0.01) << "stage " << i;
    EXPECT_NEAR(frequency, engineTone(94100), 0.015 * engineTone(94100)) << "stage " << i;
    if (i == 1) {
      EXPECT_GT(right, 2.0 * left);
    } else {
      EXPECT_NEAR(right / left, 1.0, 0.1) << "stage " << i;
    }
  }
  // 40 units away the engine sits at 1600 × 0.0035 = 5.6 m, past the one
  // metre within which it is at full level.
  EXPECT_LT(level[2], 0.5 * level[0]);
  EXPECT_GT(level[2], 0.05 * level[0]);
}

void checkDoppler(const Wave& wave) {
  const std::vector<Span> stages = stagesOf(wave);
  ASSERT_EQ(stages.size(), 3u);
  // f' = f × c / (c ∓ v) with c = 343.3 m/s and v = 70 m/s.
  const double f = kSceneDopplerTone;
  const double expected[] = {f, f * 343.3 / (343.3 - 70.0), f * 343.3 / (343.3 + 70.0)};
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const double frequency = dominantFrequency(wave, stages[i].middle(0.6), 200, 800);
    std::printf("doppler stage %zu: %.1f Hz (expected %.1f)\n", i, frequency, expected[i]);
    EXPECT_NEAR(frequency, expected[i], 0.015 * expected[i]) << "stage " << i;
  }
}

void checkNoOutput(const SceneReport& report) {
  EXPECT_EQ(report.at("outputOpen"), 0);
  EXPECT_EQ(report.at("bindError"), static_cast<long>(AudioError::NoDevice));
  // Every frame of the scene ran: the gaps and the stage, 10 ms a frame.
  EXPECT_GE(report.at("frames"), long((2 * kSceneGapSeconds + kSceneStageSeconds) / 0.02));
  EXPECT_EQ(report.at("errorAfterRun"), static_cast<long>(AudioError::NotInitialised));
  EXPECT_EQ(report.at("musicSample"), 0);
  EXPECT_EQ(report.at("engineSample"), 0);
  EXPECT_EQ(report.at("lastEngineVoice"), 0);
}

}  // namespace testsupport
