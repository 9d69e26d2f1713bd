// Whole saver runs of the built program on a content archive that lacks a
// member or is damaged as a user's disk or a modder would damage it: every
// run ends with one message that names the file and what is wrong, exit
// status 1, and no crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/rar_member_index.h"
#include "data/rar_source.h"
#include "support/file_text.h"

// The test process's own environment, passed unchanged to each spawned run.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Path of the built content archive that every case copies or cuts. VELTRANO_BINARY_DIR is a
// compile-time macro.
const std::string kContentArchive = std::string(VELTRANO_BINARY_DIR) + "/share/veltrano/data.rar";

// Reads a whole file into bytes. A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's contents with exactly size bytes, cutting off anything longer.
void writeBytes(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

class DamagedContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the six X's in place, so the pattern must be a writable array. Each test
    // gets a folder of its own.
    char pattern[] = "/tmp/veltrano-damaged-XXXXXX";
    folder_ = mkdtemp(pattern);
    // The spawned runs inherit this environment, so they look for their configuration under the
    // scratch folder.
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    archive_ = folder_ + "/data.rar";
    // The intact archive is loaded and indexed once per test, so cases can cut out a member's
    // block by its offsets.
    original_ = fileBytes(kContentArchive);
    ASSERT_GT(original_.size(), 1000u);
    data::RarSource source;
    ASSERT_TRUE(source.openFile(kContentArchive));
    ASSERT_EQ(data::readMemberIndex(source, index_), data::RarIndexResult::Ok);
    // Cutting out one member's block leaves the rest readable only when each member is packed on
    // its own, and a solid archive does not pack them that way.
    ASSERT_FALSE(index_.solid);
  }
  void TearDown() override {
    // Gives back the permission bits that the unreadable case removes, before the folder is
    // deleted.
    chmod(archive_.c_str(), 0644);
    fs::remove_all(folder_);
  }

  // The content archive with one member's block left out.
  void writeArchiveWithout(const std::string& member) {
    // find gives a negative index for a name the archive does not hold.
    const long gone = index_.find(member);
    ASSERT_GE(gone, 0) << member << " is not in the content archive";
    const data::RarMemberEntry& entry = index_.members[static_cast<std::size_t>(gone)];
    // The copy keeps the bytes before the member's header and resumes after its packed data. With
    // blockStart 100, dataStart 140 and packedSize 60, bytes 0 to 99 and 200 to the end are kept.
    std::vector<std::uint8_t> bytes(original_.begin(), original_.begin() + static_cast<long>(entry.blockStart));
    const std::uint64_t next = entry.dataStart + entry.packedSize;
    bytes.insert(bytes.end(), original_.begin() + static_cast<long>(next), original_.end());
    writeBytes(archive_, bytes.data(), bytes.size());
  }

  // Runs the saver on the archive in the folder; returns the exit status
  // (128 + signal when it was killed, -1 when it had to be stopped).
  int runSaver() {
    // --data points the run at the scratch folder holding the altered data.rar. Twenty frames at a
    // fixed 0.02 step in a 160 x 120 window keep a good run short.
    std::vector<std::string> args = {std::string(VELTRANO_BINARY_DIR) + "/bin/veltrano", "--window=160x120",
                                     "--data", folder_, "--seed", "3", "--fixed-dt", "0.02", "--frames", "20"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string err = folder_ + "/stderr.txt";
    // Descriptor 2 is opened onto stderr.txt in the child, so each run's messages can be searched
    // afterwards.
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // A run that blocks (on a FIFO, say) is a failure, not a hang of the suite.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    int status = 0;
    // Polls every 20 ms instead of blocking in waitpid, so the deadline can be enforced.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        // The killed child is reaped so it does not linger as a zombie.
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A run killed by SIGSEGV (11) gives 139, which can never equal the expected exit status 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The lines of stderr that mention `needle`, without the program-name
  // prefix.
  std::vector<std::string> messagesMentioning(const std::string& needle) const {
    std::ifstream in(folder_ + "/stderr.txt");
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);) {
      if (line.find(needle) == std::string::npos) continue;
      // The prefixes are stripped in this order, and only from the front of the line, so
      // "veltrano: Error: x" loses both and becomes "x".
      for (const char* prefix : {"veltrano: ", "Veltrano: ", "Error: "}) {
        if (line.rfind(prefix, 0) == 0) line.erase(0, std::char_traits<char>::length(prefix));
      }
      found.push_back(line);
    }
    return found;
  }
  std::string stderrText() const { return testsupport::fileText(folder_ + "/stderr.txt"); }

  std::string folder_;
  std::string archive_;
  std::vector<std::uint8_t> original_;
  // The member index of the intact archive, filled in SetUp and used to find each member's
  // offsets.
  data::RarMemberIndex index_;
};

