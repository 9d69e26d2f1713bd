// The engine sound's mixing rules (fade, mapRange, update) and its placement
// around the camera (follow), with calls recorded by the fake back end.
#include "audio/engine_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/audio_system.h"
#include "audio/fake_audio_backend.h"

namespace audio {
namespace {

using maths::Vec3;
using testsupport::FakeAudioBackend;
using testsupport::FakeAudioLog;

TEST(EngineMix, FadeAndMapRangeTable) {
  struct FadeCase {
    int x, riseStart, riseEnd, fallStart, fallEnd, expected;
  };
  const FadeCase fades[] = {
      // Low ramp: riseStart = riseEnd, so nothing rises; full from -100.
      {-101, -100, -100, 200, 400, 0},
      {-100, -100, -100, 200, 400, 100},
      {0, -100, -100, 200, 400, 100},
      {199, -100, -100, 200, 400, 100},
      {210, -100, -100, 200, 400, 95},
      {400, -100, -100, 200, 400, 0},  // 100 - trunc(200 × 0.5)
      {401, -100, -100, 200, 400, 0},
      // Medium ramp: rises to 400, holds to 449, falls to 600.
      {0, 0, 400, 450, 600, 0},
      {105, 0, 400, 450, 600, 26},
      {399, 0, 400, 450, 600, 99},
      {400, 0, 400, 450, 600, 100},
      {449, 0, 400, 450, 600, 100},
      {525, 0, 400, 450, 600, 50},
      {600, 0, 400, 450, 600, 0},
      // Maximum ramp.
      {250, 250, 600, 1700, 1800, 0},
      {420, 250, 600, 1700, 1800, 48},
      {1700, 250, 600, 1700, 1800, 100},
      {1785, 250, 600, 1700, 1800, 15},
      {1800, 250, 600, 1700, 1800, 0},  // 100 - trunc(100 × 1)
      {1801, 250, 600, 1700, 1800, 0},
  };
  for (const FadeCase& c : fades) {
    EXPECT_EQ(fade(c.x, c.riseStart, c.riseEnd, c.fallStart, c.fallEnd), c.expected)
        << "fade(" << c.x << ", " << c.riseStart << ", " << c.riseEnd << ", " << c.fallStart
        << ", " << c.fallEnd << ")";
  }

  struct MapCase {
    int x, y0, y1, x0, x1, expected;
  };
  const MapCase maps[] = {
      {-11, 24100, 94100, -10, 400, 24100},
      {-10, 24100, 94100, -10, 400, 24100},          // exactly y0 at x0
      {0, 24100, 94100, -10, 400, 24100 + 1707},     // trunc(10/410 × 70000)
      {400, 24100, 94100, -10, 400, 94100},          // exactly y1 at x1
      {401, 24100, 94100, -10, 400, 94100},
      {210, 12000, 62000, 0, 600, 29500},
      {599, 12000, 62000, 0, 600, 61916},
      {600, 12000, 62000, 0, 600, 62000},
      {420, 12050, 72050, 250, 800, 30595},
      {800, 12050, 72050, 250, 800, 72050},
      {100, 500, -500, 0, 300, 167},                 // falling: truncates toward zero
  };
  for (const MapCase& c : maps) {
    EXPECT_EQ(mapRange(c.x, c.y0, c.y1, c.x0, c.x1), c.expected)
        << "mapRange(" << c.x << ", " << c.y0 << ", " << c.y1 << ", " << c.x0 << ", " << c.x1
        << ")";
  }
}

// An engine started on a fake back end whose three samples play at 44100,
// 32000 and 22050 Hz, so that each voice's rate is told apart.
class EngineOnFake : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = std::make_shared<FakeAudioLog>();
    audioSystem().bind(
        std::make_unique<FakeAudioBackend>(log_, true, std::vector<int>{44100, 32000, 22050}), 0);
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    for (int k = 0; k < EngineSound::kVoices; ++k) engine_.loadRecording(k, bytes, sizeof bytes);
    engine_.start();
    log_->calls.clear();
  }
  void TearDown() override { audioSystem().release(); }

  std::shared_ptr<FakeAudioLog> log_;
  EngineSound engine_;
};

TEST_F(EngineOnFake, StartPlaysEachLoadedSampleAndReadsItsRate) {
  for (int k = 0; k < EngineSound::kVoices; ++k) {
    EXPECT_NE(engine_.sample(k), 0u);
    EXPECT_NE(engine_.voice(k), 0u);
  }
  // Each sample has its own rate on the fake: a voice reads the rate of the
  // very sample it plays.
  EXPECT_EQ(engine_.baseRate(0), 44100);
  EXPECT_EQ(engine_.baseRate(1), 32000);
  EXPECT_EQ(engine_.baseRate(2), 22050);
}

