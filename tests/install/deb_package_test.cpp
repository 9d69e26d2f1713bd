// The Debian package made by `cpack -G DEB` from this build tree: every
// installed file under /usr, a Depends line naming the package of every
// library the binaries link, and no maintainer scripts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>

#include "audio/openal/openal_backend.h"
#include "install/install_support.h"

namespace {

using namespace installtest;

// The package is built once for all the tests of this file.
class DebPackage : public ::testing::Test {
 protected:
  // Builds the package once into a fresh temporary folder. A failed build is not asserted here;
  // its result is kept in build_ so that each test's SetUp reports it. If several .deb files
  // appear, the last one listed becomes deb_; if none appears, deb_ stays empty.
  static void SetUpTestSuite() {
    folder_ = makeTempFolder("veltrano-deb");
    build_ = run({VELTRANO_CPACK_COMMAND, "-G", "DEB", "--config", std::string(VELTRANO_BINARY_DIR) + "/CPackConfig.cmake",
                  "-B", folder_},
                 folder_);
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().extension() == ".deb") deb_ = entry.path();
    }
  }
  // The error_code overload keeps a folder that is already gone from throwing during teardown.
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // Every test stops at once when the shared build failed or yielded no package, and prints
  // cpack's output.
  void SetUp() override {
    ASSERT_EQ(build_.status, 0) << build_.out << build_.err;
    ASSERT_FALSE(deb_.empty()) << build_.out;
  }

  // Runs dpkg-deb by its absolute path, with the given arguments after it, in the package folder.
  static Finished dpkgDeb(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/dpkg-deb"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, folder_);
  }

  // Shared by all tests of the suite and set only in SetUpTestSuite.
  static std::string folder_, deb_;
  static Finished build_;
};
std::string DebPackage::folder_, DebPackage::deb_;
Finished DebPackage::build_;

TEST_F(DebPackage, ListsEveryInstalledFileUnderUsr) {
  const Finished listing = dpkgDeb({"-c", deb_});
  ASSERT_EQ(listing.status, 0) << listing.err;
  // "drwxr-xr-x root/root 0 2024-01-01 00:00 ./usr/bin/" and, for a link,
  // "... ./usr/libexec/xscreensaver/veltrano -> ../../bin/veltrano".
  const std::regex entry(R"(^(\S+)\s+\S+\s+\d+\s+\S+\s+\S+\s+\./(\S*)(?: -> (\S+))?$)");
  std::map<std::string, std::pair<std::string, std::string>> entries;  // path -> mode, link target
  std::istringstream lines(listing.out);
  // Any listing line the pattern does not match stops the test. The archive root "./" yields an
  // empty path, which is allowed along with "usr" and anything under "usr/".
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, entry)) << line;
    const std::string path = m[2];
    entries[path] = {m[1], m[3]};
    EXPECT_TRUE(path.empty() || path.rfind("usr/", 0) == 0 || path == "usr") << "outside /usr: " << path;
  }
  // installedFiles() paths are relative to the prefix, so "usr/" is put in front. A program must
  // be 0755, a plain file 0644, and a symlink must point at ../../bin/veltrano.
  for (const InstalledFile& f : installedFiles()) {
    SCOPED_TRACE(f.path);
    const auto it = entries.find(std::string("usr/") + f.path);
    ASSERT_NE(it, entries.end()) << listing.out;
    const std::string& mode = it->second.first;
    switch (f.kind) {
      case Kind::Program: EXPECT_EQ(mode, "-rwxr-xr-x"); break;
      case Kind::File: EXPECT_EQ(mode, "-rw-r--r--"); break;
      case Kind::Symlink:
        EXPECT_EQ(mode[0], 'l');
        EXPECT_EQ(it->second.second, "../../bin/veltrano");
        break;
    }
  }
}

