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
#include "harness/build_paths.h"

namespace data {
namespace {

namespace fs = std::filesystem;

// Status stays -1 when popen fails or the tool does not exit normally; out and err hold the two
// captured streams.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool with the arguments (each quoted), capturing both streams.
RunResult runTool(const std::vector<std::string>& args, const std::string& scratch) {
  // Each argument is wrapped in single quotes so paths with spaces reach the tool as one argument.
  std::string command = "'" + testsupport::binaryDir() + "/bin/veltrano-rar'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  const std::string errPath = scratch + "/stderr.txt";
  // Standard error goes to a file in the scratch folder while standard output is read from the
  // pipe, so the two stay apart.
  command += " 2> '" + errPath + "'";
  RunResult result;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.out.append(chunk, got);
  // pclose waits for the tool to exit, so the error file is complete before it is read below.
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const std::vector<std::uint8_t> err = readWholeFile(errPath);
  result.err.assign(err.begin(), err.end());
  return result;
}

// Copies the characters of s as bytes, for comparing with member contents.
std::vector<std::uint8_t> bytesOf(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

class RarTool : public ::testing::Test {
 protected:
  // Writes the four sample files under in/, creating sounds/ and textures/ first; the order of
  // files_ matters because tests pick members by index (1 is the sound, 2 the noise).
  RarTool() : dir_("rar_tool") {
    SampleBytes sample(3);
    files_ = {{"scene0.txt", sample.text(5000)},
              {"sounds/low.raw", sample.pcm(2, 3000)},
              {"textures/noise.bin", sample.noise(700)},
              {"empty.txt", {}}};
    for (const auto& file : files_) {
      fs::create_directories(fs::path(input() + "/" + file.first).parent_path());
      EXPECT_TRUE(writeWholeFile(input() + "/" + file.first, file.second));
    }
  }
  // The folder every create command packs.
  std::string input() const { return dir_.path() + "/in"; }
  std::string path(const std::string& name) const { return dir_.path() + "/" + name; }
  // All runs share the fixture's scratch folder, so stderr.txt is overwritten by each run.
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
    // Only the first flag names the case, so the last mode is labelled --multimedia=off.
    const std::string label = mode.empty() ? "default" : mode[0];
    ASSERT_EQ(run(create).status, 0) << label;

    const RunResult test = run({"test", path("a.rar")});
    EXPECT_EQ(test.status, 0) << label << test.err;
    // The test command reports a speed in MB/s on success.
    EXPECT_NE(test.out.find("MB/s"), std::string::npos) << test.out;

    const RunResult list = run({"list", path("a.rar")});
    EXPECT_EQ(list.status, 0);
    // Sorted member names with backslashes, one line each.
    EXPECT_LT(list.out.find(" empty.txt\n"), list.out.find(" scene0.txt\n")) << list.out;
    EXPECT_LT(list.out.find(" scene0.txt\n"), list.out.find(" sounds\\low.raw\n")) << list.out;
    // scene0.txt is 5000 bytes, printed right-aligned in a size column.
    EXPECT_NE(list.out.find("      5000 "), std::string::npos) << list.out;

    // Standard output and -o, found by the name rule.
    const RunResult toStdout = run({"extract", path("a.rar"), "SOUNDS/LOW.RAW"});
    EXPECT_EQ(toStdout.status, 0) << label << toStdout.err;
    EXPECT_TRUE(bytesOf(toStdout.out) == files_[1].second) << label;
    // An underscore also stands for the backslash here, and -o writes the member to the named file
    // instead of standard output.
    EXPECT_EQ(run({"extract", path("a.rar"), "textures_noise.bin", "-o", path("n.bin")}).status, 0);
    EXPECT_EQ(readWholeFile(path("n.bin")), files_[2].second) << label;

    // extract-all refuses to replace existing files without -o, so the previous mode's output is
    // cleared first.
    fs::remove_all(path("out"));
    EXPECT_EQ(run({"extract-all", path("a.rar"), path("out")}).status, 0) << label;
    for (const auto& file : files_)
      EXPECT_EQ(readWholeFile(path("out/" + file.first)), file.second) << label << " " << file.first;
  }
}

TEST_F(RarTool, CreateIsDeterministic) {
  ASSERT_EQ(run({"create", path("one.rar"), input()}).status, 0);
  ASSERT_EQ(run({"create", path("two.rar"), input()}).status, 0);
  // Two runs over the same folder must give byte-identical archives.
  EXPECT_EQ(readWholeFile(path("one.rar")), readWholeFile(path("two.rar")));
}

TEST_F(RarTool, FailuresAndUsage) {
  ASSERT_EQ(run({"create", path("a.rar"), input()}).status, 0);
  struct Case {
    std::vector<std::string> args;
    // Exit status 1 for a failed operation and 2 for a usage error, as the cases below show.
    int status;
    const char* message;  // part of the one-line message, or null
  };
  // Header fields changed with the header checksum made to match, so that
  // only the field itself is wrong.
  auto withField = [&](std::size_t offset, std::uint8_t value, const char* name) {
    std::vector<std::uint8_t> archive = readWholeFile(path("a.rar"));
    // The first member's header starts at 20, after the 7-byte marker block and the 13-byte main
    // header; offset counts from that header's start.
    archive[7 + 13 + offset] = value;
    // The header CRC is stored in the header's first two bytes and covers the header size read at
    // offset 5, so recomputing it leaves only the changed field wrong.
    rar::put16(&archive[7 + 13], rar::headerCrc(&archive[7 + 13], rar::get16(&archive[7 + 13 + 5])));
    ASSERT_TRUE(writeWholeFile(path(name), archive));
  };
  // The CRC of the first member (empty.txt), and its unpack version.
  withField(16, 0x5A, "bad.rar");
  // Sets the unpack version byte to 29, which the reader must refuse.
  withField(24, 29, "newer.rar");

  const Case cases[] = {
      {{"extract", path("a.rar"), "missing.txt"}, 1, "not found"},
      {{"extract", path("bad.rar"), "empty.txt"}, 1, "CRC"},
      {{"extract", path("newer.rar"), "empty.txt"}, 1, "unpack version"},
      {{"extract", path("absent.rar"), "empty.txt"}, 1, "no such file"},
      {{"extract", dir_.path(), "empty.txt"}, 1, "a folder, not an archive"},
      {{"test", path("bad.rar")}, 1, "CRC"},
      {{"list", path("absent.rar")}, 1, "no such file"},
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
    // The label is the command and its last argument, for example "extract missing.txt".
    const std::string label = c.args.empty() ? "(none)" : c.args[0] + " " + (c.args.size() > 1 ? c.args.back() : "");
    EXPECT_EQ(result.status, c.status) << label;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << label << ": " << result.err;
    if (c.status == 1) {
      // A failed operation must report on exactly one line of standard error.
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << label << result.err;
    }
  }
}

TEST_F(RarTool, ExtractAllRefusesNamesLeavingTheFolder) {
  // Three names would leave the target folder (a leading .., an absolute path and a .. climbing
  // above the start); the drive-letter name and the one with .. inside the file name are ordinary.
  const std::vector<RarMemberInput> members = {{"..\\evil.txt", bytesOf("x")},
                                               {"/abs.txt", bytesOf("x")},
                                               {"C:\\drive.txt", bytesOf("c")},
                                               {"a\\..\\..\\up.txt", bytesOf("x")},
                                               {"fine\\ok..txt", bytesOf("ok")}};
  ASSERT_TRUE(writeRarArchive(path("evil.rar"), members, RarWriteOptions{}));
  // Extracting two levels down keeps any escaping file inside the scratch folder, where the checks
  // below look for it.
  fs::create_directories(path("deep/out"));
  const RunResult result = run({"extract-all", path("evil.rar"), path("deep/out")});
  EXPECT_EQ(result.status, 1);
  // One error line per refused member: the three escaping names.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 3) << result.err;
  EXPECT_FALSE(fs::exists(path("deep/evil.txt")));
  EXPECT_FALSE(fs::exists(path("up.txt")));
  EXPECT_FALSE(fs::exists("/abs.txt"));
  EXPECT_EQ(readWholeFile(path("deep/out/fine/ok..txt")), bytesOf("ok"));
  // A drive-letter-like name is an ordinary name here.
  EXPECT_EQ(readWholeFile(path("deep/out/C:/drive.txt")), bytesOf("c"));
}

// Header damage of every kind is reported by test, with the offset of the
// block, and list says when its listing is incomplete.
TEST_F(RarTool, TestAndListReportDamagedHeaders) {
  ASSERT_EQ(run({"create", path("a.rar"), input()}).status, 0);
  const std::vector<std::uint8_t> good = readWholeFile(path("a.rar"));
  struct Case {
    const char* label;
    std::vector<std::uint8_t> archive;
    const char* test;   // part of test's message
    bool listIncomplete;
  };
  auto flipped = [&](std::size_t at, std::uint8_t mask) {
    std::vector<std::uint8_t> bytes = good;
    bytes[at] ^= mask;
    return bytes;
  };
  const std::size_t first = 7 + 13;
  // The second member's header follows the first member's header (size at offset 5) and its packed
  // data (size at offset 7).
  const std::size_t second = first + rar::get16(&good[first + 5]) + rar::get32(&good[first + 7]);
  std::vector<std::uint8_t> bogusPacked = good;
  // A packed size far past the end of the file, with the header checksum recomputed so that only
  // the size is wrong.
  rar::put32(&bogusPacked[first + 7], 0x7FFFFFF0u);
  rar::put16(&bogusPacked[first], rar::headerCrc(&bogusPacked[first], rar::get16(&bogusPacked[first + 5])));
  const std::vector<Case> cases = {
      {"30 bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 30), "damaged at offset 20", true},
      {"a bogus packed size on the first member", bogusPacked, "damaged at offset 20", true},
      {"a renamed member", flipped(second + 32 + 1, 0x04), "header checksum mismatch at offset", false},
      {"a header size under 7", [&] {
         std::vector<std::uint8_t> bytes = good;
         // A header size of 3 cannot even hold the 7 bytes every block header starts with.
         rar::put16(&bytes[second + 5], 3);
         return bytes;
       }(), "damaged at offset", true},
      {"a flipped main header flag", flipped(7 + 3, 0x08), "main header checksum mismatch at offset 7", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(writeWholeFile(path("bad.rar"), c.archive));
    const RunResult test = run({"test", path("bad.rar")});
    EXPECT_EQ(test.status, 1) << test.out;
    EXPECT_NE(test.err.find(c.test), std::string::npos) << test.err;
    const RunResult list = run({"list", path("bad.rar")});
    // A listing that stops early exits with 1 and says so; damage the listing can step past leaves
    // it at 0.
    EXPECT_EQ(list.status, c.listIncomplete ? 1 : 0);
    EXPECT_EQ(list.err.find("listing incomplete") != std::string::npos, c.listIncomplete) << list.err;
  }
  // Every single-bit flip of a member header is caught by test.
  int caught = 0, flips = 0;
  // Runs the tool three times for each byte of the second member's header, flipping the low, a
  // middle and the top bit.
  for (std::size_t at = second; at < second + rar::get16(&good[second + 5]); ++at) {
    for (std::uint8_t mask : {0x01, 0x10, 0x80}) {
      ASSERT_TRUE(writeWholeFile(path("bad.rar"), flipped(at, mask)));
      ++flips;
      if (run({"test", path("bad.rar")}).status == 1) ++caught;
    }
  }
  EXPECT_EQ(caught, flips);
}

// Trees made by others: links in the source never put a name outside the
// archive or data from outside the tree into it, and extraction never
// follows a link in the target folder nor replaces a file unless asked.
TEST_F(RarTool, HostileTreesStayInsideTheirFolders) {
  const std::string outside = path("outside");
  fs::create_directories(outside);
  ASSERT_TRUE(writeWholeFile(outside + "/secret.txt", bytesOf("secret")));
  // Two links point out of the source tree, one to a file and one to a folder; the third is
  // relative and stays inside it.
  fs::create_symlink(outside + "/secret.txt", input() + "/leak.txt");
  fs::create_symlink(outside, input() + "/leakdir");
  fs::create_symlink("scene0.txt", input() + "/alias.txt");  // inside: stored under its own name
  const RunResult create = run({"create", path("a.rar"), input()});
  ASSERT_EQ(create.status, 0) << create.err;
  EXPECT_NE(create.err.find("leak.txt: skipped"), std::string::npos) << create.err;
  const RunResult list = run({"list", path("a.rar")});
  // Nothing reached through either outside link, nor any .. path, may appear in the listing.
  EXPECT_EQ(list.out.find("secret"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find(".."), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("leak"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find(" alias.txt\n"), std::string::npos) << list.out;

  // A link planted in the target folder is not followed.
  fs::create_directories(path("t"));
  fs::create_directories(path("elsewhere"));
  // t/sounds is a link to another folder, so writing sounds\low.raw through it would land in
  // elsewhere.
  fs::create_symlink(path("elsewhere"), path("t/sounds"));
  const RunResult extract = run({"extract-all", path("a.rar"), path("t")});
  EXPECT_EQ(extract.status, 1);
  // The member whose folder is a link is refused and named in the error; the run exits 1 but still
  // extracts the other members.
  EXPECT_NE(extract.err.find("sounds\\low.raw: not written"), std::string::npos) << extract.err;
  EXPECT_TRUE(fs::is_empty(path("elsewhere")));
  EXPECT_EQ(readWholeFile(path("t/scene0.txt")), files_[0].second);

  // An existing file stays unless -o is given; with -o a link in its place
  // is replaced, never written through.
  ASSERT_TRUE(writeWholeFile(path("t/scene0.txt"), bytesOf("mine")));
  fs::remove(path("t/empty.txt"));
  // t/empty.txt becomes a link to the outside file, to check that -o replaces the link rather than
  // writing into its target.
  fs::create_symlink(outside + "/secret.txt", path("t/empty.txt"));
  const RunResult again = run({"extract-all", path("a.rar"), path("t")});
  EXPECT_EQ(again.status, 1);
  // Without -o an existing file is left alone and reported as existing.
  EXPECT_NE(again.err.find("scene0.txt: not written: exists"), std::string::npos) << again.err;
  EXPECT_EQ(readWholeFile(path("t/scene0.txt")), bytesOf("mine"));
  // Removing the link folder lets the -o run write every member and exit 0.
  fs::remove(path("t/sounds"));
  const RunResult overwrite = run({"extract-all", path("a.rar"), path("t"), "-o"});
  EXPECT_EQ(overwrite.status, 0) << overwrite.err;
  EXPECT_EQ(readWholeFile(path("t/scene0.txt")), files_[0].second);
  // The outside file keeps its bytes, so -o replaced the link at t/empty.txt instead of writing
  // through it.
  EXPECT_EQ(readWholeFile(outside + "/secret.txt"), bytesOf("secret"));
  EXPECT_FALSE(fs::is_symlink(path("t/empty.txt")));
}

}  // namespace
}  // namespace data