TEST_F(EngineOnFake, StartLeavesTheVoicesSilentUntilTheFirstUpdate) {
  ASSERT_EQ(log_->attributes.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(log_->attributes[k].channel, engine_.voice(k));
    EXPECT_EQ(log_->attributes[k].frequency, kKeepFrequency) << "voice " << k;
    EXPECT_EQ(log_->attributes[k].volume, 0) << "voice " << k;
  }
}

TEST_F(EngineOnFake, UpdateSetsRatesAndVolumesBySpeed) {
  struct Case {
    Vec3 velocity;
    int s;  // 105 × speed, for the reader
    int low[2], medium[2], maximum[2];  // {rate Hz, volume}
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, {25807, 20}, {12000, 0}, {12050, 0}},  // standing car
      {{1, 0, 0}, 105, {43734, 20}, {20750, 5}, {12050, 0}},
      {{0, 2, 0}, 210, {61660, 19}, {29500, 10}, {12050, 0}},
      {{0, 0, -4}, 420, {94100, 0}, {47000, 20}, {30595, 9}},
      {{3, 4, 0}, 525, {94100, 0}, {55750, 10}, {42050, 15}},
      {{10, 0, 0}, 1050, {94100, 0}, {62000, 0}, {72050, 20}},
      {{0, 17, 0}, 1785, {94100, 0}, {62000, 0}, {72050, 3}},
      {{20, 0, 0}, 2100, {94100, 0}, {62000, 0}, {72050, 0}},
  };
  for (const Case& c : cases) {
    log_->attributes.clear();
    engine_.update(Vec3(0, 0, 5), c.velocity);
    ASSERT_EQ(log_->attributes.size(), 3u) << "s = " << c.s;
    const int* expected[3] = {c.low, c.medium, c.maximum};
    for (int k = 0; k < 3; ++k) {
      const FakeAudioLog::Attributes& a = log_->attributes[k];
      EXPECT_EQ(a.channel, engine_.voice(k)) << "s = " << c.s << ", voice " << k;
      EXPECT_EQ(a.frequency, expected[k][0]) << "s = " << c.s << ", voice " << k;
      EXPECT_EQ(a.volume, expected[k][1]) << "s = " << c.s << ", voice " << k;
      EXPECT_EQ(a.pan, kKeepPan);
    }
  }
}

TEST_F(EngineOnFake, VolumesNeverExceedTwentyAtAnySpeed) {
  for (int step = 0; step <= 2500; ++step) {
    engine_.update(Vec3(0, 0, 5), Vec3(0.01f * step, 0, 0));
  }
  int loudest = 0;
  for (const FakeAudioLog::Attributes& a : log_->attributes) {
    ASSERT_GE(a.volume, 0);
    ASSERT_LE(a.volume, 20);
    loudest = std::max(loudest, a.volume);
  }
  EXPECT_EQ(loudest, 20);
}

TEST_F(EngineOnFake, UpdatePlacesEachSampleThenAppliesOnce) {
  const Vec3 position(1.5f, -2.0f, 9.0f);
  const Vec3 velocity(0.25f, 0.0f, -3.0f);
  engine_.update(position, velocity);

  const std::vector<std::string> expected = {
      "channelSetAttributes(" + std::to_string(engine_.voice(0)) + ")",
      "channelSetAttributes(" + std::to_string(engine_.voice(1)) + ")",
      "channelSetAttributes(" + std::to_string(engine_.voice(2)) + ")",
      // The 3D position goes to the sample, whose one voice moves with it.
      "channelSet3DPosition(" + std::to_string(engine_.sample(0)) + ")",
      "channelSet3DPosition(" + std::to_string(engine_.sample(1)) + ")",
      "channelSet3DPosition(" + std::to_string(engine_.sample(2)) + ")",
      "apply3D()",
  };
  EXPECT_EQ(log_->calls, expected);
  ASSERT_EQ(log_->placements.size(), 3u);
  for (const FakeAudioLog::Placement& p : log_->placements) {
    EXPECT_EQ(p.position.x, position.x);
    EXPECT_EQ(p.position.y, position.y);
    EXPECT_EQ(p.position.z, position.z);
    EXPECT_EQ(p.velocity.x, velocity.x);
    EXPECT_EQ(p.velocity.y, velocity.y);
    EXPECT_EQ(p.velocity.z, velocity.z);
  }
  EXPECT_EQ(engine_.position().z, position.z);
  EXPECT_EQ(engine_.velocity().z, velocity.z);
}

