// The generated content archive as a whole: every member the saver loads
// is there, the scripts name only members that exist, the pictures decode
// at the sizes their users expect, the reference RAR decoder extracts
// exactly what the generator wrote, and the generator is deterministic.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/data_file.h"
#include "world_archive.h"

namespace {

namespace fs = std::filesystem;
using world_test::BuiltArchive;

// The result of decodeJpeg. All fields stay zero and pixels stays empty when the input is empty or
// libjpeg reports an error, so callers see a size mismatch rather than a crash. Pixels are
// interleaved, with components bytes per pixel and width times components bytes per row.
struct Decoded {
  int width = 0, height = 0, components = 0;
  std::vector<std::uint8_t> pixels;  // top row first
};

// manager must be the first member. libjpeg hands back only the jpeg_error_mgr pointer in c->err,
// and the error_exit lambda casts that pointer to JpegError to reach jump.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

Decoded decodeJpeg(const std::vector<std::uint8_t>& bytes) {
  Decoded out;
  if (bytes.empty()) return out;
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  // This replaces libjpeg's default error_exit, which ends the process, with a longjmp back to the
  // setjmp below. A corrupt member then fails one expectation instead of ending the whole test
  // run.
  error.manager.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
  // setjmp returns nonzero only when error_exit jumps here. The decompressor is destroyed and an
  // empty Decoded is returned, so any rows already written to out are dropped.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return Decoded{};
  }
  jpeg_create_decompress(&info);
  // The source reads straight from the caller's vector, which stays alive for the whole call.
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.components = info.output_components;
  // The buffer is sized from the output dimensions that jpeg_start_decompress reports. For
  // example, a 256 by 256 RGB picture needs 256 * 256 * 3 = 196608 bytes.
  out.pixels.resize(std::size_t(out.width) * out.height * out.components);
  while (info.output_scanline < info.output_height) {
    // Each scanline is decoded in place at its row offset, and output_scanline advances by one per
    // jpeg_read_scanlines call.
    JSAMPROW row = &out.pixels[std::size_t(info.output_scanline) * out.width * out.components];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

// The members a composition script names: its techniques, and the meshes of
// its "mesh" and "collect" lines (collect P N names P01 … PN).
void scriptReferences(const std::string& script, std::set<std::string>& techniques, std::set<std::string>& meshes) {
  data::DataFile file;
  ASSERT_TRUE(file.open(script));
  std::string line;
  // more is taken from readLine before the line is parsed, so a last line without a line feed,
  // which comes back with false, is still examined.
  bool more = true;
  while (more) {
    more = file.readLine(line);
    char name[128];
    int count = 0;
    // rfind(..., 0) == 0 is a prefix test. %127s stops at the first space and keeps the name
    // inside name[128].
    if (line.rfind("technique", 0) == 0 && std::sscanf(line.c_str(), "technique %127s", name) == 1) techniques.insert(name);
    if (line.rfind("mesh", 0) == 0 && std::sscanf(line.c_str(), "mesh %127s", name) == 1) meshes.insert(name);
    if (line.rfind("collect", 0) == 0 && std::sscanf(line.c_str(), "collect %127s %d", name, &count) == 2) {
      EXPECT_GT(count, 0) << line;
      for (int i = 1; i <= count; ++i) {
        char numbered[160];
        // Numbers below ten get a leading zero. For example, "collect tree 12" yields tree01 to
        // tree09, then tree10 to tree12.
        std::snprintf(numbered, sizeof numbered, i < 10 ? "%s0%d" : "%s%d", name, i);
        meshes.insert(numbered);
      }
    }
  }
}

class WorldContent : public BuiltArchive {};

TEST_F(WorldContent, EveryMemberTheSaverLoadsIsPresent) {
  // Member names use backslash separators, the form in which the saver asks its reader for them.
  std::vector<std::string> names = {"land.txt", "test.txt", "corr.ase", "corr2.ase", "corr3.ase", "corr4.ase",
                                    "meshes\\skydome.dat", "textures\\skydome.jpg", "textures\\lmap.jpg",
                                    "textures\\sun.jpg", "textures\\tlens.jpg", "textures\\rlens.jpg",
                                    "textures\\c.jpg", "textures\\load.jpg"};
  for (const char* face : {"right", "left", "bottom", "top", "front", "back"})
    names.push_back(std::string("textures\\skybox_") + face + ".jpg");
  // Adds scene0.txt to scene16.txt.
  for (int i = 0; i < 17; ++i) names.push_back("scene" + std::to_string(i) + ".txt");
  // member returns an empty vector both for a missing member and for an empty one, so either case
  // fails here.
  for (const std::string& name : names) EXPECT_FALSE(member(name).empty()) << name;
}

TEST_F(WorldContent, ScriptsNameOnlyMembersThatExist) {
  std::set<std::string> techniques, meshes;
  scriptReferences("land.txt", techniques, meshes);
  // The mesh count is taken after land.txt alone so that the second script's additions can be
  // checked separately. Because the set merges duplicates, a mesh named by both scripts counts
  // once.
  const std::size_t landscapeMeshes = meshes.size();
  scriptReferences("test.txt", techniques, meshes);
  EXPECT_GT(landscapeMeshes, 50u);
  EXPECT_GT(meshes.size(), landscapeMeshes);  // the second script adds its own
  std::set<std::string> textures;
  for (const std::string& t : techniques) {
    data::DataFile file;
    ASSERT_TRUE(file.open("technique\\" + t)) << t;
    std::string line;
    bool more = true, ended = false;
    // This uses the same read-then-parse order as scriptReferences, so an unterminated last line
    // is checked too.
    while (more) {
      more = file.readLine(line);
      char name[128];
      int slot = -1;
      if (std::sscanf(line.c_str(), "texture %d %127s", &slot, name) == 2) {
        EXPECT_TRUE(slot == 0 || slot == 1) << t;
        textures.insert(name);
      }
      // ended latches once any line begins with "end", wherever that line falls in the member.
      if (line.rfind("end", 0) == 0) ended = true;
    }
    EXPECT_TRUE(ended) << t;
  }
  // Each named mesh must exist as meshes\<name>.dat and be larger than 60 bytes. A missing mesh
  // reads as size 0 and fails.
  for (const std::string& m : meshes) EXPECT_GT(member("meshes\\" + m + ".dat").size(), 60u) << m;
  for (const std::string& t : textures) EXPECT_FALSE(member("textures\\" + t).empty()) << t;
  EXPECT_TRUE(textures.count("lmap.jpg"));  // the ground carries the light map
}

TEST_F(WorldContent, PicturesDecodeAtTheirSizes) {
  struct Expected {
    const char* name;
    int width, height;
  };
  const Expected table[] = {{"lmap.jpg", 1024, 1024}, {"c.jpg", 256, 256},        {"load.jpg", 1024, 256},
                            {"skydome.jpg", 1024, 1024}, {"sun.jpg", 256, 256},   {"skybox_top.jpg", 256, 256},
                            {"skybox_front.jpg", 256, 256}};
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    // A missing picture decodes to zero size, so it fails on width rather than crashing.
    const Decoded picture = decodeJpeg(member(std::string("textures\\") + e.name));
    EXPECT_EQ(picture.width, e.width);
    EXPECT_EQ(picture.height, e.height);
    EXPECT_EQ(picture.components, 3);  // the saver uploads every JPEG as RGB
  }
}

TEST_F(WorldContent, LightMapHoldsSunAndShadow) {
  const Decoded map = decodeJpeg(member("textures\\lmap.jpg"));
  // This assert guarantees a full 1024 by 1024 RGB buffer before the loop steps through it three
  // bytes at a time.
  ASSERT_EQ(map.pixels.size(), 1024u * 1024u * 3u);
  int shadowed = 0, lit = 0;
  for (std::size_t i = 0; i < map.pixels.size(); i += 3) {
    const int red = map.pixels[i];  // the channel the cars read
    // Red values from 170 to 220 count as neither shadowed nor lit.
    if (red < 170) ++shadowed;
    if (red > 220) ++lit;
  }
  const int total = 1024 * 1024;
  // total is 1048576, so more than 524288 pixels must be lit, and shadowed must lie between 10485
  // and 349525.
  EXPECT_GT(lit, total / 2);         // mostly open ground in the sun
  EXPECT_GT(shadowed, total / 100);  // trees, stands and buildings cast shade
  EXPECT_LT(shadowed, total / 3);
}

TEST_F(WorldContent, GlyphAtlasHasThirteenLightGlyphsOnBlack) {
  const Decoded atlas = decodeJpeg(member("textures\\c.jpg"));
  ASSERT_EQ(atlas.width, 256);
  // The atlas is read as a 4 by 4 grid of 64-pixel cells, with cell g at column g%4 and row g/4.
  // For example, g = 6 covers x from 128 to 191 and y from 64 to 127.
  const int cell = atlas.width / 4;
  for (int g = 0; g < 16; ++g) {
    int bright = 0;
    for (int y = (g / 4) * cell; y < (g / 4 + 1) * cell; ++y)
      for (int x = (g % 4) * cell; x < (g % 4 + 1) * cell; ++x)
        if (atlas.pixels[(std::size_t(y) * atlas.width + x) * 3] > 128) ++bright;
    // A glyph cell needs more than 4096/80 = 51 pixels whose first channel is above 128. Cells 13
    // to 15 must have none.
    if (g < 13) EXPECT_GT(bright, cell * cell / 80) << "glyph " << g;  // the colon is two dots
    else EXPECT_EQ(bright, 0) << "cell " << g << " is unused";
  }
}

TEST_F(WorldContent, SunGlowFadesToBlackForAdditiveDrawing) {
  const Decoded sun = decodeJpeg(member("textures\\sun.jpg"));
  ASSERT_EQ(sun.width, 256);
  // Reads the green byte (offset 1) of pixel (x, y).
  auto at = [&](int x, int y) { return sun.pixels[(std::size_t(y) * sun.width + x) * 3 + 1]; };
  EXPECT_GT(at(128, 128), 240);
  EXPECT_LT(at(2, 2), 6);
  EXPECT_LT(at(128, 2), 6);
  // Brightness must fall steadily from the centre towards the top edge, sampled at rows 128, 100
  // and 60.
  EXPECT_GT(at(128, 128), at(128, 100));
  EXPECT_GT(at(128, 100), at(128, 60));
}

TEST_F(WorldContent, ReferenceDecoderExtractsWhatTheGeneratorWrote) {
  const fs::path reference = fs::path(VELTRANO_SOURCE_DIR) / "tests" / "reference";
  ASSERT_TRUE(fs::exists(reference / "node_modules" / "node-unrar-js")) << "run scripts/setup.sh to install it";
  // The process id keeps concurrent runs apart. remove_all clears anything left behind by an
  // earlier run with the same id.
  const fs::path target = fs::temp_directory_path() / ("veltrano-world-" + std::to_string(::getpid()));
  fs::remove_all(target);
  // Paths are double-quoted so that spaces survive the shell. The script's standard output is
  // discarded.
  const std::string command = "node \"" + (reference / "extract.js").string() + "\" \"" + world_test::builtArchive() +
                              "\" \"" + target.string() + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int compared = 0;
  // The walk covers the generator's output folder, so every file written there must come back from
  // the extraction under the same relative path.
  for (const auto& entry : fs::recursive_directory_iterator(world_test::builtContentFolder())) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), world_test::builtContentFolder());
    std::ifstream written(entry.path(), std::ios::binary), extracted(target / relative, std::ios::binary);
    ASSERT_TRUE(extracted.good()) << relative;
    // Reads the whole file, using {} as the end-of-stream iterator.
    const std::vector<char> a{std::istreambuf_iterator<char>(written), {}};
    const std::vector<char> b{std::istreambuf_iterator<char>(extracted), {}};
    EXPECT_TRUE(a == b) << relative;
    // And the saver's own reader agrees, by the member's backslash name.
    std::string name = relative.generic_string();
    for (char& ch : name)
      if (ch == '/') ch = '\\';
    const std::vector<std::uint8_t> ours = member(name);
    // Bytes are compared as unsigned values because char may be signed. The four-iterator
    // std::equal also requires equal lengths.
    EXPECT_TRUE(std::equal(ours.begin(), ours.end(), a.begin(), a.end(),
                           [](std::uint8_t x, char y) { return x == static_cast<std::uint8_t>(y); }))
        << name;
    ++compared;
  }
  fs::remove_all(target);
  // The count keeps an empty or nearly empty folder from passing without checking anything.
  EXPECT_GT(compared, 300);
}

TEST(WorldGenerator, WritesTheSameBytesOnEveryRun) {
  // This is a plain TEST because it compares two generator runs and needs no archive path.
  const fs::path tool = fs::path(VELTRANO_BINARY_DIR) / "bin" / "veltrano-content";
  ASSERT_TRUE(fs::exists(tool));
  const fs::path target = fs::temp_directory_path() / ("veltrano-content-" + std::to_string(::getpid()));
  fs::remove_all(target);
  const std::string command = "\"" + tool.string() + "\" \"" + target.string() + "\" 2> /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(world_test::builtContentFolder())) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), world_test::builtContentFolder());
    // A file missing from the new run opens as a failed stream and reads as empty, so it shows up
    // as a mismatch.
    std::ifstream a(entry.path(), std::ios::binary), b(target / relative, std::ios::binary);
    const std::vector<char> first{std::istreambuf_iterator<char>(a), {}};
    const std::vector<char> second{std::istreambuf_iterator<char>(b), {}};
    EXPECT_TRUE(first == second) << relative;
    ++compared;
  }
  fs::remove_all(target);
  EXPECT_GT(compared, 300);
}

}  // namespace
