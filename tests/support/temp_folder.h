// A new, empty folder under the system's temporary folder, on every system
// (mkdtemp is POSIX only). The caller removes it.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace testsupport {

inline std::string makeTempFolder(const std::string& stem) {
  namespace fs = std::filesystem;
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = fs::temp_directory_path() / (stem + "-" + std::to_string(entropy()));
    std::error_code error;
    if (fs::create_directory(folder, error)) return folder.generic_string();
  }
  return {};
}

}  // namespace testsupport