TEST(EngineSilent, LoadsAndUpdatesWithoutAnOutput) {
  // Nothing bound: every call goes to the silent back end.
  EngineSound engine;
  const std::uint8_t bytes[4] = {1, 2, 3, 4};
  engine.loadRecording(0, bytes, sizeof bytes);
  engine.start();
  engine.update(Vec3(0, 0, 1), Vec3(4, 0, 0));
  for (int k = 0; k < EngineSound::kVoices; ++k) {
    EXPECT_EQ(engine.sample(k), 0u);
    EXPECT_EQ(engine.voice(k), 0u);
  }
  EXPECT_EQ(engine.position().z, 1.0f);
}

// follow: the camera looks from `eye` along `forward` with `up`; the sound
// position is the car's offset in the camera's frame (x right, y = forward ×
// right, z ahead) scaled by the distance, the velocity keeps its length.
TEST(EngineFollow, PlacesTheCarInTheCamerasFrame) {
  struct Case {
    const char* what;
    Vec3 offset, velocity, forward, up;
    Vec3 position, soundVelocity;
  };
  const Vec3 north(0, 1, 0), east(1, 0, 0), up(0, 0, 1);
  const Case cases[] = {
      {"straight ahead", {0, 3, 0}, {0, 2, 0}, north, up, {0, 0, 9}, {0, 0, 2}},
      {"to the right", {4, 0, 0}, {0, 2, 0}, north, up, {16, 0, 0}, {0, 0, 2}},
      {"to the left", {-2, 0, 0}, {-1, 0, 0}, north, up, {-4, 0, 0}, {-1, 0, 0}},
      {"behind", {0, -2, 0}, {0, 3, 0}, north, up, {0, 0, -4}, {0, 0, 3}},
      // forward × right points down for an upright camera.
      {"above", {0, 0, 2}, {0, 0, 1}, north, up, {0, -4, 0}, {0, -1, 0}},
      {"ahead, off to the side", {3, 4, 0}, {0, 0, 0}, north, up, {15, 0, 20}, {0, 0, 0}},
      // Looking east with z up, the right is -y.
      {"right of a turned camera", {0, -2, 0}, {5, 0, 0}, east, up, {4, 0, 0}, {0, 0, 5}},
      {"ahead of a turned camera", {3, 0, 0}, {0, -1, 0}, east, up, {0, 0, 9}, {1, 0, 0}},
  };
  const Vec3 eye(10, -20, 4);
  for (const Case& c : cases) {
    EngineSound engine;
    engine.follow(maths::add(eye, c.offset), c.velocity, eye, c.forward, c.up);
    const Vec3 p = engine.position(), v = engine.velocity();
    EXPECT_NEAR(p.x, c.position.x, 1e-4f) << c.what;
    EXPECT_NEAR(p.y, c.position.y, 1e-4f) << c.what;
    EXPECT_NEAR(p.z, c.position.z, 1e-4f) << c.what;
    EXPECT_NEAR(v.x, c.soundVelocity.x, 1e-5f) << c.what;
    EXPECT_NEAR(v.y, c.soundVelocity.y, 1e-5f) << c.what;
    EXPECT_NEAR(v.z, c.soundVelocity.z, 1e-5f) << c.what;
  }
}

TEST(EngineFollow, StandingCarHasZeroVelocityAndIdleMix) {
  auto log = std::make_shared<FakeAudioLog>();
  audioSystem().bind(std::make_unique<FakeAudioBackend>(log, true), 0);
  EngineSound engine;
  const std::uint8_t bytes[4] = {1, 2, 3, 4};
  for (int k = 0; k < EngineSound::kVoices; ++k) engine.loadRecording(k, bytes, sizeof bytes);
  engine.start();
  log->attributes.clear();
  log->placements.clear();

  const Vec3 eye(0, 0, 1), forward(0, 1, 0), up(0, 0, 1);
  engine.follow(Vec3(0, 5, 1), Vec3(0, 0, 0), eye, forward, up);
  audioSystem().release();

  ASSERT_EQ(log->placements.size(), 3u);
  for (const FakeAudioLog::Placement& p : log->placements) {
    EXPECT_EQ(p.velocity.x, 0.0f);
    EXPECT_EQ(p.velocity.y, 0.0f);
    EXPECT_EQ(p.velocity.z, 0.0f);
    EXPECT_EQ(p.position.z, 25.0f);
    EXPECT_FALSE(std::isnan(p.position.x) || std::isnan(p.position.y));
  }
  ASSERT_EQ(log->attributes.size(), 3u);
  EXPECT_EQ(log->attributes[0].volume, 20);  // idling: low voice only
  EXPECT_EQ(log->attributes[0].frequency, 44100 - 20000 + 1707);
  EXPECT_EQ(log->attributes[1].volume, 0);
  EXPECT_EQ(log->attributes[2].volume, 0);
}

}  // namespace
}  // namespace audio