TEST_F(DamagedContent, EveryKindOfMissingMemberIsNamedOnceAndFails) {
  struct Case {
    const char* kind;
    const char* member;
  };
  const Case cases[] = {
      {"picture", "textures\\skydome.jpg"},   {"cube face", "textures\\skybox_right.jpg"},
      {"last cube face", "textures\\skybox_back.jpg"},
      {"mesh", "meshes\\skydome.dat"},        {"compiled mesh", "meshes\\car2.dat"},
      {"technique", "technique\\track.txt"},  {"script", "land.txt"},
      {"racing line", "corr3.ase"},           {"car description", "vcl\\green.txt"},
      {"camera scene", "scene7.txt"},         {"engine sound", "med.ogg"},
  };
  // Each pass rewrites the archive from original_, so exactly one member is missing per run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    writeArchiveWithout(c.member);
    EXPECT_EQ(runSaver(), 1) << stderrText();
    const std::vector<std::string> messages = messagesMentioning(c.member);
    EXPECT_EQ(messages.size(), 1u) << stderrText();
    if (!messages.empty()) {
      const std::string& message = *messages.begin();
      // A message names the file if it is the JPG loader's message, or if it holds both the
      // archive path and the word "missing".
      const bool named = message.find("ARCH:Can't load JPG file: ") != std::string::npos ||
                         (message.find(archive_) != std::string::npos && message.find("missing") != std::string::npos);
      EXPECT_TRUE(named) << message;
    }
  }
}

TEST_F(DamagedContent, ABrokenArchiveFileIsNamedWithWhatIsWrong) {
  struct Case {
    const char* label;
    std::function<void()> make;
    const char* says;
  };
  // prefix(size) returns a maker that writes the first size bytes of the intact archive.
  auto prefix = [&](std::size_t size) { return [this, size] { writeBytes(archive_, original_.data(), size); }; };
  // Running as root ignores mode bits, so the unreadable row has no expected text for root.
  const bool root = geteuid() == 0;
  const std::vector<Case> cases = {
      {"missing", [] {}, "no such file"},
      {"empty", prefix(0), "the file is empty"},
      {"30 bytes", prefix(30), "damaged at offset"},
      {"not an archive", [this] { writeBytes(archive_, reinterpret_cast<const std::uint8_t*>("hello, world"), 12); },
       "not a RAR archive"},
      {"cut in half", prefix(original_.size() / 2), "damaged at offset"},
      {"a folder", [this] { fs::create_directory(archive_); }, "a folder, not an archive"},
      {"a FIFO", [this] { mkfifo(archive_.c_str(), 0644); }, "not a regular file"},
      {"a link to /dev/zero", [this] { fs::create_symlink("/dev/zero", archive_); }, "not a regular file"},
      {"unreadable", [&] {
         writeBytes(archive_, original_.data(), original_.size());
         chmod(archive_.c_str(), 0);
       }, root ? nullptr : "permission denied"},
      {"a renamed member (header bit flip)", [this] {
         std::vector<std::uint8_t> bytes = original_;
         const long at = index_.find("textures\\skybox_right.jpg");
         bytes[index_.members[static_cast<std::size_t>(at)].blockStart + 32 + 1] ^= 0x02;  // 'e' -> 'g'
         writeBytes(archive_, bytes.data(), bytes.size());
       }, "damaged at offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.says == nullptr) continue;  // root reads whatever the mode says
    // Clears the previous row's archive, whether it was a file, folder, FIFO or link. The
    // "missing" row depends on this.
    fs::remove_all(archive_);
    c.make();
    EXPECT_EQ(runSaver(), 1) << stderrText();
    const std::vector<std::string> messages = messagesMentioning(c.says);
    // ASSERT rather than EXPECT, because the next line reads the first message.
    ASSERT_EQ(messages.size(), 1u) << stderrText();
    EXPECT_NE(messages.begin()->find(archive_), std::string::npos) << *messages.begin();
    // The broken archive must not also bring one loader message for each picture.
    EXPECT_EQ(stderrText().find("Can't load JPG"), std::string::npos) << "one message, not one per picture";
  }
}

}  // namespace
