// The generated content archive as a whole: every member the saver loads
// is there, the scripts name only members that exist, the pictures decode
// at the sizes their users expect, the reference RAR decoder extracts
// exactly what the generator wrote, and the generator is deterministic.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/composition_script.h"
#include "content/mesh.h"
#include "content/technique.h"
#include "data/data_file.h"
#include "data/image_jpeg.h"
#include "data/image_tga.h"
#include "content/world_archive.h"
#include "harness/build_paths.h"

namespace {

namespace fs = std::filesystem;
using world_test::BuiltArchive;

// A picture decoded by the saver's own JPEG reader, top row first.
struct Decoded {
  // Zero width, height and components mean the picture failed to decode or its bytes were empty;
  // pixels then stays empty.
  int width = 0, height = 0, components = 0;
  std::vector<std::uint8_t> pixels;
};

// Hands back a tightly packed copy only if rowBytes is the width times the components, which the
// light-map size check later relies on.
Decoded decodeJpeg(const std::vector<std::uint8_t>& bytes) {
  Decoded out;
  data::Image image;
  // An empty member is rejected before the reader sees it, so a missing member shows up as a
  // zero-sized picture rather than a decoder call on no data.
  if (bytes.empty() || !data::decodeJpeg(bytes.data(), bytes.size(), image)) return out;
  out.width = image.width;
  out.height = image.height;
  out.components = image.components();
  // The reader stores the bottom row first, as textures want it.
  for (int row = image.height - 1; row >= 0; --row)
    out.pixels.insert(out.pixels.end(), image.pixels.begin() + std::size_t(row) * image.rowBytes,
                      image.pixels.begin() + std::size_t(row + 1) * image.rowBytes);
  // Row 0 of pixels is now the image's top row, so (y * width + x) * components addresses pixel x,
  // y as seen.
  return out;
}

// The members a composition script names, read with the saver's script
// reader: its techniques, and its meshes (collect lines expanded).
void scriptReferences(const std::string& script, std::set<std::string>& techniques, std::set<std::string>& meshes) {
  // ASSERT inside a void helper only returns from this helper; the calling test carries on with
  // whatever was collected.
  data::DataFile file;
  ASSERT_TRUE(file.open(script));
  const std::vector<content::GroupDescription> groups = content::readCompositionScript(file);
  EXPECT_FALSE(groups.empty()) << script;
  for (const content::GroupDescription& group : groups) {
    // Counts technique lines per group, because each group must name exactly one technique
    // (checked at the end of the group).
    int techniqueLines = 0;
    for (const content::GroupLine& line : group.lines) {
      switch (line.kind) {
        case content::GroupLine::Kind::Technique:
          techniques.insert(line.name);
          ++techniqueLines;
          break;
        case content::GroupLine::Kind::Mesh: meshes.insert(line.name); break;
        // A collect line stands for count meshes whose names collectNames derives from the line's
        // name; a count of zero would add nothing and hide an empty collect.
        case content::GroupLine::Kind::Collect:
          EXPECT_GT(line.count, 0) << line.name;
          for (const std::string& name : content::collectNames(line.name, line.count)) meshes.insert(name);
          break;
      }
    }
    EXPECT_EQ(techniqueLines, 1) << script;
  }
}

// The fixture supplies member(), which returns the bytes of a member of the built archive by its
// backslash name.
class WorldContent : public BuiltArchive {};

TEST_F(WorldContent, EveryMemberTheSaverLoadsIsPresent) {
  std::vector<std::string> names = {"land.txt", "test.txt", "corr.ase", "corr2.ase", "corr3.ase", "corr4.ase",
                                    "meshes\\skydome.dat", "textures\\skydome.jpg", "textures\\lmap.jpg",
                                    "textures\\sun.jpg", "textures\\tlens.jpg", "textures\\rlens.jpg",
                                    "textures\\c.jpg", "textures\\load.jpg"};
  // Six skybox faces named skybox_<face>.jpg.
  for (const char* face : {"right", "left", "bottom", "top", "front", "back"})
    names.push_back(std::string("textures\\skybox_") + face + ".jpg");
  // Seventeen scene scripts, scene0.txt through scene16.txt.
  for (int i = 0; i < 17; ++i) names.push_back("scene" + std::to_string(i) + ".txt");
  // A member that comes back with no bytes fails here, whether it is absent or empty.
  for (const std::string& name : names) EXPECT_FALSE(member(name).empty()) << name;
}

TEST_F(WorldContent, ScriptsNameOnlyMembersThatParse) {
  std::set<std::string> techniques, meshes;
  scriptReferences("land.txt", techniques, meshes);
  // Sets drop duplicates, so the later size check proves test.txt names at least one mesh land.txt
  // does not.
  const std::size_t landscapeMeshes = meshes.size();
  scriptReferences("test.txt", techniques, meshes);
  EXPECT_GT(landscapeMeshes, 50u);
  EXPECT_GT(meshes.size(), landscapeMeshes);  // the second script adds its own
  std::set<std::string> textures;
  for (const std::string& t : techniques) {
    data::DataFile file;
    ASSERT_TRUE(file.open("technique\\" + t)) << t;
    content::Technique technique;
    for (const content::TextureRequest& request : content::readTechnique(file, technique)) textures.insert(request.name);
    EXPECT_TRUE(technique.textured) << t;
  }
  // The sky dome mesh is loaded by the saver as well (see the first test), so it is parsed with
  // the rest.
  meshes.insert("skydome");
  for (const std::string& m : meshes) {
    SCOPED_TRACE(m);
    const std::vector<std::uint8_t> bytes = member("meshes\\" + m + ".dat");
    content::MeshData mesh;
    ASSERT_TRUE(content::parseMesh(bytes.data(), bytes.size(), mesh));
    EXPECT_GT(mesh.faceCount(), 0u);
    EXPECT_GE(mesh.channels.size(), 1u);
  }
  for (const std::string& t : textures) {
    SCOPED_TRACE(t);
    const std::vector<std::uint8_t> bytes = member("textures\\" + t);
    // The length test keeps a bare ".tga" from matching; every other name is treated as a JPEG.
    if (t.size() > 4 && t.compare(t.size() - 4, 4, ".tga") == 0) {
      // The saver uploads TGA textures as four components.
      data::TgaImage image;
      ASSERT_EQ(data::decodeTga(bytes.data(), bytes.size(), image), data::TgaResult::Ok);
      EXPECT_EQ(image.depth, 32);
      EXPECT_EQ(data::tgaPixelLayout(image), data::TgaPixelLayout::Rgba);
    } else {
      // A JPEG that fails to decode gives zero components, so this also catches undecodable
      // members.
      EXPECT_EQ(decodeJpeg(bytes).components, 3);
    }
  }
  EXPECT_TRUE(textures.count("lmap.jpg"));  // the ground carries the light map
}

TEST_F(WorldContent, PicturesDecodeAtTheirSizes) {
  struct Expected {
    const char* name;
    int width, height;
  };
  // Pixel sizes each picture must decode at, as width then height.
  const Expected table[] = {{"lmap.jpg", 1024, 1024}, {"c.jpg", 256, 256},        {"load.jpg", 1024, 256},
                            {"skydome.jpg", 1024, 1024}, {"sun.jpg", 256, 256},   {"skybox_top.jpg", 256, 256},
                            {"skybox_front.jpg", 256, 256}};
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    const Decoded picture = decodeJpeg(member(std::string("textures\\") + e.name));
    EXPECT_EQ(picture.width, e.width);
    EXPECT_EQ(picture.height, e.height);
    EXPECT_EQ(picture.components, 3);  // the saver uploads every JPEG as RGB
  }
}

