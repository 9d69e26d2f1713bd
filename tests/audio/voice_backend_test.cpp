// The rules every system's sound back end shares (VoiceBackend), on a back
// end whose library part only notes what it was asked to do: no sound
// library is needed, so these run on every system. That each library does
// its part is tested by rendering real sound (OpenAlRender on Linux, the
// DirectSound render tests under Wine).
#include "audio/voice_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/audio_test_sounds.h"

namespace audio {
namespace {

// The rate every tone is encoded at; the tests expect a voice to play at this rate, not at the
// 44100 passed to init.
constexpr int kRate = 22050;  // Hz, every test recording's

// A tenth of a second of sine at half amplitude, encoded as Ogg Vorbis with `channels` channels;
// tones of different pitch differ in their bytes, so each is decoded separately.
testsupport::Bytes tone(double frequency, int channels) {
  return testsupport::encodeOggVorbis(testsupport::sine(frequency, 0.5, 0.1, kRate, channels),
                                      channels, kRate);
}

// Recordings and voices are numbered by the library part from 1 up; what
// each was given is kept by number.
class NotingBackend final : public VoiceBackend<int, int> {
 public:
  // What makeRecording was given for one recording; `channels` shows whether the sound was mixed
  // to mono first.
  struct MadeRecording {
    int channels = 0;
    bool is3D = false;
  };
  struct PlayedVoice {
    int recording = 0;
    bool is3D = false;
    bool loop = false;
    int rate = 0;
    int volume = 0;
    std::vector<int> pans;
    std::vector<maths::Vec3> positions;  // in the order given, start first
    // Set by a test so that voiceEnded reports the voice as finished.
    bool ended = false;
  };

  // Returned by openOutput, so a test can make init fail for a chosen reason.
  AudioError openResult = AudioError::None;
  bool canPause = true;
  // Makes startVoice fail, as a library that cannot start a voice would.
  bool refuseVoices = false;

  std::map<int, MadeRecording> recordings;  // alive
  std::map<int, PlayedVoice> voices;        // alive
  // Output-level calls in order, such as "open", "volume 40", "pause" or "commit"; the fixture's
  // init leaves "open" in it, which is why several tests clear it first.
  std::vector<std::string> outputCalls;

  // The voice a channel plays with.
  PlayedVoice& voiceOf(Handle channel) {
    // byChannel_ is filled only by nameLastVoice, so a channel from a direct samplePlay call is
    // not found here.
    auto named = byChannel_.find(channel);
    // The count check comes first because voices[] would otherwise insert an empty voice for a
    // released one.
    if (named != byChannel_.end() && voices.count(named->second)) return voices[named->second];
    ADD_FAILURE() << "no voice for channel " << channel;
    // Every miss returns this one object, so a test writing to it changes nothing the back end
    // sees.
    static PlayedVoice none;
    return none;
  }
  // The voice started last is the one `channel` names.
  void nameLastVoice(Handle channel) { byChannel_[channel] = lastVoice_; }

