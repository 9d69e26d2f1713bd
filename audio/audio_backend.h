// The audio back end: the fifteen operations every sound in the saver goes
// through. The engine sounds and the music see only this interface; the
// system's back end (audio/openal/, OpenAL Soft, on Linux; audio/directsound/
// on Windows; both decode Ogg Vorbis) and the tests' recording fake fill it in.
//
// Conventions shared by every implementation (the system's back ends keep
// them through VoiceBackend, audio/voice_backend.h):
// - Sample and channel handles are non-zero integers from one counter; 0
//   means "none" (a failed load or play). A call on handle 0, or on any
//   handle the back end does not know, does nothing and reports failure.
// - Before a successful init every call does nothing: loads and plays give
//   0, queries report failure. The saver then simply runs silent.
// - 3D vectors are in the listener's frame: +x right, +y up, +z ahead, in
//   world units (per second for velocities); the distance factor of
//   set3DFactors turns them into metres. The listener is never moved.
// - Volumes are 0 to 100 (100 = full); frequencies are sample rates in Hz.
#pragma once

#include <cstdint>
#include <memory>

#include "maths/vec3.h"
#include "platform/platform.h"

namespace audio {

using Handle = std::uint32_t;  // sample or channel; 0 = none

// Flags of init.
constexpr std::uint32_t kDevice3D = 4;       // output with 3D voices
// Flags of sampleLoad.
constexpr std::uint32_t kSampleLoop = 4;     // voices loop until the output is freed
constexpr std::uint32_t kSample3D = 8;       // voices are placed in 3D (mixed to mono)

// Arguments of channelSetAttributes that leave a value as it is.
constexpr int kKeepFrequency = -1;
constexpr int kKeepVolume = -1;
constexpr int kKeepPan = -101;

// Why the last call failed.
enum class AudioError : int {
  None = 0,
  NoLibrary,        // the sound library could not be loaded
  NoDevice,         // no output device could be opened
  NotInitialised,   // the output is not running
  UnknownHandle,    // a handle of 0 or one that was never given out
  BadData,          // the bytes are not a sound the back end decodes
  NoFreeVoice,      // every voice the sample allows is playing
  Failed,           // the sound library refused the call
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // The reason the last call failed, AudioError::None after a success.
  virtual AudioError errorCode() = 0;

  // Opens output `device` (1 = the default device) at `frequency` Hz; flags
  // kDevice3D. `window` is the saver's main window (DirectSound's owner
  // window on Windows; unused on Linux). False when there is no library or
  // no device: everything then stays silent.
  virtual bool init(int device, int frequency, std::uint32_t flags,
                    platform::Window window) = 0;
  // Stops every voice and frees samples, voices and the device.
  virtual bool free() = 0;

  // Our own output gain, 0 to 100 (never the system mixer). getVolume gives
  // -1 when the output is not running.
  virtual bool setVolume(int volume) = 0;
  virtual int getVolume() = 0;

  // Runs or pauses the output as a whole.
  virtual bool start() = 0;
  virtual bool stop() = 0;

  // Units-to-metres factor, roll-off factor (1 = real world) and Doppler
  // factor (1 = real world) for every 3D voice.
  virtual bool set3DFactors(float distanceFactor, float rolloffFactor,
                            float dopplerFactor) = 0;

  // Decodes a sound file held in memory (Ogg Vorbis) starting `offset` bytes
  // into `bytes`; the back end keeps its own copy. At most `maxVoices`
  // voices of the sample play at once. Flags kSampleLoop, kSample3D.
  virtual Handle sampleLoad(const void* bytes, std::uint32_t offset, std::uint32_t length,
                            int maxVoices, std::uint32_t flags) = 0;

  // Starts a voice of a 3D sample at `position` with `velocity` (null: at
  // rest at the listener); `orientation` is accepted and ignored. A channel.
  virtual Handle samplePlay3D(Handle sample, const maths::Vec3* position,
                              const maths::Vec3* orientation, const maths::Vec3* velocity) = 0;
  // Starts a voice of a sample at the listener. A channel.
  virtual Handle samplePlay(Handle sample) = 0;

  // The channel's current playback rate in Hz (the sample's own rate until
  // changed). False, `frequency` untouched, when the channel is unknown.
  virtual bool channelGetFrequency(Handle channel, int& frequency) = 0;

  // Sets playback rate (Hz; 0 = the sample's own rate), volume (0 to 100)
  // and pan (-100 left to 100 right, 2D voices only) together; the kKeep*
  // values leave one as it is.
  virtual bool channelSetAttributes(Handle channel, int frequency, int volume, int pan) = 0;

  // Moves a voice in 3D. `handle` is a channel, or a sample: then every
  // playing voice of that sample moves. A null vector leaves that value;
  // `orientation` is ignored. Takes effect at the next apply3D.
  virtual bool channelSet3DPosition(Handle handle, const maths::Vec3* position,
                                    const maths::Vec3* orientation,
                                    const maths::Vec3* velocity) = 0;
  // Makes the 3D changes queued since the last call audible together.
  virtual void apply3D() = 0;
};

// The system's back end: on Linux OpenAL Soft, loaded at run time from
// "libopenal.so.1"; on Windows DirectSound. Never null; when the library is
// missing or no output device opens, its init fails.
std::unique_ptr<AudioBackend> createSystemAudioBackend();

}  // namespace audio
