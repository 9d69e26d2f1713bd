// Binding, releasing and the output volume of the audio system, and the
// saver run's audio steps with the EnableMusic, EnableSFX and Volume
// settings, recorded by the fake back end.
#include "audio/audio_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/engine_sound.h"
#include "audio/fake_audio_backend.h"
#include "audio/music.h"
#include "audio/openal/openal_backend.h"
#include "audio/saver_audio.h"

namespace audio {
namespace {

using testsupport::FakeAudioBackend;
using testsupport::FakeAudioLog;
using Calls = std::vector<std::string>;

// The back end is moved into the global audio system, which owns it. The shared log outlives the
// back end, so the calls and the destroyed flag can still be read after release.
TEST(AudioSystemBind, OpensStartsAndSetsFactors) {
  auto log = std::make_shared<FakeAudioLog>();
  audioSystem().bind(std::make_unique<FakeAudioBackend>(log, true), 7);
  EXPECT_TRUE(audioSystem().outputOpen());
  // A successful init is followed by start and then the 3D factors, in that order.
  EXPECT_EQ(log->calls, (Calls{"init(1,44100,4)", "start()", "set3DFactors(0.0035,1,1)"}));

  log->calls.clear();
  audioSystem().release();
  EXPECT_EQ(log->calls, (Calls{"stop()", "free()"}));
  EXPECT_TRUE(log->destroyed);
  EXPECT_FALSE(audioSystem().outputOpen());
}

TEST(AudioSystemBind, FailedInitStaysSilentButKeepsCallingAndIsReleased) {
  auto log = std::make_shared<FakeAudioLog>();
  audioSystem().bind(std::make_unique<FakeAudioBackend>(log, false), 7);
  EXPECT_FALSE(audioSystem().outputOpen());
  EXPECT_EQ(log->calls, (Calls{"init(1,44100,4)"}));  // neither started nor given factors

  // After a failed init, later calls still reach the back end, and release still stops it, frees
  // it and destroys it.
  audioSystem().setVolume(30);
  audioSystem().release();
  EXPECT_EQ(log->calls, (Calls{"init(1,44100,4)", "setVolume(30)", "stop()", "free()"}));
  EXPECT_TRUE(log->destroyed);
}

TEST(AudioSystemVolume, RestoresTheVolumeRememberedAtStart) {
  auto log = std::make_shared<FakeAudioLog>();
  audioSystem().bind(std::make_unique<FakeAudioBackend>(log, true), 0);
  audioSystem().setVolume(64);  // what the output had before the saver
  log->calls.clear();

  // rememberVolume reads the volume with one getVolume call, which here returns the 64 set above.
  // restoreVolume writes that value back no matter what was set in between, here 0 and then 35.
  audioSystem().rememberVolume();
  audioSystem().setVolume(0);
  audioSystem().setVolume(35);
  audioSystem().restoreVolume();
  EXPECT_EQ(audioSystem().savedVolume(), 64);
  EXPECT_EQ(log->calls, (Calls{"getVolume()", "setVolume(0)", "setVolume(35)", "setVolume(64)"}));
  audioSystem().release();
}

#ifndef _WIN32  // the OpenAL back end is the Linux one
TEST(AudioSystemBind, MissingLibraryRunsSilent) {
  // A library path that cannot be loaded leaves the OpenAL back end bound but with no output open,
  // and it reports NoLibrary.
  audioSystem().bind(openal::createOpenAlBackend("libveltrano-no-such-sound-library.so.1"), 0);
  EXPECT_FALSE(audioSystem().outputOpen());
  AudioBackend& out = audioSystem().backend();
  EXPECT_EQ(out.errorCode(), AudioError::NoLibrary);

  EngineSound engine;
  const std::uint8_t bytes[] = {'O', 'g', 'g', 'S'};
  engine.loadRecording(0, bytes, sizeof bytes);
  engine.start();
  engine.follow(maths::Vec3(0, 4, 0), maths::Vec3(0, 3, 0), maths::Vec3(0, 0, 0),
                maths::Vec3(0, 1, 0), maths::Vec3(0, 0, 1));
  startMusicFrom(bytes, sizeof bytes);
  // On this output, every engine and music call gives zero handles instead of failing, and
  // getVolume returns -1. After these calls the error code reads NotInitialised rather than
  // NoLibrary.
  EXPECT_EQ(engine.sample(0), 0u);
  EXPECT_EQ(engine.voice(0), 0u);
  EXPECT_EQ(musicSample(), 0u);
  EXPECT_EQ(out.getVolume(), -1);
  EXPECT_EQ(out.errorCode(), AudioError::NotInitialised);
  audioSystem().release();
}
#endif

// The saver's audio steps under each combination of the two sound settings.
TEST(SaverAudio, StepsFollowTheSoundSettings) {
  struct Case {
    bool music, effects;
    int volume;
  };
  // Each case uses a different volume, so the single setVolume from raiseSaverVolume can be
  // matched to its argument.
  const Case cases[] = {{true, true, 80}, {true, false, 55}, {false, true, 100}, {false, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << ", effects " << c.effects);

    auto log = std::make_shared<FakeAudioLog>();
    audioSystem().bind(std::make_unique<FakeAudioBackend>(log, true), 0);
    EngineSound engines[2];
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    for (EngineSound& engine : engines) {
      for (int k = 0; k < EngineSound::kVoices; ++k) engine.loadRecording(k, bytes, sizeof bytes);
    }
    EngineSound* const list[] = {&engines[0], &engines[1]};
    log->calls.clear();

    startSaverAudio(list, 2, {c.music, c.effects});
    const Calls started = log->calls;
    // Starting the saver's audio remembers the volume and mutes the output before anything plays.
    // With music on, its sample is loaded next, before any engine voice.
    ASSERT_GE(started.size(), c.music ? 3u : 2u);
    EXPECT_EQ(started[0], "getVolume()");
    EXPECT_EQ(started[1], "setVolume(0)");
    // The music (a looping 2D sample) starts before any engine voice.
    const Calls musicLoads = log->named("sampleLoad");
    EXPECT_EQ(musicLoads.size(), c.music ? 1u : 0u);
    if (c.music) {
      EXPECT_EQ(started[2].rfind("sampleLoad(", 0), 0u);
      EXPECT_NE(musicLoads[0].find(",1,4)="), std::string::npos) << musicLoads[0];
    }
    EXPECT_EQ(log->named("samplePlay(").size(), c.music ? 1u : 0u);
    // With effects on, both engines play each of their three voices as 3D samples, six in all.
    // With effects off, no engine voice gets a handle.
    EXPECT_EQ(log->named("samplePlay3D").size(), c.effects ? 6u : 0u);
    EXPECT_EQ(engines[1].voice(2) != 0, c.effects);

    // Engines not started are still fed every frame; that is harmless.
    engines[0].update(maths::Vec3(0, 0, 3), maths::Vec3(0, 0, 4));

    log->calls.clear();
    raiseSaverVolume(c.volume);
    EXPECT_EQ(log->calls, (Calls{"setVolume(" + std::to_string(c.volume) + ")"}));

    log->calls.clear();
    stopSaverAudio();
    // Stopping sets the volume to 100 here and then stops and frees the back end, which is
    // destroyed. The next case binds a fresh one.
    EXPECT_EQ(log->calls, (Calls{"setVolume(100)", "stop()", "free()"}));
    EXPECT_TRUE(log->destroyed);
  }
}

}  // namespace
}  // namespace audio