 protected:
  AudioError openOutput(int, platform::Window) override {
    outputCalls.push_back("open");
    return openResult;
  }
  void closeOutput() override { outputCalls.push_back("close"); }
  // Numbers start at 1 and are never reused, so a released recording's number names nothing later.
  bool makeRecording(const PcmSound& sound, bool is3D, int& made) override {
    made = ++lastRecording_;
    recordings[made] = {sound.channels, is3D};
    return true;
  }
  void releaseRecording(int& recording) override { recordings.erase(recording); }
  bool startVoice(Voice& voice, const Recording& recording, const maths::Vec3* position,
                  const maths::Vec3*) override {
    // Refused before a number is taken, so a refused start leaves voices and lastVoice_ as they
    // were.
    if (refuseVoices) return false;
    // The number is written into the voice itself; every later apply, move and release call finds
    // the PlayedVoice by it.
    voice.object = ++lastVoice_;
    PlayedVoice& played = voices[voice.object];
    played.recording = recording.object;
    played.is3D = voice.is3D;
    played.loop = voice.loop;
    played.rate = voice.frequency;
    played.volume = voice.volume;
    // A null position adds nothing, so positions holds only the places actually given.
    if (position) played.positions.push_back(*position);
    return true;
  }
  bool voiceEnded(Voice& voice) override { return voices[voice.object].ended; }
  void releaseVoice(Voice& voice) override { voices.erase(voice.object); }
  void applyRate(Voice& voice) override { voices[voice.object].rate = voice.frequency; }
  void applyVolume(Voice& voice) override { voices[voice.object].volume = voice.volume; }
  void applyPan(Voice& voice, int pan) override { voices[voice.object].pans.push_back(pan); }
  // Logs outputVolume(), the value after the base class clamped it: setVolume(250) is noted as
  // "volume 100".
  void applyOutputVolume() override {
    outputCalls.push_back("volume " + std::to_string(outputVolume()));
  }
  bool pauseOutput() override {
    outputCalls.push_back("pause");
    return canPause;
  }
  void resumeOutput() override { outputCalls.push_back("resume"); }
  // Only the distance factor is noted, which is enough to see whether the call reached the library
  // at all.
  void apply3DFactors(float distanceFactor, float, float) override {
    outputCalls.push_back("factors " + std::to_string(distanceFactor));
  }
  void move(Voice& voice, const maths::Vec3* position, const maths::Vec3*) override {
    if (position) voices[voice.object].positions.push_back(*position);
  }
  void commitMoves() override { outputCalls.push_back("commit"); }

 private:
  int lastRecording_ = 0;
  int lastVoice_ = 0;
  // Maps each channel handle to the voice number that nameLastVoice saw last.
  std::map<Handle, int> byChannel_;
};

class VoiceBackendTest : public ::testing::Test {
 protected:
  // Every TEST_F starts with the output open, so outputCalls already holds "open".
  void SetUp() override { ASSERT_TRUE(backend.init(1, 44100, kDevice3D, 0)); }

  Handle load(const testsupport::Bytes& bytes, int maxVoices, std::uint32_t flags) {
    return backend.sampleLoad(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()),
                              maxVoices, flags);
  }
  // Names the channel at once, while lastVoice_ is still the voice this call started; a failed
  // play names nothing.
  Handle play(Handle sample) {
    const Handle channel = backend.samplePlay(sample);
    if (channel) backend.nameLastVoice(channel);
    return channel;
  }
  Handle play3D(Handle sample, const maths::Vec3* position) {
    const Handle channel = backend.samplePlay3D(sample, position, nullptr, nullptr);
    if (channel) backend.nameLastVoice(channel);
    return channel;
  }

  NotingBackend backend;
  // Stereo at 441 Hz and mono at 882 Hz, so samples loaded from the two never share a decode.
  const testsupport::Bytes stereo = tone(441, 2);
  const testsupport::Bytes other = tone(882, 1);
};

// Each interface call, made on `out`; true for a success.
struct NamedCall {
  const char* name;
  // Given both a sample and a channel handle; each call uses whichever it needs.
  std::function<bool(AudioBackend&, Handle sample, Handle channel)> call;
};

// Encoded once and kept for the process, because the table in everyCallButInit is static too.
const testsupport::Bytes& anySound() {
  static const testsupport::Bytes bytes = tone(441, 1);
  return bytes;
}

// Each call, with arguments it would succeed with on a live handle of the right kind.
const std::vector<NamedCall>& everyCallButInit() {
  static const maths::Vec3 at(1, 2, 3);
  static const std::vector<NamedCall> calls = {
      {"free", [](AudioBackend& out, Handle, Handle) { return out.free(); }},
      {"setVolume", [](AudioBackend& out, Handle, Handle) { return out.setVolume(50); }},
      {"getVolume", [](AudioBackend& out, Handle, Handle) { return out.getVolume() >= 0; }},
      {"start", [](AudioBackend& out, Handle, Handle) { return out.start(); }},
      {"stop", [](AudioBackend& out, Handle, Handle) { return out.stop(); }},
      {"set3DFactors",
       [](AudioBackend& out, Handle, Handle) { return out.set3DFactors(1.0f, 1.0f, 1.0f); }},
      {"sampleLoad",
       [](AudioBackend& out, Handle, Handle) {
         const testsupport::Bytes& bytes = anySound();
         return out.sampleLoad(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()), 1,
                               kSample3D) != 0;
       }},
      {"samplePlay3D",
       [](AudioBackend& out, Handle sample, Handle) {
         // A 3D start needs a sample loaded with kSample3D; a flat sample is refused.
         return out.samplePlay3D(sample, &at, nullptr, nullptr) != 0;
       }},
      {"samplePlay",
       [](AudioBackend& out, Handle sample, Handle) { return out.samplePlay(sample) != 0; }},
      {"channelGetFrequency",
       [](AudioBackend& out, Handle, Handle channel) {
         int frequency = 0;
         return out.channelGetFrequency(channel, frequency);
       }},
      {"channelSetAttributes",
       [](AudioBackend& out, Handle, Handle channel) {
         // Frequency 0 asks for the recording's own rate, so this succeeds on any live channel.
         return out.channelSetAttributes(channel, 0, 50, 0);
       }},
      {"channelSet3DPosition",
       [](AudioBackend& out, Handle sample, Handle) {
         // Given the sample handle, because channelSet3DPosition accepts a sample and moves all of
         // its voices.
         return out.channelSet3DPosition(sample, &at, nullptr, nullptr);
       }},
  };
  return calls;
}

