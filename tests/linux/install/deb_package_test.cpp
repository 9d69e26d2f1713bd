// The Debian packages, built the Debian way from a copy of the source tree
// (`dpkg-buildpackage -b -us -uc`): the program package and the content
// package, silent under lintian, the programs hardened, a Depends line
// naming the package of every library the binaries link, and no maintainer
// scripts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>

#include "audio/openal/openal_backend.h"
#include "harness/build_paths.h"
#include "linux/install/install_support.h"

namespace {

using namespace installtest;

// The packages, built once.
class DebPackage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = makeTempFolder("veltrano-deb");
    const std::string source = folder_ + "/veltrano";
    // The files git knows or would add: what a clean clone holds, with the
    // changes not yet committed.
    const Finished files = run({"/usr/bin/git", "-C", testsupport::sourceDir(), "ls-files", "--cached", "--others",
                                "--exclude-standard", "-z"},
                               folder_);
    std::istringstream names(files.out);
    for (std::string name; std::getline(names, name, '\0');) {
      const fs::path from = fs::path(testsupport::sourceDir()) / name;
      if (!fs::exists(fs::symlink_status(from))) continue;  // deleted, not yet committed
      fs::create_directories((fs::path(source) / name).parent_path());
      fs::copy(from, fs::path(source) / name, fs::copy_options::copy_symlinks);
    }
    // A machine with ccache keeps its cache across builds; debhelper gives
    // the build a HOME of its own, so the cache is named.
    const Finished cacheDir = run({"/bin/sh", "-c", "command -v ccache >/dev/null && ccache -k cache_dir"}, folder_);
    std::vector<std::string> env = {"DEB_BUILD_OPTIONS=parallel=2"};
    if (cacheDir.status == 0 && !cacheDir.out.empty()) {
      env.push_back("CCACHE_DIR=" + cacheDir.out.substr(0, cacheDir.out.find('\n')));
    }
    build_ = run({"/usr/bin/dpkg-buildpackage", "-b", "-us", "-uc"}, folder_, env, source);
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename();
      if (name.rfind("veltrano_", 0) == 0 && entry.path().extension() == ".deb") program_ = entry.path();
      if (name.rfind("veltrano-data_", 0) == 0 && entry.path().extension() == ".deb") data_ = entry.path();
    }
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  void SetUp() override {
    ASSERT_EQ(build_.status, 0) << build_.out.substr(build_.out.size() > 4000 ? build_.out.size() - 4000 : 0)
                                << build_.err;
    ASSERT_FALSE(program_.empty());
    ASSERT_FALSE(data_.empty());
  }

  static Finished dpkgDeb(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/dpkg-deb"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, folder_);
  }
  static std::string field(const std::string& deb, const char* name) {
    const Finished f = dpkgDeb({"-f", deb, name});
    return f.out.substr(0, f.out.find_last_not_of('\n') + 1);
  }

  // The checks, run by the one test below: the packages are built once.
  void LintianHasNothingToSayAboutEither();
  void TheProgramsAndTheContentGoToTheirOwnPackages();
  void DependsOnThePackageOfEveryLibraryTheBinariesLink();
  void HaveNoMaintainerScriptsSoInstallingEnablesNothing();

  static std::string folder_, program_, data_;
  static Finished build_;
};
std::string DebPackage::folder_, DebPackage::program_, DebPackage::data_;
Finished DebPackage::build_;

void DebPackage::LintianHasNothingToSayAboutEither() {
  // The default level (errors and warnings) must be silent; of the
  // informational tags, none about hardening, stray sections or the size of
  // the architecture-dependent package.
  const Finished lintian = run({"/usr/bin/lintian", "--info", program_, data_}, folder_);
  std::istringstream lines(lintian.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
    for (const char* tag : {"hardening-", "binary-has-unneeded-section", "arch-dep-package-has-big-usr-share"}) {
      EXPECT_EQ(line.find(tag), std::string::npos) << line;
    }
  }
  const Finished plain = run({"/usr/bin/lintian", program_, data_}, folder_);
  EXPECT_EQ(plain.out, "");
  EXPECT_EQ(plain.status, 0) << plain.err;
}

// "-rw-r--r-- root/root 1234 2024-01-01 00:00 ./usr/bin/veltrano" and, for a
// link, "... ./usr/libexec/xscreensaver/veltrano -> ../../bin/veltrano".
std::map<std::string, std::pair<std::string, std::string>> contents(const Finished& listing) {
  const std::regex entry(R"(^(\S+)\s+\S+\s+\d+\s+\S+\s+\S+\s+\./(\S*)(?: -> (\S+))?$)");
  std::map<std::string, std::pair<std::string, std::string>> entries;  // path -> mode, link target
  std::istringstream lines(listing.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    EXPECT_TRUE(std::regex_match(line, m, entry)) << line;
    entries[m[2]] = {m[1], m[3]};
  }
  return entries;
}

