// What a test may change in its process and must not leave changed: the
// environment, the working directory, the settings record and the
// platform's unattended flag. The test programs' main installs
// ProcessStateGuard, which takes them before each test and puts them back
// after it, so no test sees what another left behind.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shell/settings.h"

namespace testsupport {

struct ProcessState {
  std::map<std::string, std::string> environment;
  std::string workingFolder;
  shell::Settings settings;
  bool unattended = false;
};

ProcessState captureProcessState();

// Puts `state` back: variables set since are removed, changed ones get their
// old values, removed ones come back.
void restoreProcessState(const ProcessState& state);

class ProcessStateGuard : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { before_ = captureProcessState(); }
  void OnTestEnd(const testing::TestInfo&) override { restoreProcessState(before_); }

 private:
  ProcessState before_;
};

}  // namespace testsupport
