/*
 * Tests the search through extension lists, the parsing of version strings, and the extension
 * loader. The loader is driven first by a described driver whose lookup is the local lookUp, then
 * by the real test context. loadExtensionsFrom fills a catalogue of flags, read through
 * catalogueFlag, and the function pointers in glExtensions(); the recorded names show which entry
 * points it asked for. The catalogue and pointers are global, so ExtensionLoader's TearDown loads
 * the real context's entry points again for later tests in the same process.
 */
#include "gfx/gl_extensions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/gl_test_context.h"

namespace gfx {
namespace {

// A name matches only an exact space-separated token: a prefix of a token, a token with extra
// letters in front, or a name that spans two tokens does not match. A trailing space is accepted,
// and an empty name or list never matches. The WGL search gives the same answers.
TEST(ExtensionSearch, CountsOnlyWholeWords) {
  struct Case {
    const char* extensions;
    const char* name;
    bool offered;
  };
  const Case cases[] = {
      {"GL_ARB_multitexture_ext GL_EXT_abgr", "GL_EXT_abgr", true},
      {"GL_ARB_multitexture_ext GL_EXT_abgr", "GL_ARB_multitexture", false},
      {"GL_ARB_multitexture_ext GL_ARB_multitexture", "GL_ARB_multitexture", true},
      {"GL_ARB_multitexture GL_EXT_abgr", "GL_ARB_multitexture", true},
      {"GL_EXT_abgr GL_ARB_multitexture ", "GL_ARB_multitexture", true},
      {"XGL_EXT_abgr", "GL_EXT_abgr", false},
      {"GL_EXT_abgr", "GL_EXT_ab", false},
      {"GL_EXT_abgr GL_EXT_bgra", "GL_EXT_abgr GL_EXT_bgra", false},
      {"GL_EXT_abgr", "", false},
      {"", "GL_EXT_abgr", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isExtensionOffered(c.extensions, c.name), c.offered) << c.extensions << " / " << c.name;
    EXPECT_EQ(isWglExtensionOffered(c.extensions, c.name), c.offered) << c.extensions << " / " << c.name;
  }
  EXPECT_FALSE(isExtensionOffered(nullptr, "GL_EXT_abgr"));
}

TEST(VersionString, SetsTheFlagsFromTheFirstOneDot) {
  struct Case {
    const char* version;
    bool v12, v13, v14;
  };
  // As these cases show, the flags come from the digit after the first "1.": "2.1.2" counts as
  // 1.2, "2.1" and the 4.5 string set none, and a minor of 4 or more sets all three flags.
  const Case cases[] = {
      {"1.5.0", true, true, true}, {"1.4", true, true, true},  {"1.3.1 Vendor", true, true, false},
      {"1.2", true, false, false}, {"1.1", false, false, false}, {"2.1", false, false, false},
      {"2.1.2", true, false, false}, {"4.5 (Compatibility Profile) Mesa 22.3.6", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    const VersionFlags flags = versionFlags(c.version);
    EXPECT_EQ(flags.version12, c.v12) << c.version;
    EXPECT_EQ(flags.version13, c.v13) << c.version;
    EXPECT_EQ(flags.version14, c.v14) << c.version;
  }
  EXPECT_FALSE(versionFlags(nullptr).version12);
}

// Unlike versionFlags, this compares the major and minor numbers themselves, so 4.5 and 2.0 pass
// for 1.3. Text with no number, or a null string, fails.
TEST(VersionString, ComparesMajorAndMinor) {
  EXPECT_TRUE(versionAtLeast("1.3", 1, 3));
  EXPECT_TRUE(versionAtLeast("4.5 (Compatibility Profile) Mesa 22.3.6", 1, 3));
  EXPECT_TRUE(versionAtLeast("2.0", 1, 3));
  EXPECT_FALSE(versionAtLeast("1.2.1", 1, 3));
  EXPECT_FALSE(versionAtLeast("OpenGL", 1, 3));
  EXPECT_FALSE(versionAtLeast(nullptr, 1, 3));
}

// A driver that cannot run here (one without multitexturing, or with only
// some entry points) is described to the loader; it records the names asked.
std::set<std::string> asked;
std::set<std::string> missing;
// Records every name asked for and returns the address of a static for any name not listed in
// missing, so only the names in missing appear absent.
void* lookUp(const char* name) {
  asked.insert(name);
  static int anything;
  return missing.count(name) ? nullptr : &anything;
}

// Clears asked so that each description records only the lookups made while loading it.
DriverDescription driver(const char* version, const char* extensions, const char* windowSystem = "") {
  asked.clear();
  DriverDescription d;
  d.version = version;
  d.extensions = extensions;
  d.windowSystemExtensions = windowSystem;
  d.procAddress = lookUp;
  return d;
}

class ExtensionLoader : public ::testing::Test {
 protected:
  // Clears names made absent by an earlier test, which would otherwise still fail lookups here.
  void SetUp() override { missing.clear(); }
  // The real context's entry points again, for the tests that follow.
  void TearDown() override {
    // Loads only if the window exists, because the real loader needs a current context.
    if (testsupport::glTestWindow()) loadExtensions();
  }
};

TEST_F(ExtensionLoader, FetchesTheMultitextureFunctionsWhenOffered) {
  // The return value counts failed lookups, so 0 here. ARB_multitexture in the list is enough for
  // the four ARB names even on version 1.1.
  EXPECT_EQ(loadExtensionsFrom(driver("1.1", "GL_EXT_abgr GL_ARB_multitexture")), 0u);
  EXPECT_TRUE(catalogueFlag("GL_ARB_multitexture"));
  EXPECT_TRUE(catalogueFlag("GL_EXT_abgr"));
  EXPECT_FALSE(catalogueFlag("GL_EXT_bgra"));
  EXPECT_TRUE(multitextureAvailable());
  EXPECT_EQ(asked, (std::set<std::string>{"glActiveTextureARB", "glClientActiveTextureARB", "glMultiTexCoord2fARB",
                                          "glMultiTexCoord2fvARB"}));
}

TEST_F(ExtensionLoader, FallsBackToOpenGl13CoreFunctions) {
  // Without the extension but at version 1.3, the loader fetches the core names without the ARB
  // suffix.
  loadExtensionsFrom(driver("1.3.0", "GL_EXT_abgr"));
  EXPECT_FALSE(catalogueFlag("GL_ARB_multitexture"));
  EXPECT_TRUE(multitextureAvailable());
  EXPECT_EQ(asked, (std::set<std::string>{"glActiveTexture", "glClientActiveTexture", "glMultiTexCoord2f",
                                          "glMultiTexCoord2fv"}));
}

TEST_F(ExtensionLoader, ReportsMissingMultitexture) {
  // At 1.2.1 only a longer token is offered, so no function is even asked for.
  loadExtensionsFrom(driver("1.2.1", "GL_EXT_abgr GL_ARB_multitexture_ext"));
  EXPECT_FALSE(multitextureAvailable());
  EXPECT_TRUE(asked.empty());

  // A single absent ARB pointer is enough to make multitexturing unavailable.
  missing = {"glMultiTexCoord2fvARB"};
  loadExtensionsFrom(driver("1.1", "GL_ARB_multitexture"));
  EXPECT_FALSE(multitextureAvailable());
  EXPECT_NE(std::string(kMultitextureMissingMessage).find("GL_ARB_multitexture"), std::string::npos);
}

TEST_F(ExtensionLoader, WithoutAVersionStringNoOpenGlFlagIsSet) {
  // With a null version string, no OpenGL flag is set, even though the extension list names two
  // extensions.
  loadExtensionsFrom(driver(nullptr, "GL_ARB_multitexture GL_EXT_abgr"));
  EXPECT_FALSE(catalogueFlag("GL_ARB_multitexture"));
  EXPECT_FALSE(catalogueFlag("GL_EXT_abgr"));
  EXPECT_FALSE(multitextureAvailable());
}

TEST_F(ExtensionLoader, WindowSystemFlagsAndTheSwapIntervalPair) {
  // GLX names in the window-system string set the matching WGL_ flags, and swap control asks for
  // both MESA swap-interval functions.
  EXPECT_EQ(loadExtensionsFrom(driver("1.1", "", "GLX_ARB_multisample GLX_MESA_swap_control")), 0u);
  EXPECT_TRUE(catalogueFlag("WGL_EXT_swap_control"));
  EXPECT_TRUE(catalogueFlag("WGL_ARB_multisample"));
  EXPECT_FALSE(catalogueFlag("WGL_ARB_pbuffer"));
  EXPECT_TRUE(glExtensions().windowSystemStringAvailable);
  EXPECT_EQ(asked, (std::set<std::string>{"glXSwapIntervalMESA", "glXGetSwapIntervalMESA"}));
  EXPECT_NE(glExtensions().swapInterval, nullptr);

  // Only the window-system part's errors are reported.
  missing = {"glXGetSwapIntervalMESA", "glActiveTextureARB"};
  // The count is 1 because of the missing glXGetSwapIntervalMESA; the missing glActiveTextureARB
  // is not counted, as the next call's 0 shows.
  EXPECT_EQ(loadExtensionsFrom(driver("1.1", "GL_ARB_multitexture", "GLX_MESA_swap_control")), 1u);
  missing = {"glActiveTextureARB"};
  EXPECT_EQ(loadExtensionsFrom(driver("1.1", "GL_ARB_multitexture", "GLX_MESA_swap_control")), 0u);
}

TEST_F(ExtensionLoader, NoWindowSystemStringMeansNoWindowSystemFlags) {
  // A null and an empty window-system string must both leave every window-system flag at zero and
  // ask for no function.
  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    loadExtensionsFrom(driver("1.1", "", none));
    EXPECT_FALSE(glExtensions().windowSystemStringAvailable);
    for (std::uint32_t flag : glExtensions().windowSystem) EXPECT_EQ(flag, 0u);
    EXPECT_TRUE(asked.empty());
  }
}

TEST(ExtensionLoaderOnTheDriver, FindsMultitexturingAndItWorks) {
  ASSERT_NE(testsupport::glTestWindow(), 0u);
  loadExtensions();
  ASSERT_TRUE(multitextureAvailable());
  EXPECT_TRUE(catalogueFlag("GL_ARB_multitexture"));
  EXPECT_TRUE(catalogueFlag("GL_ARB_texture_cube_map"));
  // Switches units through the pointer the loader fetched; the driver then reports unit 1 as
  // active.
  glExtensions().glActiveTextureARB(GL_TEXTURE1_ARB);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, GL_TEXTURE1_ARB);
  glExtensions().glMultiTexCoord2fARB(GL_TEXTURE1_ARB, 0.25f, 0.75f);
  GLfloat coords[4] = {};
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
  EXPECT_FLOAT_EQ(coords[0], 0.25f);
  EXPECT_FLOAT_EQ(coords[1], 0.75f);
  // Unit 0 is made active again so that later tests draw with unit 0.
  glExtensions().glActiveTextureARB(GL_TEXTURE0_ARB);
}

}  // namespace
}  // namespace gfx