TEST_F(WorldContent, LightMapHoldsSunAndShadow) {
  const Decoded map = decodeJpeg(member("textures\\lmap.jpg"));
  // Also guards the indexing below: 1024 * 1024 pixels of three bytes each is 3145728 bytes.
  ASSERT_EQ(map.pixels.size(), 1024u * 1024u * 3u);
  int shadowed = 0, lit = 0;
  for (std::size_t i = 0; i < map.pixels.size(); i += 3) {
    const int red = map.pixels[i];  // the channel the cars read
    if (red < 170) ++shadowed;
    if (red > 220) ++lit;
  }
  // With 1048576 pixels, lit must exceed 524288 and shadowed must lie between 10485 and 349525
  // exclusive.
  const int total = 1024 * 1024;
  EXPECT_GT(lit, total / 2);         // mostly open ground in the sun
  EXPECT_GT(shadowed, total / 100);  // trees, stands and buildings cast shade
  EXPECT_LT(shadowed, total / 3);
}

TEST_F(WorldContent, GlyphAtlasHasThirteenLightGlyphsOnBlack) {
  const Decoded atlas = decodeJpeg(member("textures\\c.jpg"));
  ASSERT_EQ(atlas.width, 256);
  // The atlas is a 4 by 4 grid of 64-pixel cells; glyph g sits in cell row g / 4 and column g % 4,
  // so g = 5 covers rows and columns 64 to 127.
  const int cell = atlas.width / 4;
  for (int g = 0; g < 16; ++g) {
    int bright = 0;
    for (int y = (g / 4) * cell; y < (g / 4 + 1) * cell; ++y)
      for (int x = (g % 4) * cell; x < (g % 4 + 1) * cell; ++x)
        if (atlas.pixels[(std::size_t(y) * atlas.width + x) * 3] > 128) ++bright;
    // A glyph needs more than 64 * 64 / 80 = 51 bright red pixels; the last three cells (13 to 15)
    // must have none above 128.
    if (g < 13) EXPECT_GT(bright, cell * cell / 80) << "glyph " << g;  // the colon is two dots
    else EXPECT_EQ(bright, 0) << "cell " << g << " is unused";
  }
}

