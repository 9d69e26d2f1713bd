// Short sound scenes played through the system's audio back end from
// binding to release, and the checks of what they leave in the output file.
// The Linux tests render them through OpenAL Soft's wave-file output, the
// Windows tests through DirectSound with Wine writing to ALSA's file plugin.
//
// A back end reads its output configuration once per process, so each scene
// runs in a fresh process: playAudioScene plays one and writeSceneReport
// leaves its findings beside the output file for the test to read.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/audio_test_sounds.h"

namespace testsupport {

// Hz: the rate of every recording in the scenes, and their tones.
constexpr int kSceneRecordingRate = 44100;
constexpr double kSceneEngineTone = 200.0;   // every engine loop at its own rate
constexpr double kSceneMusicTone = 1200.0;
constexpr double kSceneDopplerTone = 440.0;
constexpr double kSceneStageSeconds = 0.35;  // one steady state of a scene
constexpr double kSceneGapSeconds = 0.15;    // output muted between stages

using SceneReport = std::map<std::string, long>;

// Plays the scene named `scene` with its content archive in folder `dir`:
//   "rising-with-music"   one engine ahead at three rising speeds, with music;
//   "side-without-music"  one fast engine ahead, to the right, then far ahead;
//   "doppler"             a tone ahead at rest, approaching, receding;
//   "no-output"           18 engines and music (run where no output opens).
// False for an unknown name.
bool playAudioScene(const std::string& scene, const std::string& dir, SceneReport& report);

void writeSceneReport(const std::string& dir, const SceneReport& report);
// In a process started for a scene: plays it, writes its report and ends
// the process (status 0; 2 for an unknown scene).
[[noreturn]] void playAudioSceneAndExit(const std::string& scene, const std::string& dir);
SceneReport readSceneReport(const std::string& dir);

// The checks of each scene on its output (and report); they add test failures.
void checkRisingWithMusic(const Wave& wave, const SceneReport& report);
void checkSideWithoutMusic(const Wave& wave, const SceneReport& report);
void checkDoppler(const Wave& wave);
void checkNoOutput(const SceneReport& report);

}  // namespace testsupport
