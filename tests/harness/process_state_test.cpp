// The guard every test program runs its tests under: whatever a test changes
// of the environment, the working directory, the settings record and the
// platform's unattended flag is put back when it ends.
#include "harness/process_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "shell/settings.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

void setVariable(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

void removeVariable(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "(unset)";
}

TEST(ProcessStateGuard, PutsBackWhatATestChanged) {
  // What the process looks like before the test.
  setVariable("VELTRANO_GUARD_KEPT", "kept");
  setVariable("VELTRANO_GUARD_CHANGED", "before");
  removeVariable("VELTRANO_GUARD_ADDED");
  const fs::path start = fs::current_path();
  const std::string elsewhere = testsupport::makeTempFolder("veltrano-guard");
  ASSERT_FALSE(elsewhere.empty());
  const shell::Settings settingsBefore = shell::settings();
  const bool unattendedBefore = platform::unattended();

  testsupport::ProcessStateGuard guard;
  const testing::TestInfo& info = *testing::UnitTest::GetInstance()->current_test_info();
  guard.OnTestStart(info);
  // A test that leaves everything changed, and its folder gone where the
  // system lets a current folder go.
  removeVariable("VELTRANO_GUARD_KEPT");
  setVariable("VELTRANO_GUARD_CHANGED", "after");
  setVariable("VELTRANO_GUARD_ADDED", "added");
  fs::current_path(elsewhere);
  std::error_code ignored;
  fs::remove_all(elsewhere, ignored);
  shell::settings().Volume = settingsBefore.Volume == 7 ? 8 : 7;
  std::snprintf(shell::settings().Path, sizeof shell::settings().Path, "%s", "/nowhere");
  platform::setUnattended(!unattendedBefore);
  guard.OnTestEnd(info);

  EXPECT_EQ(variable("VELTRANO_GUARD_KEPT"), "kept");
  EXPECT_EQ(variable("VELTRANO_GUARD_CHANGED"), "before");
  EXPECT_EQ(variable("VELTRANO_GUARD_ADDED"), "(unset)");
  EXPECT_EQ(fs::current_path(), start);
  EXPECT_EQ(shell::settings().Volume, settingsBefore.Volume);
  EXPECT_STREQ(shell::settings().Path, settingsBefore.Path);
  EXPECT_EQ(platform::unattended(), unattendedBefore);
  fs::remove_all(elsewhere, ignored);
  removeVariable("VELTRANO_GUARD_KEPT");
  removeVariable("VELTRANO_GUARD_CHANGED");
}

}  // namespace
