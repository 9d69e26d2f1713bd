// A data archive written for one test and made the archive every DataFile
// reads from, and a way to see the message boxes code under test shows.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/rar_writer.h"

namespace fixtures {

class TestArchive {
 public:
  TestArchive(const std::string& label, const std::vector<data::RarMemberInput>& members)
      : previous_(data::archivePath()) {
    folder_ = (std::filesystem::temp_directory_path() / ("veltrano_" + label + "_" + std::to_string(::getpid())))
                  .string();
    std::filesystem::create_directories(folder_);
    const std::string path = folder_ + "/data.rar";
    EXPECT_TRUE(data::writeRarArchive(path, members, data::RarWriteOptions{}));
    data::setArchivePath(path);
  }
  virtual ~TestArchive() {
    data::setArchivePath(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& folder() const { return folder_; }

 private:
  std::string previous_;
  std::string folder_;
};

// Runs `action` with no display named, so a message box only goes to stderr
// instead of waiting for someone to dismiss it, and returns what it wrote.
#ifdef _WIN32
// Windows shows no box while VELTRANO_NO_MESSAGE_BOXES is set, as the tests have it.
inline std::string messagesShownBy(const std::function<void()>& action) {
  testing::internal::CaptureStderr();
  action();
  return testing::internal::GetCapturedStderr();
}
#else
inline std::string messagesShownBy(const std::function<void()>& action) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  ::unsetenv("DISPLAY");
  testing::internal::CaptureStderr();
  action();
  const std::string written = testing::internal::GetCapturedStderr();
  if (display) ::setenv("DISPLAY", saved.c_str(), 1);
  return written;
}
#endif

}  // namespace fixtures