// Package names in a Depends line: "libc6 (>= 2.34), libgl1, a | b".
std::set<std::string> dependedOn(const std::string& depends) {
  std::set<std::string> names;
  // A name starts at the beginning or after a comma or bar and needs at least two characters.
  // Version constraints are skipped, so "libc6 (>= 2.34), libgl1" gives {libc6, libgl1}.
  const std::regex name(R"((?:^|[,|])\s*([a-z0-9][a-z0-9.+-]+))");
  for (std::sregex_iterator it(depends.begin(), depends.end(), name), end; it != end; ++it) names.insert((*it)[1]);
  return names;
}

TEST_F(DebPackage, DependsOnThePackageOfEveryLibraryTheBinariesLink) {
  const Finished depends = dpkgDeb({"-f", deb_, "Depends"});
  ASSERT_EQ(depends.status, 0) << depends.err;
  const std::set<std::string> packages = dependedOn(depends.out);
  ASSERT_FALSE(packages.empty());

  // The shared libraries the two programs name directly.
  std::set<std::string> needed;
  // readelf -d prints one "(NEEDED) Shared library: [name]" line per library a binary links
  // directly.
  for (const char* program : {"veltrano", "veltrano-rar"}) {
    const Finished dynamic =
        run({"/usr/bin/readelf", "-d", std::string(VELTRANO_BINARY_DIR) + "/bin/" + program}, folder_);
    ASSERT_EQ(dynamic.status, 0) << dynamic.err;
    const std::regex neededEntry(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    for (std::sregex_iterator it(dynamic.out.begin(), dynamic.out.end(), neededEntry), end; it != end; ++it) {
      needed.insert((*it)[1]);
    }
  }
  // Requiring more than five libraries catches a readelf output the pattern failed to read.
  ASSERT_GT(needed.size(), 5u);
  needed.insert(audio::openal::kLibraryFile);  // loaded when the program starts, for the sound

  // "libsdl2-2.0-0:amd64: /usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0", one
  // line per file that ends in one of the names.
  std::vector<std::string> query = {"/usr/bin/dpkg-query", "-S"};
  for (const std::string& library : needed) query.push_back("*/" + library);
  const Finished owners = run(query, folder_);
  std::map<std::string, std::set<std::string>> ownersOf;  // library -> packages
  std::istringstream lines(owners.out);
  for (std::string line; std::getline(lines, line);) {
    // The first ": " separates the owning packages from the path. Lines without it are skipped.
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string library = fs::path(line.substr(colon + 2)).filename();
    // Running the package part through dependedOn splits lists such as "a, b" and drops any
    // ":arch" suffix.
    for (const std::string& n : dependedOn(line.substr(0, colon))) ownersOf[library].insert(n.substr(0, n.find(':')));
  }
  for (const std::string& library : needed) {
    // operator[] gives an empty set for a library that no package owns, and such a library then
    // fails the check.
    const std::set<std::string>& from = ownersOf[library];
    bool covered = false;
    // A library counts as covered when any one of its owners appears in Depends.
    for (const std::string& p : from) covered = covered || packages.count(p) != 0;
    EXPECT_TRUE(covered) << library << " comes from " << ::testing::PrintToString(from)
                         << ", not in Depends: " << depends.out << owners.err;
  }
}

TEST_F(DebPackage, HasNoMaintainerScriptsSoInstallingItEnablesNothing) {
  const std::string control = folder_ + "/control";
  // Extracts the control archive's members into folder_/control.
  const Finished extract = dpkgDeb({"-e", deb_, control});
  ASSERT_EQ(extract.status, 0) << extract.err;
  std::set<std::string> members;
  for (const auto& entry : fs::directory_iterator(control)) members.insert(entry.path().filename());
  EXPECT_EQ(members.count("control"), 1u);
  for (const char* script : {"preinst", "postinst", "prerm", "postrm", "config", "triggers", "conffiles"}) {
    EXPECT_EQ(members.count(script), 0u) << script;
  }
  const Finished fields = dpkgDeb({"-f", deb_, "Package", "Section"});
  // The output must be exactly these two field lines and nothing else.
  EXPECT_EQ(fields.out, "Package: veltrano\nSection: x11\n");
}

}  // namespace
