// The cost of opening every member of a 200-member archive in order through
// DataFile (as the saver's loaders do), against one sequential pass over the
// same archive as `veltrano-rar test` makes, and against looking members up
// by walking the archive from its start every time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/rar_archive.h"
#include "data/rar_test_data.h"
#include "data/rar_test_files.h"
#include "data/rar_writer.h"

namespace {

constexpr int kMembers = 200;

std::string memberName(int i) { return "content\\member" + std::to_string(i) + ".txt"; }

// The archive on disk, two seconds old so that its index may be kept.
const std::string& archivePath() {
  static data::ScratchDir dir("rar_open_bench");
  static std::string path;
  if (path.empty()) {
    data::SampleBytes sample(5);
    std::vector<data::RarMemberInput> members;
    for (int i = 0; i < kMembers; ++i) members.push_back({memberName(i), sample.text(2000 + sample.next() % 20000)});
    path = dir.path() + "/data.rar";
    data::writeRarArchive(path, members, data::RarWriteOptions{});
    sleep(3);
  }
  return path;
}

void BM_OpenEveryMemberThroughDataFile(benchmark::State& state) {
  data::setArchivePath(archivePath());
  for (auto _ : state) {
    for (int i = 0; i < kMembers; ++i) {
      data::DataFile file;
      if (!file.open(memberName(i))) std::abort();
      benchmark::DoNotOptimize(file.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_OpenEveryMemberThroughDataFile)->Unit(benchmark::kMillisecond);

void BM_OneTestPass(benchmark::State& state) {
  for (auto _ : state) {
    data::RarSource source;
    if (!source.openFile(archivePath())) std::abort();
    data::RarMemberIndex index;
    data::readMemberIndex(source, index);
    data::RarMemberDecoder decoder(source, index);
    for (std::size_t i = 0; i < index.members.size(); ++i) {
      std::uint8_t* bytes = nullptr;
      std::uint32_t length = 0;
      if (decoder.unpack(i, true, &bytes, &length) != data::RarStatus::Ok) std::abort();
      std::free(bytes);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_OneTestPass)->Unit(benchmark::kMillisecond);

// Every lookup walks the block chain from the archive's first byte.
void BM_OpenEveryMemberWalkingFromTheStart(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kMembers; ++i) {
      data::RarSource source;
      if (!source.openFile(archivePath())) std::abort();
      data::RarMemberIndex index;
      data::readMemberIndex(source, index);
      const long found = index.find(memberName(i));
      data::RarMemberDecoder decoder(source, index);
      std::uint8_t* bytes = nullptr;
      std::uint32_t length = 0;
      if (found < 0 || decoder.unpack(static_cast<std::size_t>(found), true, &bytes, &length) != data::RarStatus::Ok)
        std::abort();
      std::free(bytes);
    }
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_OpenEveryMemberWalkingFromTheStart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