TEST(VoiceBackend, BeforeInitAndAfterFreeEveryCallFailsAndChangesNothing) {
  NotingBackend backend;
  for (const NamedCall& named : everyCallButInit()) {
    // The handles 1 and 2 are arbitrary: before init, none exists.
    EXPECT_FALSE(named.call(backend, 1, 2)) << named.name << " before init";
    EXPECT_EQ(backend.errorCode(), AudioError::NotInitialised) << named.name << " before init";
  }
  // The -1 is why the getVolume entry counts only a result of 0 or more as success.
  EXPECT_EQ(backend.getVolume(), -1);
  EXPECT_TRUE(backend.outputCalls.empty());

  // Handles given out before free name nothing afterwards.
  ASSERT_TRUE(backend.init(1, 44100, kDevice3D, 0));
  const testsupport::Bytes& bytes = anySound();
  const Handle sample =
      backend.sampleLoad(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()), 1, kSample3D);
  // A 3D voice also starts without a position.
  const Handle channel = backend.samplePlay3D(sample, nullptr, nullptr, nullptr);
  ASSERT_NE(channel, 0u);
  ASSERT_TRUE(backend.free());
  EXPECT_TRUE(backend.recordings.empty());
  EXPECT_TRUE(backend.voices.empty());
  // Cleared so that only calls made after free are checked.
  backend.outputCalls.clear();
  for (const NamedCall& named : everyCallButInit()) {
    EXPECT_FALSE(named.call(backend, sample, channel)) << named.name << " after free";
    EXPECT_EQ(backend.errorCode(), AudioError::NotInitialised) << named.name << " after free";
  }
  EXPECT_TRUE(backend.outputCalls.empty());
  // apply3D returns nothing, so its refusal shows only as a missing "commit".
  backend.apply3D();
  EXPECT_TRUE(backend.outputCalls.empty());
}

TEST(VoiceBackend, InitReportsWhyTheOutputDidNotOpenAndRefusesASecondOpen) {
  // Each failed open is reported as its own reason, then leaves the back end as uninitialised as
  // it was before init.
  for (AudioError reason : {AudioError::NoLibrary, AudioError::NoDevice}) {
    NotingBackend backend;
    backend.openResult = reason;
    EXPECT_FALSE(backend.init(1, 44100, kDevice3D, 0));
    EXPECT_EQ(backend.errorCode(), reason);
    EXPECT_FALSE(backend.setVolume(10));
    EXPECT_EQ(backend.errorCode(), AudioError::NotInitialised);
  }

  NotingBackend backend;
  ASSERT_TRUE(backend.init(1, 44100, kDevice3D, 0));
  EXPECT_EQ(backend.errorCode(), AudioError::None);
  // A second init neither reopens nor closes the running output: outputCalls keeps its single
  // "open".
  EXPECT_FALSE(backend.init(1, 44100, kDevice3D, 0));
  EXPECT_EQ(backend.errorCode(), AudioError::Failed);
  EXPECT_EQ(backend.outputCalls, std::vector<std::string>{"open"});
  EXPECT_TRUE(backend.setVolume(10));  // the first output still runs
  EXPECT_TRUE(backend.free());
  EXPECT_TRUE(backend.init(1, 44100, kDevice3D, 0));  // and opens again once freed
  // The volume of 10 set before free is not carried into the next init.
  EXPECT_EQ(backend.getVolume(), kFullVolume);
}

