// Racing lines and camera scenes read from a real archive.
#include <gtest/gtest.h>

#include <string>

#include "anim/camera_director.h"
#include "anim/race.h"
#include "data/data_file.h"
#include "data/rar_test_files.h"
#include "data/rar_writer.h"
#include "support/anim_fixtures.h"

namespace anim {
namespace {

// Copies the text's characters, with no terminating zero, into the byte form that archive members
// take.
std::vector<std::uint8_t> textBytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(AnimArchive, LoadsRacingLinesAndScenesByTheirMemberNames) {
  data::ScratchDir dir("anim_archive");
  // One racing line's bytes, a circle of radius 120, shared by several members; its first point
  // lies at x = 120, as checked below.
  const std::vector<std::uint8_t> line = testsupport::racingLineBytes(testsupport::circlePoints(120.0f), {});
  std::vector<data::RarMemberInput> members = {
      {"corr.ase", line},
      {"CORR2.ASE", line},                                            // the lookup ignores case
      {"corr3.ase", std::vector<std::uint8_t>(line.begin(), line.begin() + 3000)},  // short
      // corr4.ase is missing
  };
  // Two keys at times 0 and 6, the second raised to (0, 10, 0); once prepared, a two-key track's
  // gradient is its chord, so the second key's gradient.y reads 10.
  const std::string twoKeys = "keyframe\ntime 0\nend\nkeyframe\ntime 6\nposition V(0 10 0)\nend\nENDKEYS\n";
  for (int i = 0; i < kSceneCount; ++i) {
    if (i == 4) continue;                                            // missing
    const std::string text = i == 9 ? "keyframe\ntime 0\nend\nENDKEYS\n" : twoKeys;  // one key only
    members.push_back({"scene" + std::to_string(i) + ".txt", textBytes(text)});
  }
  ASSERT_TRUE(data::writeRarArchive(dir.path() + "/data.rar", members, data::RarWriteOptions{}));
  // The archive path is global, so the old one is kept here and restored at the end for the tests
  // that follow.
  const std::string previous = data::archivePath();
  data::setArchivePath(dir.path() + "/data.rar");

  resetRaceState();
  // Returns false because not every line loaded: corr3 is cut short and corr4 is absent, while the
  // first two still load.
  EXPECT_FALSE(loadRacingLines());
  EXPECT_TRUE(racingLines()[0].loaded());
  EXPECT_TRUE(racingLines()[1].loaded());
  EXPECT_FALSE(racingLines()[2].loaded());
  EXPECT_FALSE(racingLines()[3].loaded());
  EXPECT_FLOAT_EQ(racingLines()[1].points()[0].x, 120.0f);

  CameraDirector director;
  director.loadScenes();
  for (int i = 0; i < kSceneCount; ++i) {
    SCOPED_TRACE(i);
    // Scene 4 is absent and scene 9 has a single key, so only those two are unplayable.
    EXPECT_EQ(isPlayable(director.sceneTracks[i]), i != 4 && i != 9);
    if (i != 4 && i != 9) {
      EXPECT_FLOAT_EQ(director.sceneTracks[i][1].gradient.y, 10.0f);  // prepared
    }
  }
  data::setArchivePath(previous);
  // Empty bytes leave every racing line unloaded again, so no later test sees these circles.
  for (content::RacingLine& l : racingLines()) l.loadBytes(nullptr, 0);
}

}  // namespace
}  // namespace anim
