// Whole saver runs of the built program on a content archive that lacks a
// member or is damaged as a user's disk or a modder would damage it: a
// member that cannot be read ends the run with one message that names the
// file and what is wrong, exit status 1; a member that is read but cannot
// be decoded is left out, named in one line on stderr, and the run goes on
// to exit 0. Never a crash.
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

#include <cstdio>

#include <jpeglib.h>

#include "data/rar_archive.h"
#include "data/rar_member_index.h"
#include "data/rar_source.h"
#include "data/rar_writer.h"
#include "formats/content_fixtures.h"
#include "harness/build_paths.h"
#include "support/file_text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kContentArchive = testsupport::binaryDir() + "/share/veltrano/data.rar";

std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// A CMYK JPEG, as print software saves them: libjpeg gives its four
// components as they are, and no texture can take them.
std::vector<std::uint8_t> cmykJpeg(int width, int height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4, 60);
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<std::uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

class DamagedContent : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/veltrano-damaged-XXXXXX";
    folder_ = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    archive_ = folder_ + "/data.rar";
    original_ = fileBytes(kContentArchive);
    ASSERT_GT(original_.size(), 1000u);
    data::RarSource source;
    ASSERT_TRUE(source.openFile(kContentArchive));
    ASSERT_EQ(data::readMemberIndex(source, index_), data::RarIndexResult::Ok);
    ASSERT_FALSE(index_.solid);
  }
  void TearDown() override {
    chmod(archive_.c_str(), 0644);
    fs::remove_all(folder_);
  }

  // The content archive with one member's block left out.
  void writeArchiveWithout(const std::string& member) {
    const long gone = index_.find(member);
    ASSERT_GE(gone, 0) << member << " is not in the content archive";
    const data::RarMemberEntry& entry = index_.members[static_cast<std::size_t>(gone)];
    std::vector<std::uint8_t> bytes(original_.begin(), original_.begin() + static_cast<long>(entry.blockStart));
    const std::uint64_t next = entry.dataStart + entry.packedSize;
    bytes.insert(bytes.end(), original_.begin() + static_cast<long>(next), original_.end());
    writeBytes(archive_, bytes.data(), bytes.size());
  }

  // A member of the content archive as it was built.
  std::vector<std::uint8_t> member(const std::string& name) const {
    std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    EXPECT_EQ(data::RarArchive::extractMember(kContentArchive, name, &bytes, &length), data::RarStatus::Ok) << name;
    std::vector<std::uint8_t> copy(bytes, bytes + length);
    std::free(bytes);
    return copy;
  }

  // The content archive with members' blocks replaced by blocks holding
  // other bytes (stored, with their own checksums); `flipData` then spoils
  // one data byte of each, so its checksum no longer matches.
  void writeArchiveReplacing(const std::vector<data::RarMemberInput>& replacements, bool flipData = false) {
    std::vector<std::uint8_t> bytes = original_;
    for (const data::RarMemberInput& replacement : replacements) {
      data::RarWriteOptions options;
      options.store = true;
      const std::string one = folder_ + "/one.rar";
      ASSERT_TRUE(data::writeRarArchive(one, {replacement}, options));
      const std::vector<std::uint8_t> built = fileBytes(one);
      data::RarSource source;
      data::RarMemberIndex index;
      ASSERT_TRUE(source.openFile(one));
      ASSERT_EQ(data::readMemberIndex(source, index), data::RarIndexResult::Ok);
      const data::RarMemberEntry& made = index.members.at(0);
      std::vector<std::uint8_t> block(built.begin() + static_cast<long>(made.blockStart),
                                      built.begin() + static_cast<long>(made.dataStart + made.packedSize));
      if (flipData && made.packedSize > 0) block[made.dataStart - made.blockStart] ^= 0x55;

      data::RarSource current;
      data::RarMemberIndex currentIndex;
      writeBytes(archive_, bytes.data(), bytes.size());
      ASSERT_TRUE(current.openFile(archive_));
      ASSERT_EQ(data::readMemberIndex(current, currentIndex), data::RarIndexResult::Ok);
      const long at = currentIndex.find(replacement.name);
      ASSERT_GE(at, 0) << replacement.name << " is not in the content archive";
      const data::RarMemberEntry& old = currentIndex.members[static_cast<std::size_t>(at)];
      std::vector<std::uint8_t> next(bytes.begin(), bytes.begin() + static_cast<long>(old.blockStart));
      next.insert(next.end(), block.begin(), block.end());
      next.insert(next.end(), bytes.begin() + static_cast<long>(old.dataStart + old.packedSize), bytes.end());
      bytes = std::move(next);
    }
    writeBytes(archive_, bytes.data(), bytes.size());
  }

  // Runs the saver on the archive in the folder; returns the exit status
  // (128 + signal when it was killed, -1 when it had to be stopped).
  int runSaver() {
    std::vector<std::string> args = {testsupport::binaryDir() + "/bin/veltrano", "--window=160x120",
                                     "--data", folder_, "--seed", "3", "--fixed-dt", "0.02", "--frames", "20"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string err = folder_ + "/stderr.txt";
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // A run that blocks (on a FIFO, say) is a failure, not a hang of the
    // suite; the limit is generous for a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The lines of stderr that mention `needle`, without the program-name
  // prefix.
  std::vector<std::string> messagesMentioning(const std::string& needle) const {
    std::ifstream in(folder_ + "/stderr.txt");
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);) {
      if (line.find(needle) == std::string::npos) continue;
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    writeArchiveWithout(c.member);
    EXPECT_EQ(runSaver(), 1) << stderrText();
    const std::vector<std::string> messages = messagesMentioning(c.member);
    EXPECT_EQ(messages.size(), 1u) << stderrText();
    if (!messages.empty()) {
      const std::string& message = *messages.begin();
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
  auto prefix = [&](std::size_t size) { return [this, size] { writeBytes(archive_, original_.data(), size); }; };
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
    fs::remove_all(archive_);
    c.make();
    EXPECT_EQ(runSaver(), 1) << stderrText();
    const std::vector<std::string> messages = messagesMentioning(c.says);
    ASSERT_EQ(messages.size(), 1u) << stderrText();
    EXPECT_NE(messages.begin()->find(archive_), std::string::npos) << *messages.begin();
    EXPECT_EQ(stderrText().find("Can't load JPG"), std::string::npos) << "one message, not one per picture";
  }
}

// A member that is read but cannot be decoded is left out (or, when its
// data ends early, drawn as far as it goes) and the run goes on to exit 0;
// one line on stderr names every such member with why. Message boxes stay
// as they are: none for a decode error, "Unsupported image depth." for a
// TGA of such a depth. A member that cannot be read at all still ends the
// run with one message and status 1.
TEST_F(DamagedContent, EachDamagedMemberIsNamedInOneLineAndTheRunGoesOn) {
  enum class Outcome { Drawn, Named, Failed };
  struct Case {
    const char* label;
    std::vector<data::RarMemberInput> members;
    Outcome outcome;
    std::vector<const char*> says;  // in the line (Named) or the message (Failed)
    bool flipData = false;
  };
  const auto tga = [](unsigned width, unsigned height, unsigned depth, std::size_t body) {
    fixtures::TgaHeader h;
    h.width = width, h.height = height, h.depth = depth;
    return fixtures::tga(h, fixtures::Bytes(body, 7));
  };
  fixtures::MeshFile outOfRange = fixtures::triangleMesh();
  outOfRange.faces = {0, 1, 3};
  const std::vector<std::uint8_t> asphalt = member("textures\\asphalt.jpg");
  const std::vector<std::uint8_t> buildings = member("meshes\\buildings.dat");
  const std::vector<std::uint8_t> car = member("meshes\\car2.dat");
  const auto half = [](const std::vector<std::uint8_t>& bytes) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
  };
  const std::vector<Case> cases = {
      {"another good picture", {{"textures\\asphalt.jpg", fixtures::solidJpeg(64, 64, 90, 90, 90)}}, Outcome::Drawn,
       {}},
      {"a CMYK picture", {{"textures\\asphalt.jpg", cmykJpeg(64, 64)}}, Outcome::Named, {"CMYK colours"}},
      {"a picture cut in half", {{"textures\\asphalt.jpg", half(asphalt)}}, Outcome::Named,
       {"the data ends early; decoded in part"}},
      {"a picture cut inside its header",
       {{"textures\\asphalt.jpg", std::vector<std::uint8_t>(asphalt.begin(), asphalt.begin() + 40)}},
       Outcome::Named, {"textures\\asphalt.jpg ("}},
      {"a picture of 0 bytes", {{"textures\\asphalt.jpg", {}}}, Outcome::Named, {"textures\\asphalt.jpg (empty)"}},
      {"a mesh with an index out of range", {{"meshes\\buildings.dat", outOfRange.bytes()}}, Outcome::Named,
       {"meshes\\buildings.dat (an index beyond its array)"}},
      {"a mesh cut short", {{"meshes\\buildings.dat", half(buildings)}}, Outcome::Named,
       {"meshes\\buildings.dat (shorter than its counts say)"}},
      {"a wheel mesh of 0 bytes", {{"meshes\\wheel_pass0.dat", {}}}, Outcome::Named,
       {"meshes\\wheel_pass0.dat (empty)"}},
      {"a car body cut short", {{"meshes\\car2.dat", half(car)}}, Outcome::Named, {"meshes\\car2.dat (damaged"}},
      {"a TGA of 0 x 0 pixels", {{"textures\\fence.tga", tga(0, 0, 32, 0)}}, Outcome::Named,
       {"textures\\fence.tga (0 x 0 pixels)"}},
      {"a TGA of 65535 x 65535 pixels", {{"textures\\fence.tga", tga(65535, 65535, 32, 4096)}}, Outcome::Named,
       {"textures\\fence.tga (65535 x 65535 pixels, too large)"}},
      {"a TGA of 15 bits per pixel", {{"textures\\fence.tga", tga(2, 2, 15, 8)}}, Outcome::Named,
       {"textures\\fence.tga (15 bits per pixel)", "TGA: Unsupported image depth."}},
      {"three members at once",
       {{"textures\\asphalt.jpg", cmykJpeg(8, 8)},
        {"meshes\\buildings.dat", outOfRange.bytes()},
        {"textures\\glass.tga", tga(0, 0, 24, 0)}},
       Outcome::Named,
       {"textures\\asphalt.jpg (CMYK colours)", "meshes\\buildings.dat (an index beyond its array)",
        "textures\\glass.tga (0 x 0 pixels)"}},
      {"a picture whose checksum fails", {{"textures\\asphalt.jpg", fixtures::solidJpeg(64, 64, 90, 90, 90)}},
       Outcome::Failed, {"textures\\asphalt.jpg"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeArchiveReplacing(c.members, c.flipData);
    const auto start = std::chrono::steady_clock::now();
    const int status = runSaver();
    const std::string err = stderrText();
    const std::vector<std::string> lines = messagesMentioning("cannot decode");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ row      ] %s: status %d, %.1f s\n", c.label, status, seconds);
    switch (c.outcome) {
      case Outcome::Drawn:
        EXPECT_EQ(status, 0) << err;
        EXPECT_TRUE(lines.empty()) << err;
        break;
      case Outcome::Named:
        EXPECT_EQ(status, 0) << err;
        ASSERT_EQ(lines.size(), 1u) << err;
        EXPECT_EQ(lines[0].rfind(archive_ + ": cannot decode ", 0), 0u) << lines[0];
        for (const data::RarMemberInput& m : c.members) EXPECT_EQ(messagesMentioning(m.name).size(), 1u) << err;
        break;
      case Outcome::Failed:
        EXPECT_EQ(status, 1) << err;
        EXPECT_TRUE(lines.empty()) << err;
        for (const data::RarMemberInput& m : c.members) EXPECT_EQ(messagesMentioning(m.name).size(), 1u) << err;
        break;
    }
    for (const char* text : c.says) EXPECT_NE(err.find(text), std::string::npos) << text << " in\n" << err;
  }
}

}  // namespace
