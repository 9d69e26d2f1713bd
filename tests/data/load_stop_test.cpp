#include "data/load_stop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace data {
namespace {

// The check runs at most once per interval, however often the loaders
// ask; once it says stop, the stop holds until a new check is installed.
TEST(LoadStop, TheCheckIsRateLimitedAndItsStopHolds) {
  struct Uninstall {
    ~Uninstall() { setLoadStopCheck({}); }  // whatever the test's outcome
  } uninstall;
  int calls = 0;
  bool stop = false;
  setLoadStopCheck([&] {
    ++calls;
    return stop;
  });
  EXPECT_FALSE(loadStopRequested());
  EXPECT_EQ(calls, 1);
  for (int i = 0; i < 100000; ++i) EXPECT_FALSE(loadStopRequested());
  EXPECT_LE(calls, 3) << "a tight loop runs the check only as often as the interval allows";

  stop = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(kLoadStopInterval * 2));
  EXPECT_TRUE(loadStopRequested());
  EXPECT_TRUE(loadStopped());
  stop = false;
  const int callsWhenStopped = calls;
  std::this_thread::sleep_for(std::chrono::duration<double>(kLoadStopInterval * 2));
  EXPECT_TRUE(loadStopRequested());
  EXPECT_EQ(calls, callsWhenStopped) << "a stopped load asks no more";

  setLoadStopCheck({});
  EXPECT_FALSE(loadStopped());
  EXPECT_FALSE(loadStopRequested());
}

}  // namespace
}  // namespace data
