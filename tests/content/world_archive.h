// The built content archive for the world content checks: points every
// DataFile at build/share/veltrano/data.rar (made by the content_archive
// target) and restores the previous archive afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "harness/build_paths.h"

namespace world_test {

inline std::string builtArchive() { return testsupport::binaryDir() + "/share/veltrano/data.rar"; }
// The folder the generator wrote the members into before packing them.
inline std::string builtContentFolder() { return testsupport::binaryDir() + "/content"; }

class BuiltArchive : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = data::archivePath();
    ASSERT_TRUE(std::filesystem::exists(builtArchive()))
        << builtArchive() << " is missing: build the content_archive target first";
    data::setArchivePath(builtArchive());
  }
  void TearDown() override { data::setArchivePath(previous_); }

  // The member's bytes through the program's own archive reader.
  static std::vector<std::uint8_t> member(const std::string& name) {
    data::DataFile file;
    if (!file.open(name)) return {};
    return std::vector<std::uint8_t>(file.data(), file.data() + file.size());
  }

 private:
  std::string previous_;
};

}  // namespace world_test