TEST_F(VoiceBackendTest, HandleZeroAndHandlesOfTheWrongKindAreUnknown) {
  const Handle sample = load(stereo, 2, kSample3D);
  const Handle channel = play3D(sample, nullptr);
  ASSERT_NE(channel, 0u);
  // Far above any number the fixture hands out.
  const Handle never = 1000;
  struct Case {
    const char* what;
    Handle sample;   // given where a sample is asked for
    Handle channel;  // given where a channel is asked for
  };
  // The last case swaps the handles, giving a channel where a sample is asked for and a sample
  // where a channel is.
  for (const Case& c : {Case{"handle 0", 0, 0}, Case{"never given out", never, never},
                        Case{"the other kind", channel, sample}}) {
    for (const NamedCall& named : everyCallButInit()) {
      const std::string name = named.name;
      const bool takesAHandle = name.rfind("sample", 0) == 0 || name.rfind("channel", 0) == 0;
      // sampleLoad makes a handle rather than taking one, and the calls without handles would
      // succeed here.
      if (!takesAHandle || name == "sampleLoad") continue;
      // A channel moves in 3D as its sample does.
      if (name == "channelSet3DPosition" && c.sample == channel) continue;
      EXPECT_FALSE(named.call(backend, c.sample, c.channel)) << name << " with " << c.what;
      EXPECT_EQ(backend.errorCode(), AudioError::UnknownHandle) << name << " with " << c.what;
    }
  }
  // None of the failed calls started or released a voice.
  EXPECT_EQ(backend.voices.size(), 1u);
  // A null position is accepted on a live 3D channel and moves nothing.
  EXPECT_TRUE(backend.channelSet3DPosition(channel, nullptr, nullptr, nullptr));
  EXPECT_EQ(backend.errorCode(), AudioError::None);
}

TEST_F(VoiceBackendTest, SamplesAndVoicesHaveDistinctNonZeroHandles) {
  const Handle first = load(stereo, 2, 0);
  const Handle second = load(stereo, 2, 0);
  const Handle a = play(first);
  const Handle b = play(first);
  const Handle c = play(second);
  const std::set<Handle> handles = {first, second, a, b, c};
  // Five distinct handles, so no channel number equals a sample number; none is 0, the failure
  // value.
  EXPECT_EQ(handles.size(), 5u);
  EXPECT_EQ(handles.count(0), 0u);
}

TEST_F(VoiceBackendTest, BytesThatAreNoSoundAreBadData) {
  // Starts with the Ogg capture pattern but holds no stream behind it.
  const std::uint8_t garbage[] = {'O', 'g', 'g', 'S', 0, 1, 2, 3, 4, 5, 6, 7};
  // A null pointer with a nonzero length is refused as bad data.
  EXPECT_EQ(backend.sampleLoad(nullptr, 0, 100, 1, 0), 0u);
  EXPECT_EQ(backend.errorCode(), AudioError::BadData);
  EXPECT_EQ(backend.sampleLoad(garbage, 0, sizeof garbage, 1, 0), 0u);
  EXPECT_EQ(backend.errorCode(), AudioError::BadData);
  // A sound that begins later than the offset says.
  EXPECT_EQ(backend.sampleLoad(stereo.data(), 1, static_cast<std::uint32_t>(stereo.size() - 1), 1, 0),
            0u);
  EXPECT_EQ(backend.errorCode(), AudioError::BadData);
  // No refused load made a recording.
  EXPECT_TRUE(backend.recordings.empty());

  // The same sound found at its offset loads.
  testsupport::Bytes padded(7, 0);
  // Seven zero bytes come first, so the stream begins at offset 7.
  padded.insert(padded.end(), stereo.begin(), stereo.end());
  EXPECT_NE(backend.sampleLoad(padded.data(), 7, static_cast<std::uint32_t>(stereo.size()), 1, 0),
            0u);
  EXPECT_EQ(backend.errorCode(), AudioError::None);
}

