// Decompression throughput over a large mixed archive (text, float arrays,
// noise, 8-bit PCM, a member over 1 MiB), non-solid and solid, read from
// memory; and the same non-solid archive unpacked from a file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/rar_archive.h"
#include "data/rar_test_data.h"
#include "data/rar_test_files.h"
#include "data/rar_writer.h"

namespace {

// Twenty members, four rounds of five kinds, so every kind appears several times and the large
// member recurs; only the pcm call's first argument changes with the round (1 to 4).
std::vector<data::RarMemberInput> mixedMembers() {
  data::SampleBytes sample(42);
  std::vector<data::RarMemberInput> members;
  for (int round = 0; round < 4; ++round) {
    const std::string r = std::to_string(round);
    members.push_back({"text" + r + ".txt", sample.text(1500000)});
    members.push_back({"floats" + r + ".dat", sample.floats(250000)});
    members.push_back({"noise" + r + ".bin", sample.noise(200000)});
    members.push_back({"pcm" + r + ".raw", sample.pcm(1 + round, 300000)});
    members.push_back({"large" + r + ".bin", sample.large()});
  }
  return members;
}

// Each archive is built on its first request and kept in a function-local static (index 0
// non-solid, 1 solid), so the building stays outside the timed loops and both benchmarks that ask
// for the non-solid one share the same bytes.
const std::vector<std::uint8_t>& archive(bool solid) {
  static std::vector<std::uint8_t> archives[2];
  std::vector<std::uint8_t>& bytes = archives[solid ? 1 : 0];
  if (bytes.empty()) {
    data::RarWriteOptions options;
    options.solid = solid;
    data::buildRarArchive(mixedMembers(), options, bytes);
  }
  return bytes;
}

// Unpacks every member in archive order; the unpacked bytes in total.
std::uint64_t unpackAll(data::RarSource& source) {
  data::RarMemberIndex index;
  data::readMemberIndex(source, index);
  data::RarMemberDecoder decoder(source, index);
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < index.members.size(); ++i) {
    std::uint8_t* bytes = nullptr;
    std::uint32_t length = 0;
    // Any status other than Ok stops the run, so a timing never includes a partial pass; each
    // buffer unpack hands back is released with std::free.
    if (decoder.unpack(i, true, &bytes, &length) != data::RarStatus::Ok) std::abort();
    total += length;
    std::free(bytes);
  }
  return total;
}

void BM_DecompressMixedArchive(benchmark::State& state) {
  // Arg(0) times the non-solid archive and Arg(1) the solid one; a fresh RarSource per iteration
  // makes every pass start again from the archive's first member.
  const bool solid = state.range(0) != 0;
  const std::vector<std::uint8_t>& bytes = archive(solid);
  std::uint64_t total = 0;
  for (auto _ : state) {
    data::RarSource source;
    source.openMemory(bytes.data(), bytes.size());
    total = unpackAll(source);
  }
  // Every pass unpacks the same members, so the last pass's total times the iteration count gives
  // the unpacked bytes handled; the counters report both sizes in millions of bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(total * state.iterations()));
  state.counters["archive_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["unpacked_MB"] = static_cast<double>(total) / 1e6;
  state.SetLabel(solid ? "solid" : "non-solid");
}
BENCHMARK(BM_DecompressMixedArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DecompressMixedArchiveFromFile(benchmark::State& state) {
  // The file is written once per benchmark run, before the timed loop; each iteration then opens
  // it again and reads through it.
  data::ScratchDir dir("rar_decompress_bench");
  const std::string path = dir.path() + "/mixed.rar";
  data::writeWholeFile(path, archive(false));
  std::uint64_t total = 0;
  for (auto _ : state) {
    data::RarSource source;
    if (!source.openFile(path)) std::abort();
    total = unpackAll(source);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(total * state.iterations()));
}
BENCHMARK(BM_DecompressMixedArchiveFromFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
