// The main of every test program: GoogleTest's, plus the display the tests
// are to have (own_display.h) and the guard that puts the process back as
// each test found it (process_state.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "harness/own_display.h"
#include "harness/process_state.h"

namespace {

// A shuffled run says its seed even in brief output, so that its order can
// be run again (--gtest_random_seed).
class SeedPrinter : public testing::EmptyTestEventListener {
  void OnTestIterationStart(const testing::UnitTest& tests, int) override {
    if (GTEST_FLAG_GET(shuffle)) std::printf("Tests in a shuffled order, seed %d\n", tests.random_seed());
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Unattended: message boxes go to stderr only, unless a test asks for them.
#ifdef _WIN32
  if (!std::getenv("VELTRANO_NO_MESSAGE_BOXES")) _putenv_s("VELTRANO_NO_MESSAGE_BOXES", "1");
#else
  setenv("VELTRANO_NO_MESSAGE_BOXES", "1", 0);
#endif
  // Listing the tests (ctest's discovery) needs no display.
  std::unique_ptr<testsupport::OwnDisplay> display;
  if (!GTEST_FLAG_GET(list_tests)) {
    display = std::make_unique<testsupport::OwnDisplay>();
    if (!display->problem().empty()) {
      std::fprintf(stderr, "no display for the tests: %s\n", display->problem().c_str());
      return 1;
    }
  }
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new SeedPrinter);
  listeners.Append(new testsupport::ProcessStateGuard);
  return RUN_ALL_TESTS();
}
