// veltrano-content OUTDIR: writes every member of the content archive as a
// file below OUTDIR (member folders as directories). Deterministic: the same
// bytes on every run. The parts of the generator register themselves
// (GeneratorRegistration) and run here in their order.
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <utility>

#include "kit/content_kit.h"

namespace contentgen {
namespace {
std::multimap<int, std::pair<std::string, Generator>>& registry() {
  static std::multimap<int, std::pair<std::string, Generator>> generators;
  return generators;
}
}  // namespace

GeneratorRegistration::GeneratorRegistration(const char* name, int order, Generator generator) {
  registry().emplace(order, std::make_pair(std::string(name), generator));
}
}  // namespace contentgen

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: veltrano-content OUTDIR\n");
    return 2;
  }
  try {
    contentgen::Output out(argv[1]);
    for (const auto& entry : contentgen::registry()) {
      std::fprintf(stderr, "veltrano-content: %s\n", entry.second.first.c_str());
      entry.second.second(out);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veltrano-content: %s\n", e.what());
    return 1;
  }
  return 0;
}
