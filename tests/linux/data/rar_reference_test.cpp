// Our archives against two other RAR readers run as black boxes: the
// reference decoder (node-unrar-js, through tests/reference/extract.js) and
// The Unarchiver's unar, whose decoder reads a few bytes ahead of the code it
// decodes. Every reader must give back exactly the bytes that went in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/rar_archive.h"
#include "data/rar_test_data.h"
#include "data/rar_test_files.h"
#include "data/rar_writer.h"
#include "harness/build_paths.h"

namespace data {
namespace {

// Runs the reference decoder over the archive into `folder`; its exit status.
int referenceExtract(const std::string& archive, const std::string& folder) {
  const std::string command = "node '" + testsupport::sourceDir() + "/tests/reference/extract.js' '" + archive +
                              "' '" + folder + "' > /dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs unar over the archive into `folder`; its exit status.
int unarExtract(const std::string& archive, const std::string& folder) {
  const std::string command = "unar -q -no-directory -force-overwrite -output-directory '" + folder + "' '" +
                              archive + "' > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string hostPath(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

// Packs `members`, checks that the reference decoder and our reader both
// return every member unchanged, and returns what our decoder saw.
RarDecodeStats checkAgainstReference(const std::vector<RarMemberInput>& members,
                                     const RarWriteOptions& options, const std::string& label) {
  ScratchDir dir("rar_reference_" + label);
  const std::string archive = dir.path() + "/test.rar";
  EXPECT_TRUE(writeRarArchive(archive, members, options)) << label;

  const std::string folder = dir.path() + "/reference";
  EXPECT_EQ(referenceExtract(archive, folder), 0)
      << label << ": the reference decoder failed (are node and tests/reference/node_modules installed?)";
  for (const RarMemberInput& member : members) {
    EXPECT_TRUE(readWholeFile(folder + "/" + hostPath(member.name)) == member.bytes)
        << label << ": reference decoder differs on " << member.name;
  }
  // unar does not look for a member's tables behind the member before.
  const bool unarReads = !options.tablesBehindPreviousMember;
  const std::string unarFolder = dir.path() + "/unar";
  if (unarReads) {
    EXPECT_EQ(unarExtract(archive, unarFolder), 0) << label << ": unar failed (is Debian's unar installed?)";
  }
  for (const RarMemberInput& member : members) {
    if (!unarReads) break;
    EXPECT_TRUE(readWholeFile(unarFolder + "/" + hostPath(member.name)) == member.bytes)
        << label << ": unar differs on " << member.name;
  }

  // Our reader through the name search (in a solid archive every lookup
  // decodes the members before it, so only a few are looked up there)...
  std::vector<RarMemberInput> lookups = members;
  if (options.solid && lookups.size() > 3) lookups = {members[2], members.back()};
  for (const RarMemberInput& member : lookups) {
    std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    EXPECT_EQ(RarArchive::extractMember(archive, member.name, &bytes, &length), RarStatus::Ok)
        << label << ": " << member.name;
    EXPECT_TRUE(std::vector<std::uint8_t>(bytes, bytes + length) == member.bytes)
        << label << ": our decoder differs on " << member.name;
    std::free(bytes);
  }
  // ...and in one pass, to learn which codes the archive used.
  RarSource source;
  EXPECT_TRUE(source.openFile(archive));
  RarMemberIndex index;
  EXPECT_EQ(readMemberIndex(source, index), RarIndexResult::Ok);
  RarMemberDecoder decoder(source, index);
  for (std::size_t i = 0; i < index.members.size(); ++i) {
    std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    EXPECT_EQ(decoder.unpack(i, true, &bytes, &length), RarStatus::Ok) << label << ": " << index.members[i].name;
    std::free(bytes);
  }
  return decoder.stats() != nullptr ? *decoder.stats() : RarDecodeStats();
}

std::vector<RarMemberInput> variedMembers() {
  SampleBytes sample(7);
  std::vector<RarMemberInput> members = {
      {"scene0.txt", sample.text(40000)},
      {"meshes\\track.dat", sample.floats(30000)},
      {"textures\\noise.bin", sample.noise(20000)},
      {"big\\window.bin", sample.large()},
      {"empty.txt", {}},
  };
  for (int channels = 1; channels <= 4; ++channels)
    members.push_back({"pcm" + std::to_string(channels) + ".raw", sample.pcm(channels, 40000)});
  // Text, then sound: LZ mode switches to multimedia mode inside the member.
  std::vector<std::uint8_t> mixed = sample.text(150000);
  const std::vector<std::uint8_t> sound = sample.pcm(2, 100000);
  mixed.insert(mixed.end(), sound.begin(), sound.end());
  members.push_back({"mixed.bin", mixed});
  for (int i = 0; i < 40; ++i)
    members.push_back({"small\\item" + std::to_string(i) + ".txt", sample.text(10 + sample.next() % 300)});
  return members;
}

TEST(RarReference, NonSolidArchiveUsesEveryCodeKind) {
  const RarDecodeStats stats = checkAgainstReference(variedMembers(), RarWriteOptions{}, "auto");
  EXPECT_GT(stats.literals, 0u);
  EXPECT_GT(stats.repeatLast, 0u);
  EXPECT_GT(stats.oldDistances, 0u);
  EXPECT_GT(stats.shortDistances, 0u);
  EXPECT_GT(stats.matches, 0u);
  EXPECT_GT(stats.lzToAudio, 0u);
  for (int channels = 1; channels <= 4; ++channels) EXPECT_GT(stats.channelsUsed[channels], 0u) << channels;
}

TEST(RarReference, SolidArchive) {
  RarWriteOptions options;
  options.solid = true;
  const RarDecodeStats stats = checkAgainstReference(variedMembers(), options, "solid");
  EXPECT_GT(stats.matches, 0u);
  EXPECT_GT(stats.audioBytes, 0u);
}

// The other solid form, with each member's tables behind the member before,
// as other writers make it: our reader and the reference decoder read both.
TEST(RarReference, SolidArchiveWithTablesBehindThePreviousMember) {
  RarWriteOptions options;
  options.solid = true;
  options.tablesBehindPreviousMember = true;
  const RarDecodeStats stats = checkAgainstReference(variedMembers(), options, "solid_behind");
  EXPECT_GT(stats.matches, 0u);
  EXPECT_GT(stats.audioBytes, 0u);
}

TEST(RarReference, ForcedModesAndStore) {
  SampleBytes sample(11);
  const std::vector<RarMemberInput> members = {{"a.txt", sample.text(30000)},
                                               {"b.raw", sample.pcm(3, 20000)},
                                               {"c.bin", sample.noise(5000)},
                                               {"d.txt", {}}};
  struct Case {
    const char* label;
    RarWriteOptions options;
  };
  const Case cases[] = {
      {"on", {false, false, RarWriteOptions::Multimedia::On}},
      {"off", {false, false, RarWriteOptions::Multimedia::Off}},
      {"solid_on", {true, false, RarWriteOptions::Multimedia::On}},
      {"store", {false, true, RarWriteOptions::Multimedia::Auto}},
      {"solid_store", {true, true, RarWriteOptions::Multimedia::Auto}},
  };
  for (const Case& c : cases) checkAgainstReference(members, c.options, c.label);
}

// The content archive the build made: every member the same from unar, from
// the reference decoder and from our reader.
TEST(RarReference, ContentArchiveOpensInEveryReader) {
  const std::string archive = testsupport::binaryDir() + "/share/veltrano/data.rar";
  ScratchDir dir("rar_reference_content");
  ASSERT_EQ(unarExtract(archive, dir.path() + "/unar"), 0);
  ASSERT_EQ(referenceExtract(archive, dir.path() + "/reference"), 0);
  RarSource source;
  ASSERT_TRUE(source.openFile(archive));
  RarMemberIndex index;
  ASSERT_EQ(readMemberIndex(source, index), RarIndexResult::Ok);
  ASSERT_GT(index.members.size(), 400u);
  RarMemberDecoder decoder(source, index);
  for (std::size_t i = 0; i < index.members.size(); ++i) {
    std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    ASSERT_EQ(decoder.unpack(i, true, &bytes, &length), RarStatus::Ok) << index.members[i].name;
    const std::vector<std::uint8_t> ours(bytes, bytes + length);
    std::free(bytes);
    const std::string name = hostPath(index.members[i].name);
    EXPECT_TRUE(readWholeFile(dir.path() + "/unar/" + name) == ours) << "unar differs on " << name;
    EXPECT_TRUE(readWholeFile(dir.path() + "/reference/" + name) == ours) << "reference differs on " << name;
  }
}

}  // namespace
}  // namespace data
