// veltrano-rar as content authors run it: exit statuses, messages and files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/rar_format.h"
#include "data/rar_test_data.h"
#include "data/rar_test_files.h"
#include "data/rar_writer.h"

namespace data {
namespace {

namespace fs = std::filesystem;

// Outcome of one tool run: the exit status, or -1 when the tool could not be started or did not
// exit normally, plus all it wrote to standard output and to standard error.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool with the arguments (each quoted), capturing both streams.
RunResult runTool(const std::vector<std::string>& args, const std::string& scratch) {
  // The tool's path comes from a compile-time definition. Each argument is wrapped in single
  // quotes, so a scratch path or member name with spaces reaches the tool as one argument.
  std::string command = "'" VELTRANO_BINARY_DIR "/bin/veltrano-rar'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  const std::string errPath = scratch + "/stderr.txt";
  // Standard error goes to a file in the scratch folder instead of the pipe, so the pipe carries
  // only standard output and the two streams are kept apart.
  command += " 2> '" + errPath + "'";
  RunResult result;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.out.append(chunk, got);
  // pclose waits for the shell and returns a wait status; a run ended by a signal keeps status -1,
  // the same as a failed popen.
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The error file is read only after pclose, when the tool has finished writing it; if the file
  // is missing, err stays empty.
  const std::vector<std::uint8_t> err = readWholeFile(errPath);
  result.err.assign(err.begin(), err.end());
  return result;
}

// Turns a string into bytes so it can be compared with file contents and with the inputs in
// files_.
std::vector<std::uint8_t> bytesOf(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

// Each test gets a fresh scratch folder and four inputs written under in/: text, two-channel PCM
// in a subfolder, noise in another subfolder, and an empty file. files_ keeps this order, so index
// 1 is the PCM and index 2 is the noise.
class RarTool : public ::testing::Test {
 protected:
  RarTool() : dir_("rar_tool") {
    // The fixed seed gives every test run the same input bytes, which CreateIsDeterministic
    // depends on.
    SampleBytes sample(3);
    files_ = {{"scene0.txt", sample.text(5000)},
              {"sounds/low.raw", sample.pcm(2, 3000)},
              {"textures/noise.bin", sample.noise(700)},
              {"empty.txt", {}}};
    for (const auto& file : files_) {
      // This creates sounds/ and textures/; for a top-level file the parent is in/ itself.
      fs::create_directories(fs::path(input() + "/" + file.first).parent_path());
      EXPECT_TRUE(writeWholeFile(input() + "/" + file.first, file.second));
    }
  }
  std::string input() const { return dir_.path() + "/in"; }
  std::string path(const std::string& name) const { return dir_.path() + "/" + name; }
  RunResult run(const std::vector<std::string>& args) const { return runTool(args, dir_.path()); }

  ScratchDir dir_;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files_;
};

TEST_F(RarTool, CreateTestListAndExtractInEveryMode) {
  const std::vector<std::vector<std::string>> modes = {
      {}, {"--solid"}, {"--store"}, {"--multimedia=on"}, {"--multimedia=off", "--solid"}};
  for (const auto& mode : modes) {
    std::vector<std::string> create = {"create", path("a.rar"), input()};
    create.insert(create.end(), mode.begin(), mode.end());
    // Only the first flag labels a mode, so the two-flag mode shows up as --multimedia=off.
    const std::string label = mode.empty() ? "default" : mode[0];
    ASSERT_EQ(run(create).status, 0) << label;

    const RunResult test = run({"test", path("a.rar")});
    EXPECT_EQ(test.status, 0) << label << test.err;
    // The test command reports a speed, so its output must contain MB/s.
    EXPECT_NE(test.out.find("MB/s"), std::string::npos) << test.out;

    const RunResult list = run({"list", path("a.rar")});
    EXPECT_EQ(list.status, 0);
    // Sorted member names with backslashes, one line each.
    EXPECT_LT(list.out.find(" empty.txt\n"), list.out.find(" scene0.txt\n")) << list.out;
    EXPECT_LT(list.out.find(" scene0.txt\n"), list.out.find(" sounds\\low.raw\n")) << list.out;
    EXPECT_NE(list.out.find("      5000 "), std::string::npos) << list.out;

    // Standard output and -o, found by the name rule.
    const RunResult toStdout = run({"extract", path("a.rar"), "SOUNDS/LOW.RAW"});
    // The name asked for differs in case from the stored sounds\low.raw and still matches it;
    // standard output must be exactly the PCM input.
    EXPECT_EQ(toStdout.status, 0) << label << toStdout.err;
    EXPECT_TRUE(bytesOf(toStdout.out) == files_[1].second) << label;
    // Here the separator is given as an underscore, and the member written to n.bin must still be
    // textures/noise.bin.
    EXPECT_EQ(run({"extract", path("a.rar"), "textures_noise.bin", "-o", path("n.bin")}).status, 0);
    EXPECT_EQ(readWholeFile(path("n.bin")), files_[2].second) << label;

    // The previous mode's output is cleared so that a file left from an earlier pass cannot
    // satisfy these checks.
    fs::remove_all(path("out"));
    EXPECT_EQ(run({"extract-all", path("a.rar"), path("out")}).status, 0) << label;
    // Each input, the empty file included, must come back byte for byte at its relative path.
    for (const auto& file : files_)
      EXPECT_EQ(readWholeFile(path("out/" + file.first)), file.second) << label << " " << file.first;
  }
}

// Two creates from the same inputs must give identical archive bytes.
TEST_F(RarTool, CreateIsDeterministic) {
  ASSERT_EQ(run({"create", path("one.rar"), input()}).status, 0);
  ASSERT_EQ(run({"create", path("two.rar"), input()}).status, 0);
  EXPECT_EQ(readWholeFile(path("one.rar")), readWholeFile(path("two.rar")));
}

// Status 1 stands for run-time failures such as a missing member, damaged data or missing files;
// status 2 stands for malformed command lines, which print usage.
TEST_F(RarTool, FailuresAndUsage) {
  ASSERT_EQ(run({"create", path("a.rar"), input()}).status, 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;  // part of the one-line message, or null
  };
  // A valid archive is copied and changed in one byte, so every other part of bad.rar stays sound.
  std::vector<std::uint8_t> archive = readWholeFile(path("a.rar"));
  // Damage the CRC of the first member (empty.txt).
  archive[7 + 13 + 16] ^= 0xFF;
  ASSERT_TRUE(writeWholeFile(path("bad.rar"), archive));
  // A second copy, with one header byte of the first member overwritten, must be refused with an
  // unpack-version message.
  std::vector<std::uint8_t> newer = readWholeFile(path("a.rar"));
  newer[7 + 13 + 24] = 29;
  ASSERT_TRUE(writeWholeFile(path("newer.rar"), newer));

  const Case cases[] = {
      {{"extract", path("a.rar"), "missing.txt"}, 1, "not found"},
      {{"extract", path("bad.rar"), "empty.txt"}, 1, "CRC"},
      {{"extract", path("newer.rar"), "empty.txt"}, 1, "unpack version"},
      {{"extract", path("absent.rar"), "empty.txt"}, 1, "cannot open"},
      {{"test", path("bad.rar")}, 1, "CRC"},
      {{"list", path("absent.rar")}, 1, "cannot open"},
      {{"create", path("c.rar"), path("no-such-folder")}, 1, "not a folder"},
      {{}, 2, "usage"},
      {{"frobnicate"}, 2, "usage"},
      {{"extract", path("a.rar")}, 2, "usage"},
      {{"extract", path("a.rar"), "x", "-o"}, 2, "usage"},
      {{"create", path("c.rar"), input(), "--multimedia=maybe"}, 2, "usage"},
      {{"list"}, 2, "usage"},
  };
  for (const Case& c : cases) {
    const RunResult result = run(c.args);
    // A case is labelled by its command and last argument, or by "(none)" when there are no
    // arguments.
    const std::string label = c.args.empty() ? "(none)" : c.args[0] + " " + (c.args.size() > 1 ? c.args.back() : "");
    EXPECT_EQ(result.status, c.status) << label;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << label << ": " << result.err;
    // A run-time failure must be exactly one line: one newline in all of standard error.
    if (c.status == 1) EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << label << result.err;
  }
}

// The archive is built with the library writer, so member names are stored just as given.
TEST_F(RarTool, ExtractAllRefusesNamesLeavingTheFolder) {
  const std::vector<RarMemberInput> members = {{"..\\evil.txt", bytesOf("x")},
                                               {"/abs.txt", bytesOf("x")},
                                               {"C:\\drive.txt", bytesOf("x")},
                                               {"a\\..\\..\\up.txt", bytesOf("x")},
                                               {"fine\\ok..txt", bytesOf("ok")}};
  ASSERT_TRUE(writeRarArchive(path("evil.rar"), members, RarWriteOptions{}));
  // Extracting into deep/out means a name that climbs one or two levels would land in deep/ or in
  // the scratch root, which are the places checked below.
  fs::create_directories(path("deep/out"));
  const RunResult result = run({"extract-all", path("evil.rar"), path("deep/out")});
  // The run fails even though one member is written.
  EXPECT_EQ(result.status, 1);
  // Four names are refused with one line each; fine\ok..txt has ".." only inside a file name and
  // is extracted.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 4) << result.err;
  EXPECT_FALSE(fs::exists(path("deep/evil.txt")));
  EXPECT_FALSE(fs::exists(path("up.txt")));
  EXPECT_FALSE(fs::exists("/abs.txt"));
  EXPECT_EQ(readWholeFile(path("deep/out/fine/ok..txt")), bytesOf("ok"));
}

}  // namespace
}  // namespace data