TEST_F(WorldContent, SunGlowFadesToBlackForAdditiveDrawing) {
  const Decoded sun = decodeJpeg(member("textures\\sun.jpg"));
  ASSERT_EQ(sun.width, 256);
  // Reads the green channel (offset 1) of pixel x, y.
  auto at = [&](int x, int y) { return sun.pixels[(std::size_t(y) * sun.width + x) * 3 + 1]; };
  EXPECT_GT(at(128, 128), 240);
  EXPECT_LT(at(2, 2), 6);
  EXPECT_LT(at(128, 2), 6);
  // Along column 128 the glow must fall off from the centre upward: row 128 brighter than row 100,
  // which is brighter than row 60.
  EXPECT_GT(at(128, 128), at(128, 100));
  EXPECT_GT(at(128, 100), at(128, 60));
}

// Reads the whole file in binary mode, so bytes compare exactly with no newline translation.
std::vector<char> fileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Calls `check` with the relative path and bytes of every file the
// generator wrote for the build; returns how many there were.
int forEachWrittenFile(const std::function<void(const fs::path&, const std::vector<char>&)>& check) {
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(world_test::builtContentFolder())) {
    // Folders and other non-regular entries are skipped and not counted.
    if (!entry.is_regular_file()) continue;
    check(fs::relative(entry.path(), world_test::builtContentFolder()), fileBytes(entry.path()));
    ++count;
  }
  return count;
}

fs::path scratchFolder(const char* what) {
  // The process id keeps concurrent test runs from sharing a folder; any leftover from an earlier
  // run with the same id is removed first, and the folder itself is not created here.
  const fs::path folder = fs::temp_directory_path() / (std::string(what) + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  return folder;
}

// A suite of its own: it needs the reference decoder (labelled reference).
using WorldContentReference = WorldContent;

TEST_F(WorldContentReference, ReferenceDecoderExtractsWhatTheGeneratorWrote) {
  const fs::path reference = fs::path(testsupport::sourceDir()) / "tests" / "reference";
  // The check needs the node-unrar-js package installed under tests/reference; without it the test
  // stops with the setup hint.
  ASSERT_TRUE(fs::exists(reference / "node_modules" / "node-unrar-js")) << "run scripts/setup.sh to install it";
  const fs::path target = scratchFolder("veltrano-world");
  // Both paths are double-quoted for the shell; the decoder's standard output is discarded while
  // its errors still reach the log.
  const std::string command = "node \"" + (reference / "extract.js").string() + "\" \"" + world_test::builtArchive() +
                              "\" \"" + target.string() + "\" > /dev/null";
  // A zero from std::system here means the command ran and exited with status 0.
  ASSERT_EQ(std::system(command.c_str()), 0);
  const int compared = forEachWrittenFile([&](const fs::path& relative, const std::vector<char>& written) {
    EXPECT_TRUE(fileBytes(target / relative) == written) << relative;
    // And the saver's own reader agrees, by the member's backslash name.
    std::string name = relative.generic_string();
    std::replace(name.begin(), name.end(), '/', '\\');
    const std::vector<std::uint8_t> ours = member(name);
    // The four-iterator form of std::equal also fails when the lengths differ, so a truncated
    // member is caught.
    EXPECT_TRUE(std::equal(ours.begin(), ours.end(), written.begin(), written.end(),
                           [](std::uint8_t x, char y) { return x == static_cast<std::uint8_t>(y); }))
        << name;
  });
  fs::remove_all(target);
  // More than 300 files compared shows the whole build tree was checked, not an empty or partial
  // folder.
  EXPECT_GT(compared, 300);
}

TEST(WorldGenerator, WritesTheSameBytesOnEveryRun) {
  // The generator is run a second time into a fresh folder and its output compared, file by file,
  // with the build's own run.
  const fs::path tool = fs::path(testsupport::binaryDir()) / "bin" / "veltrano-content";
  ASSERT_TRUE(fs::exists(tool));
  const fs::path target = scratchFolder("veltrano-content");
  // The generator's only argument is the folder to write into; its standard error is discarded.
  const std::string command = "\"" + tool.string() + "\" \"" + target.string() + "\" 2> /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const int compared = forEachWrittenFile([&](const fs::path& relative, const std::vector<char>& written) {
    EXPECT_TRUE(fileBytes(target / relative) == written) << relative;
  });
  fs::remove_all(target);
  EXPECT_GT(compared, 300);
}

}  // namespace
