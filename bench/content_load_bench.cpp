// Loading every member of the content archive through DataFile, as the
// saver's loaders do, in an order other than the archive's: from the
// archive as built (not solid) and from the same members packed solid.
// Each member of a solid archive must be decoded once per load, so the
// solid load should cost about what the non-solid one does (at most 1.5×),
// not grow with the square of the member count.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/rar_archive.h"
#include "data/rar_member_index.h"
#include "data/rar_source.h"
#include "data/rar_test_files.h"
#include "data/rar_writer.h"

namespace {

struct Archives {
  std::string plain = VELTRANO_BINARY_DIR "/share/veltrano/data.rar";
  std::string solid;
  std::vector<std::string> loadOrder;  // every member, shuffled
};

const Archives& archives() {
  static data::ScratchDir dir("content_load_bench");
  static Archives a;
  if (!a.solid.empty()) return a;
  data::RarSource source;
  data::RarMemberIndex index;
  if (!source.openFile(a.plain) || data::readMemberIndex(source, index) != data::RarIndexResult::Ok) std::abort();
  data::RarMemberDecoder decoder(source, index);
  std::vector<data::RarMemberInput> members;
  for (std::size_t i = 0; i < index.members.size(); ++i) {
    std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    if (decoder.unpack(i, true, &bytes, &length) != data::RarStatus::Ok) std::abort();
    members.push_back({index.members[i].name, std::vector<std::uint8_t>(bytes, bytes + length)});
    std::free(bytes);
    a.loadOrder.push_back(index.members[i].name);
  }
  std::uint32_t state = 7;
  for (std::size_t i = a.loadOrder.size(); i > 1; --i) {
    state = state * 1664525u + 1013904223u;
    std::swap(a.loadOrder[i - 1], a.loadOrder[(state >> 8) % i]);
  }
  data::RarWriteOptions options;
  options.solid = true;
  a.solid = dir.path() + "/data.rar";
  if (!data::writeRarArchive(a.solid, members, options)) std::abort();
  sleep(3);  // old enough for its index to be kept, as an installed archive is
  return a;
}

void loadEverything(benchmark::State& state, const std::string& archive) {
  data::setArchivePath(archive);
  for (auto _ : state) {
    for (const std::string& name : archives().loadOrder) {
      data::DataFile file;
      if (!file.open(name)) std::abort();
      benchmark::DoNotOptimize(file.data());
    }
    data::RarArchive::releaseSolidCache();  // as the saver does after loading
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(archives().loadOrder.size()));
}

void BM_LoadContentNotSolid(benchmark::State& state) { loadEverything(state, archives().plain); }
BENCHMARK(BM_LoadContentNotSolid)->Unit(benchmark::kMillisecond);

void BM_LoadContentSolid(benchmark::State& state) { loadEverything(state, archives().solid); }
BENCHMARK(BM_LoadContentSolid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
