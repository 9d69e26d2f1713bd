// Shared by the install, xscreensaver and package tests: running programs and
// capturing what they print, temporary folders, an install of this build
// tree into a temporary prefix, and the list of files an install holds.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/build_paths.h"
#include "support/file_text.h"

extern char** environ;

namespace installtest {

namespace fs = std::filesystem;

inline std::string makeTempFolder(const char* stem) {
  std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
  const char* made = mkdtemp(pattern.data());
  return made ? made : "";
}

using testsupport::fileText;

// The process environment with `overrides` ("NAME=value") put in place.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& o : overrides) {
      const std::string name = o.substr(0, o.find('=') + 1);
      replaced = replaced || entry.rfind(name, 0) == 0;
    }
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

// A started program: its id and the files its output goes to.
struct Started {
  pid_t pid = 0;
  std::string outPath, errPath;
};

// Starts argv[0] (a path) with stdout and stderr in files of `outputFolder`
// and the working directory `cwd` (unchanged when empty).
inline Started start(std::vector<std::string> argv, const std::string& outputFolder,
                     const std::vector<std::string>& envOverrides = {}, const std::string& cwd = {}) {
  static int serial = 0;
  Started s;
  s.outPath = outputFolder + "/out" + std::to_string(++serial) + ".txt";
  s.errPath = outputFolder + "/err" + std::to_string(serial) + ".txt";
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> env = environmentWith(envOverrides);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, s.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, s.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  if (posix_spawn(&s.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) s.pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return s;
}

// Exit status, or 128 + the signal that ended it; -1 when it never started.
inline int waitFor(pid_t pid) {
  if (pid <= 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Finished {
  int status = -1;
  std::string out, err;
};

inline Finished run(const std::vector<std::string>& argv, const std::string& outputFolder,
                    const std::vector<std::string>& envOverrides = {}, const std::string& cwd = {}) {
  const Started s = start(argv, outputFolder, envOverrides, cwd);
  Finished f;
  f.status = waitFor(s.pid);
  f.out = fileText(s.outPath);
  f.err = fileText(s.errPath);
  return f;
}

// This build tree installed with `cmake --install` into a fresh prefix,
// removed again on destruction.
class InstalledTree {
 public:
  InstalledTree() : prefix_(makeTempFolder("veltrano-prefix")), scratch_(makeTempFolder("veltrano-scratch")) {
    result_ = run({VELTRANO_CMAKE_COMMAND, "--install", testsupport::binaryDir(), "--prefix", prefix_}, scratch_);
  }
  ~InstalledTree() {
    std::error_code ignored;
    fs::remove_all(prefix_, ignored);
    fs::remove_all(scratch_, ignored);
  }
  InstalledTree(const InstalledTree&) = delete;
  InstalledTree& operator=(const InstalledTree&) = delete;

  bool ok() const { return result_.status == 0 && !prefix_.empty(); }
  const Finished& result() const { return result_; }
  const std::string& prefix() const { return prefix_; }
  std::string path(const std::string& relative) const { return prefix_ + "/" + relative; }
  // A folder for program output and other scratch files.
  const std::string& scratch() const { return scratch_; }

 private:
  std::string prefix_, scratch_;
  Finished result_;
};

enum class Kind { Program, File, Symlink };

struct InstalledFile {
  const char* path;  // relative to the prefix
  Kind kind;
};

// Every file an install puts under its prefix.
inline const std::vector<InstalledFile>& installedFiles() {
  static const std::vector<InstalledFile> files = {
      {"bin/veltrano", Kind::Program},
      {"bin/veltrano-rar", Kind::Program},
      {"libexec/xscreensaver/veltrano", Kind::Symlink},
      {"share/veltrano/data.rar", Kind::File},
      {"share/veltrano/dialog.png", Kind::File},
      {"share/veltrano/dialog@2x.png", Kind::File},
      {"share/veltrano/preview.png", Kind::File},
      {"share/xscreensaver/config/veltrano.xml", Kind::File},
      {"share/man/man6/veltrano.6", Kind::File},
      {"share/man/man1/veltrano-rar.1", Kind::File},
      {"share/applications/veltrano.desktop", Kind::File},
      {"share/applications/screensavers/veltrano.desktop", Kind::File},
      {"share/metainfo/org.example.veltrano.Veltrano.metainfo.xml", Kind::File},
      {"share/icons/hicolor/32x32/apps/veltrano.png", Kind::File},
      {"share/icons/hicolor/48x48/apps/veltrano.png", Kind::File},
      {"share/icons/hicolor/64x64/apps/veltrano.png", Kind::File},
      {"share/icons/hicolor/128x128/apps/veltrano.png", Kind::File},
      {"share/icons/hicolor/256x256/apps/veltrano.png", Kind::File},
  };
  return files;
}

}  // namespace installtest
