// A short race against its committed trace (tests/golden/race_trace.jsonl):
// fixed seed and frame time, a small window, no clock, no sound. Any change
// to how the race, the camera or the shots behave shows as a difference in
// that one file. Numbers match within a relative 1e-5 (at least 1e-5
// absolute), which is what other compilers' rounding may move them;
// everything else must match exactly.
//
// After an intended change, write the trace anew and commit it with the
// change:
//   VELTRANO_WRITE_GOLDEN=1 VELTRANO_TEST_DISPLAY=own ./build/bin/veltrano_tests --gtest_filter='GoldenTrace.*'
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/build_paths.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kGoldenFile = testsupport::sourceDir() + "/tests/golden/race_trace.jsonl";

std::vector<std::string> lines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool startsNumber(const std::string& text, std::size_t at) {
  const char c = text[at];
  return (c >= '0' && c <= '9') || (c == '-' && at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9');
}

// "" when `actual` matches `expected` (numbers within the tolerance), else
// where and how they first differ.
std::string difference(const std::string& expected, const std::string& actual) {
  std::size_t e = 0, a = 0;
  while (e < expected.size() && a < actual.size()) {
    if (startsNumber(expected, e) && startsNumber(actual, a)) {
      char* eEnd = nullptr;
      char* aEnd = nullptr;
      const double want = std::strtod(expected.c_str() + e, &eEnd);
      const double got = std::strtod(actual.c_str() + a, &aEnd);
      if (std::fabs(got - want) > 1e-5 * std::max(1.0, std::fabs(want))) {
        return "at column " + std::to_string(e) + ": " + std::to_string(got) + " where the trace has " +
               std::to_string(want) + " (..." + expected.substr(e > 40 ? e - 40 : 0, 60) + "...)";
      }
      e = static_cast<std::size_t>(eEnd - expected.c_str());
      a = static_cast<std::size_t>(aEnd - actual.c_str());
    } else if (expected[e] == actual[a]) {
      ++e;
      ++a;
    } else {
      return "at column " + std::to_string(e) + ": ..." + actual.substr(a > 40 ? a - 40 : 0, 60) +
             "... where the trace has ..." + expected.substr(e > 40 ? e - 40 : 0, 60) + "...";
    }
  }
  if (e != expected.size() || a != actual.size()) return "the line ends elsewhere";
  return "";
}

TEST(GoldenTrace, AShortRaceMatchesItsCommittedTrace) {
  const std::string folder = testsupport::makeTempFolder("veltrano-golden");
  ASSERT_FALSE(folder.empty());
  const std::string trace = folder + "/trace.jsonl";
  std::vector<std::string> args = {testsupport::binaryDir() + "/bin/veltrano",
                                   "--window=160x120", "--seed", "5", "--fixed-dt", "0.05", "--frames", "40",
                                   "--clock=off", "--sound=off", "--music=off", "--trace", trace};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // No user settings reach the run.
  const std::string settings = "XDG_CONFIG_HOME=" + folder;
  std::vector<char*> envp;
  for (char** entry = environ; *entry; ++entry) {
    if (std::string(*entry).rfind("XDG_CONFIG_HOME=", 0) != 0) envp.push_back(*entry);
  }
  envp.push_back(const_cast<char*>(settings.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  if (const char* write = std::getenv("VELTRANO_WRITE_GOLDEN"); write && *write && *write != '0') {
    fs::copy_file(trace, kGoldenFile, fs::copy_options::overwrite_existing);
    fs::remove_all(folder);
    GTEST_SKIP() << "wrote " << kGoldenFile;
  }
  const std::vector<std::string> expected = lines(kGoldenFile);
  const std::vector<std::string> actual = lines(trace);
  fs::remove_all(folder);
  ASSERT_EQ(expected.size(), 40u) << kGoldenFile;
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string differs = difference(expected[i], actual[i]);
    ASSERT_EQ(differs, "") << "frame " << i + 1 << " differs from " << kGoldenFile;
  }
}

}  // namespace
