// Members of the content archive the build generated
// (build/share/veltrano/data.rar), read through the program's own DataFile.
// The archive is made by the content_archive target, which the full build
// runs before the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "harness/build_paths.h"

namespace contenttest {

inline std::string builtArchivePath() { return testsupport::binaryDir() + "/share/veltrano/data.rar"; }

// The bytes of one member; empty when the member (or the archive) is missing.
inline std::vector<std::uint8_t> builtMember(const std::string& name) {
  data::setArchivePath(builtArchivePath());
  data::DataFile file;
  if (!file.open(name)) return {};
  return std::vector<std::uint8_t>(file.data(), file.data() + file.size());
}

}  // namespace contenttest