void DebPackage::TheProgramsAndTheContentGoToTheirOwnPackages() {
  const Finished machine = run({"/usr/bin/dpkg", "--print-architecture"}, folder_);
  EXPECT_EQ(field(program_, "Architecture") + "\n", machine.out) << "the programs are built for this machine";
  EXPECT_EQ(field(data_, "Architecture"), "all");
  const auto programFiles = contents(dpkgDeb({"-c", program_}));
  const auto dataFiles = contents(dpkgDeb({"-c", data_}));
  for (const InstalledFile& f : installedFiles()) {
    std::string path = std::string("usr/") + f.path;
    if (path.find("/man/") != std::string::npos) path += ".gz";  // man pages compressed
    const bool content = path.rfind("usr/share/veltrano/", 0) == 0;
    SCOPED_TRACE(path);
    const auto& in = content ? dataFiles : programFiles;
    const auto it = in.find(path);
    ASSERT_NE(it, in.end()) << (content ? "veltrano-data" : "veltrano");
    EXPECT_EQ((content ? programFiles : dataFiles).count(path), 0u) << "in both packages";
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
  for (const auto& [path, entry] : programFiles) {
    EXPECT_TRUE(path.empty() || path == "usr" || path.rfind("usr/", 0) == 0) << "outside /usr: " << path;
  }
  EXPECT_NE(programFiles.count("usr/share/doc/veltrano/copyright"), 0u);
  EXPECT_NE(programFiles.count("usr/share/doc/veltrano/changelog.gz"), 0u);
  EXPECT_NE(dataFiles.count("usr/share/doc/veltrano-data/copyright"), 0u);
}

// Package names in a relation field: "libc6 (>= 2.34), libgl1, a | b".
std::set<std::string> dependedOn(const std::string& depends) {
  std::set<std::string> names;
  const std::regex name(R"((?:^|[,|])\s*([a-z0-9][a-z0-9.+-]+))");
  for (std::sregex_iterator it(depends.begin(), depends.end(), name), end; it != end; ++it) names.insert((*it)[1]);
  return names;
}

void DebPackage::DependsOnThePackageOfEveryLibraryTheBinariesLink() {
  const std::string depends = field(program_, "Depends");
  const std::set<std::string> packages = dependedOn(depends);
  EXPECT_NE(depends.find("veltrano-data (= " + field(program_, "Version") + ")"), std::string::npos) << depends;
  EXPECT_EQ(field(program_, "Recommends"), "xdg-utils");
  EXPECT_EQ(field(program_, "Suggests"), "xscreensaver | mate-screensaver");

  // The shared libraries the two packaged programs name directly.
  const std::string unpacked = folder_ + "/unpacked";
  ASSERT_EQ(dpkgDeb({"-x", program_, unpacked}).status, 0);
  std::set<std::string> needed;
  for (const char* program : {"veltrano", "veltrano-rar"}) {
    const Finished dynamic = run({"/usr/bin/readelf", "-d", unpacked + "/usr/bin/" + program}, folder_);
    ASSERT_EQ(dynamic.status, 0) << dynamic.err;
    const std::regex neededEntry(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    for (std::sregex_iterator it(dynamic.out.begin(), dynamic.out.end(), neededEntry), end; it != end; ++it) {
      needed.insert((*it)[1]);
    }
    // Hardened: bound at start, so the relocations can be made read-only.
    EXPECT_NE(dynamic.out.find("BIND_NOW"), std::string::npos) << program;
  }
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
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string library = fs::path(line.substr(colon + 2)).filename();
    for (const std::string& n : dependedOn(line.substr(0, colon))) ownersOf[library].insert(n.substr(0, n.find(':')));
  }
  for (const std::string& library : needed) {
    const std::set<std::string>& from = ownersOf[library];
    bool covered = false;
    for (const std::string& p : from) covered = covered || packages.count(p) != 0;
    EXPECT_TRUE(covered) << library << " comes from " << ::testing::PrintToString(from)
                         << ", not in Depends: " << depends << owners.err;
  }
}

void DebPackage::HaveNoMaintainerScriptsSoInstallingEnablesNothing() {
  for (const std::string& deb : {program_, data_}) {
    SCOPED_TRACE(deb);
    const std::string control = folder_ + "/control-" + fs::path(deb).stem().string();
    const Finished extract = dpkgDeb({"-e", deb, control});
    ASSERT_EQ(extract.status, 0) << extract.err;
    for (const char* script : {"preinst", "postinst", "prerm", "postrm", "config", "triggers", "conffiles"}) {
      EXPECT_FALSE(fs::exists(control + "/" + script)) << script;
    }
  }
  EXPECT_EQ(field(program_, "Section"), "x11");
}

// One test, so that ctest, which runs each test in a process of its own,
// builds the packages once.
TEST_F(DebPackage, AreBuiltTheDebianWayAndPassTheirChecks) {
  {
    SCOPED_TRACE("LintianHasNothingToSayAboutEither");
    LintianHasNothingToSayAboutEither();
  }
  {
    SCOPED_TRACE("TheProgramsAndTheContentGoToTheirOwnPackages");
    TheProgramsAndTheContentGoToTheirOwnPackages();
  }
  {
    SCOPED_TRACE("DependsOnThePackageOfEveryLibraryTheBinariesLink");
    DependsOnThePackageOfEveryLibraryTheBinariesLink();
  }
  {
    SCOPED_TRACE("HaveNoMaintainerScriptsSoInstallingEnablesNothing");
    HaveNoMaintainerScriptsSoInstallingEnablesNothing();
  }
}

}  // namespace