TEST_F(VoiceBackendTest, BytesAreDecodedOnceForEachUseAndPlacedVoicesAreMono) {
  // Both placed samples use the same bytes in 3D, so they share one decode although only one
  // loops; flat uses those bytes without 3D and needs its own stereo decode; otherFlat's bytes are
  // decoded apart again. That makes three recordings for four samples.
  const Handle placedA = load(stereo, 1, kSample3D);
  const Handle placedB = load(stereo, 1, kSample3D | kSampleLoop);
  const Handle flat = load(stereo, 1, 0);
  const Handle otherFlat = load(other, 1, 0);
  ASSERT_EQ(backend.recordings.size(), 3u);

  const Handle a = play3D(placedA, nullptr);
  const Handle b = play3D(placedB, nullptr);
  const Handle c = play(flat);
  const Handle d = play(otherFlat);
  const NotingBackend::PlayedVoice& va = backend.voiceOf(a);
  const NotingBackend::PlayedVoice& vb = backend.voiceOf(b);
  const NotingBackend::PlayedVoice& vc = backend.voiceOf(c);
  const NotingBackend::PlayedVoice& vd = backend.voiceOf(d);
  EXPECT_EQ(va.recording, vb.recording);  // one decode serves both samples
  EXPECT_NE(va.recording, vc.recording);
  EXPECT_NE(vc.recording, vd.recording);
  // A 3D recording is mixed to mono before it is made; the 2D one keeps both channels.
  EXPECT_EQ(backend.recordings[va.recording].channels, 1);
  EXPECT_TRUE(backend.recordings[va.recording].is3D);
  EXPECT_EQ(backend.recordings[vc.recording].channels, 2);
  EXPECT_FALSE(backend.recordings[vc.recording].is3D);
  // Looping is the sample's, not the recording's.
  EXPECT_FALSE(va.loop);
  EXPECT_TRUE(vb.loop);
  // The voice plays at the recording's rate, 22050, not at the 44100 given to init.
  EXPECT_EQ(va.rate, kRate);
}

TEST_F(VoiceBackendTest, ASampleHasAtMostItsVoicesUntilOneEnds) {
  // Two voices at most, so the third play must fail until one of them is released.
  const Handle sample = load(stereo, 2, 0);
  const Handle first = play(sample);
  ASSERT_NE(first, 0u);
  ASSERT_NE(play(sample), 0u);
  EXPECT_EQ(play(sample), 0u);
  EXPECT_EQ(backend.errorCode(), AudioError::NoFreeVoice);

  // While the output is paused no voice ends, whatever the library says.
  backend.voiceOf(first).ended = true;
  // stop pauses the output, and first's ended flag is ignored while the output is paused.
  ASSERT_TRUE(backend.stop());
  EXPECT_EQ(play(sample), 0u);
  EXPECT_EQ(backend.errorCode(), AudioError::NoFreeVoice);
  // Once the output runs again, first's end is seen and its place is freed at the next play.
  ASSERT_TRUE(backend.start());

  // An ended voice gives up its place and its handle.
  const Handle third = play(sample);
  EXPECT_NE(third, 0u);
  // first was released; the second voice and third remain.
  EXPECT_EQ(backend.voices.size(), 2u);
  int frequency = 0;
  // first's handle names nothing now; third got a different one.
  EXPECT_FALSE(backend.channelGetFrequency(first, frequency));
  EXPECT_EQ(backend.errorCode(), AudioError::UnknownHandle);

  // No sample has fewer than one voice.
  const Handle single = load(other, 0, 0);
  // maxVoices 0 is taken as 1: one play succeeds and the second fails.
  EXPECT_NE(play(single), 0u);
  EXPECT_EQ(play(single), 0u);
  EXPECT_EQ(backend.errorCode(), AudioError::NoFreeVoice);
}

