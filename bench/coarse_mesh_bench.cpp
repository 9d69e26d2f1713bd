// Load-time cost of the cars' coarse copies: for each body and shell of the
// content archive, the copy with about two thirds of the triangles (found by
// bisecting the merge cell) and the three copies with doubled cells, as the
// car resources make them while the loading screen shows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "render/coarse_mesh.h"
#include "render/compiled_mesh.h"

namespace {

const std::vector<render::CompiledMeshData>& carMeshes() {
  static std::vector<render::CompiledMeshData> meshes;
  if (!meshes.empty()) return meshes;
  data::setArchivePath(VELTRANO_BINARY_DIR "/share/veltrano/data.rar");
  for (const char* name : {"car.ase", "car2.ase", "car3.ase", "rf.ase", "rf2.ase", "rf3.ase"}) {
    data::DataFile file;
    render::CompiledMeshData mesh;
    if (!file.open(render::compiledMeshMemberName(name)) ||
        !render::parseCompiledMesh(file.data(), file.size(), true, mesh) || mesh.faceCount() == 0) {
      std::abort();
    }
    meshes.push_back(std::move(mesh));
  }
  return meshes;
}

void BM_CoarsenCarMeshes(benchmark::State& state) {
  const auto& meshes = carMeshes();
  for (auto _ : state) {
    for (const render::CompiledMeshData& mesh : meshes) {
      float cell = 0;
      benchmark::DoNotOptimize(render::coarsenMesh(mesh, 2.0 / 3.0, &cell));
      for (int level = 1; level < render::kMaxCoarseLevels; ++level) {
        cell *= 2;
        benchmark::DoNotOptimize(render::coarsenMeshWithCell(mesh, cell));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(meshes.size()));
}
BENCHMARK(BM_CoarsenCarMeshes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
