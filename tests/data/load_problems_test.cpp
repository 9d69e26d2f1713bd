#include "data/load_problems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/test_archive.h"

namespace data {
namespace {

// The record is process-wide: each test starts and ends with it empty and
// not collecting.
class LoadProblemsRecord : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    loadProblems().begin();
    loadProblems().end();
  }
};

// What was noted during one load, and the messages made of it.
TEST_F(LoadProblemsRecord, MembersNotDecodedAreNamedEachWithWhy) {
  struct Undecoded {
    const char* name;
    const char* why;
  };
  struct Case {
    const char* label;
    std::vector<const char*> missing;
    std::vector<Undecoded> undecoded;
    std::string message;      // message("A")
    std::string undecodable;  // undecodableMessage("A")
  };
  const Case cases[] = {
      {"nothing", {}, {}, "", ""},
      {"one not decoded", {}, {{"textures\\a.jpg", "CMYK colours"}},
       "A: cannot decode textures\\a.jpg (CMYK colours)", "A: cannot decode textures\\a.jpg (CMYK colours)"},
      {"every one named, each once whatever its spelling", {},
       {{"meshes\\m.dat", "empty"}, {"textures\\a.jpg", "CMYK colours"}, {"MESHES/M.DAT", "empty"},
        {"textures\\b.tga", "0 x 0 pixels"}, {"c.jpg", "x"}, {"d.jpg", "x"}, {"e.jpg", "x"}, {"f.jpg", "x"},
        {"g.jpg", "x"}},
       "A: cannot decode meshes\\m.dat (empty), textures\\a.jpg (CMYK colours), textures\\b.tga (0 x 0 pixels), "
       "c.jpg (x), d.jpg (x), e.jpg (x), f.jpg (x), g.jpg (x)",
       "A: cannot decode meshes\\m.dat (empty), textures\\a.jpg (CMYK colours), textures\\b.tga (0 x 0 pixels), "
       "c.jpg (x), d.jpg (x), e.jpg (x), f.jpg (x), g.jpg (x)"},
      {"a missing picture alone keeps its own text", {"textures\\p.jpg"}, {}, "ARCH:Can't load JPG file: textures\\p.jpg",
       ""},
      {"a missing picture and one not decoded", {"textures\\p.jpg"}, {{"meshes\\m.dat", "empty"}},
       "A: member textures\\p.jpg missing; cannot decode meshes\\m.dat (empty)",
       "A: cannot decode meshes\\m.dat (empty)"},
  };
  for (const Case& c : cases) {
    LoadProblems& record = loadProblems();
    record.begin();
    for (const char* name : c.missing) record.memberFailed(name, RarStatus::NotFound);
    for (const Undecoded& u : c.undecoded) record.memberUndecodable(u.name, u.why);
    record.end();
    EXPECT_EQ(record.any(), !c.missing.empty()) << c.label << ": only a missing member fails the load";
    EXPECT_EQ(record.anyUndecodable(), !c.undecoded.empty()) << c.label;
    EXPECT_EQ(record.message("A"), c.message) << c.label;
    EXPECT_EQ(record.undecodableMessage("A"), c.undecodable) << c.label;
  }
  // Outside a load nothing is noted.
  clear();
  loadProblems().memberUndecodable("textures\\a.jpg", "CMYK colours");
  EXPECT_FALSE(loadProblems().anyUndecodable());
}

// The decoders' message boxes go through the record: a missing picture's
// box only outside a load (inside one, the load's message says it); the
// unsupported TGA depth's box always, and the member is noted too.
TEST_F(LoadProblemsRecord, DecoderBoxesAreShownAsBefore) {
  LoadProblems& record = loadProblems();
  EXPECT_EQ(fixtures::messagesShownBy([&] { record.pictureMissing("textures\\p.jpg"); }),
            "veltrano: Error: ARCH:Can't load JPG file: textures\\p.jpg\n");
  EXPECT_EQ(fixtures::messagesShownBy([&] { record.unsupportedDepth("textures\\t.tga", 15); }),
            "veltrano: TGA: Unsupported image depth.\n");
  record.begin();
  EXPECT_EQ(fixtures::messagesShownBy([&] { record.pictureMissing("textures\\p.jpg"); }), "");
  EXPECT_EQ(fixtures::messagesShownBy([&] { record.unsupportedDepth("textures\\t.tga", 15); }),
            "veltrano: TGA: Unsupported image depth.\n");
  record.end();
  EXPECT_EQ(record.undecodableMessage("A"), "A: cannot decode textures\\t.tga (15 bits per pixel)");
}

}  // namespace
}  // namespace data