TEST_F(VoiceBackendTest, AVoiceTheLibraryRefusesIsNoVoice) {
  const Handle sample = load(stereo, 1, 0);
  // The library refuses the voice after every check has passed, so the error is Failed, not
  // NoFreeVoice.
  backend.refuseVoices = true;
  EXPECT_EQ(play(sample), 0u);
  EXPECT_EQ(backend.errorCode(), AudioError::Failed);
  backend.refuseVoices = false;
  // The refused start did not use up the sample's only voice place.
  EXPECT_NE(play(sample), 0u);  // the refused one took no place
}

TEST_F(VoiceBackendTest, ChannelAttributesFollowTheirRulesAndKeepWhatTheyAreNotGiven) {
  struct Case {
    int frequency, volume, pan;
    int rate, level;       // the voice's after the call
    std::vector<int> pans;  // the pans a 2D voice was given (a 3D one gets none)
  };
  // 0 Hz falls back to kRate; in-range values pass through; the keep values leave the 12345 Hz and
  // volume 70 set beforehand; volume 250 clamps to kFullVolume and pan -300 to kPanLeft; volume 0
  // stays 0 and pan 300 clamps to kPanRight.
  const Case cases[] = {
      {0, 50, 0, kRate, 50, {0}},                       // 0 Hz is the recording's rate
      {30000, 100, -40, 30000, 100, {-40}},
      {kKeepFrequency, kKeepVolume, kKeepPan, 12345, 70, {}},  // all kept
      {8000, 250, -300, 8000, kFullVolume, {kPanLeft}},  // too loud, too far left
      {8000, 0, 300, 8000, 0, {kPanRight}},
  };
  for (bool is3D : {false, true}) {
    for (const Case& c : cases) {
      // A fresh sample for each case, so the one-voice limit never stops a play.
      const Handle sample = load(stereo, 1, is3D ? kSample3D : 0);
      const Handle channel = is3D ? play3D(sample, nullptr) : play(sample);
      // Sets a known rate and volume for the kept case to find, without touching the pan.
      ASSERT_TRUE(backend.channelSetAttributes(channel, 12345, 70, kKeepPan));
      NotingBackend::PlayedVoice& voice = backend.voiceOf(channel);
      // Drops the pans from the setup call, so only this case's pan is compared.
      voice.pans.clear();

      EXPECT_TRUE(backend.channelSetAttributes(channel, c.frequency, c.volume, c.pan));
      EXPECT_EQ(backend.errorCode(), AudioError::None);
      int frequency = 0;
      ASSERT_TRUE(backend.channelGetFrequency(channel, frequency));
      EXPECT_EQ(frequency, c.rate) << c.frequency;
      EXPECT_EQ(voice.rate, c.rate) << c.frequency;
      EXPECT_EQ(voice.volume, c.level) << c.volume;
      // A 3D voice is never panned: its place decides left and right.
      EXPECT_EQ(voice.pans, is3D ? std::vector<int>{} : c.pans) << c.pan << (is3D ? " 3D" : "");
    }
  }
}

TEST_F(VoiceBackendTest, OnlyPlacedSamplesMoveAndASampleMovesAllItsVoices) {
  const Handle flat = load(stereo, 2, 0);
  const maths::Vec3 start(1, 2, 3), there(4, 5, 6), elsewhere(7, 8, 9);
  // Starting a flat sample in 3D gives Failed, not UnknownHandle: the handle is valid, but its
  // sample cannot be placed.
  EXPECT_EQ(backend.samplePlay3D(flat, &start, nullptr, nullptr), 0u);
  EXPECT_EQ(backend.errorCode(), AudioError::Failed);
  const Handle flatVoice = play(flat);
  // Neither the flat sample nor its voice can be moved.
  for (Handle handle : {flat, flatVoice}) {
    EXPECT_FALSE(backend.channelSet3DPosition(handle, &there, nullptr, nullptr));
    EXPECT_EQ(backend.errorCode(), AudioError::Failed);
  }

  const Handle placed = load(stereo, 2, kSample3D);
  const Handle a = play3D(placed, &start);
  const Handle b = play3D(placed, nullptr);
  // Moving the sample moves both voices; b is then moved again on its own.
  ASSERT_TRUE(backend.channelSet3DPosition(placed, &there, nullptr, nullptr));
  ASSERT_TRUE(backend.channelSet3DPosition(b, &elsewhere, nullptr, nullptr));
  // a holds start and there; b holds there and elsewhere, since it started with no position.
  EXPECT_EQ(backend.voiceOf(a).positions.size(), 2u);
  EXPECT_EQ(backend.voiceOf(a).positions.back().x, there.x);
  EXPECT_EQ(backend.voiceOf(b).positions.size(), 2u);
  EXPECT_EQ(backend.voiceOf(b).positions.back().x, elsewhere.x);

  backend.outputCalls.clear();
  backend.apply3D();
  // apply3D commits the moves once, however many voices moved.
  EXPECT_EQ(backend.outputCalls, std::vector<std::string>{"commit"});
}

TEST_F(VoiceBackendTest, OutputVolumeIsClampedAndStopStartPauseOnlyOnce) {
  backend.outputCalls.clear();
  struct Case {
    int given, kept;
  };
  // A value in range is kept; 250 clamps to kFullVolume, which the log shows as 100; -5 clamps to
  // 0.
  for (const Case& c : {Case{40, 40}, Case{250, kFullVolume}, Case{-5, 0}}) {
    EXPECT_TRUE(backend.setVolume(c.given));
    EXPECT_EQ(backend.getVolume(), c.kept) << c.given;
    EXPECT_EQ(backend.errorCode(), AudioError::None);
  }
  // Already running, so no "resume" is logged; only the stop and start that follow reach the
  // library.
  EXPECT_TRUE(backend.start());  // already running: nothing to resume
  EXPECT_TRUE(backend.stop());
  EXPECT_TRUE(backend.start());
  EXPECT_EQ(backend.outputCalls,
            (std::vector<std::string>{"volume 40", "volume 100", "volume 0", "pause", "resume"}));

  backend.canPause = false;
  // A pause the library refuses makes stop fail with Failed.
  EXPECT_FALSE(backend.stop());
  EXPECT_EQ(backend.errorCode(), AudioError::Failed);
}

TEST_F(VoiceBackendTest, ADistanceFactorOfZeroOrLessIsRefused) {
  backend.outputCalls.clear();
  // Both factors are refused before they reach the library, so outputCalls stays empty.
  for (float factor : {0.0f, -1.0f}) {
    EXPECT_FALSE(backend.set3DFactors(factor, 1.0f, 1.0f)) << factor;
    EXPECT_EQ(backend.errorCode(), AudioError::Failed) << factor;
  }
  EXPECT_TRUE(backend.outputCalls.empty());
  // A positive factor passes through and makes one "factors" call.
  EXPECT_TRUE(backend.set3DFactors(0.5f, 1.0f, 1.0f));
  EXPECT_EQ(backend.outputCalls.size(), 1u);
}

TEST_F(VoiceBackendTest, FreeReleasesEveryVoiceAndRecordingBeforeClosing) {
  const Handle sample = load(stereo, 3, kSample3D);
  play3D(sample, nullptr);
  play3D(sample, nullptr);
  // A second sample, so the three voices belong to two samples.
  play(load(other, 1, 0));
  ASSERT_EQ(backend.voices.size(), 3u);
  backend.outputCalls.clear();
  EXPECT_TRUE(backend.free());
  EXPECT_TRUE(backend.voices.empty());
  EXPECT_TRUE(backend.recordings.empty());
  // Voices and recordings are released without any output call; "close" is the only one, and it
  // comes last.
  EXPECT_EQ(backend.outputCalls, std::vector<std::string>{"close"});
}

}  // namespace
}  // namespace audio
