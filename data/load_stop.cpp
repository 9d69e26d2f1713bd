// Stopping a scene load part-way; see load_stop.h.
#include "data/load_stop.h"

#include <chrono>
#include <utility>

namespace data {
namespace {

// Shared by every loader; lastCheck starts at the clock's epoch, so the first call runs the check
// at once.
struct LoadStop {
  std::function<bool()> check;
  std::chrono::steady_clock::time_point lastCheck{};
  bool stopped = false;
};

LoadStop& loadStop() {
  static LoadStop stop;
  return stop;
}

}  // namespace

void setLoadStopCheck(std::function<bool()> check) {
  LoadStop& stop = loadStop();
  stop.check = std::move(check);
  stop.lastCheck = {};
  stop.stopped = false;
}

bool loadStopRequested() {
  LoadStop& stop = loadStop();
  // A stop already seen is returned without running the check again; with no check installed,
  // stopped stays false.
  if (stop.stopped || !stop.check) return stop.stopped;
  const auto now = std::chrono::steady_clock::now();
  // Calls within kLoadStopInterval of the last check cost only this clock read.
  if (now - stop.lastCheck < std::chrono::duration<double>(kLoadStopInterval)) return false;
  stop.lastCheck = now;
  stop.stopped = stop.check();
  return stop.stopped;
}

bool loadStopped() { return loadStop().stopped; }

}  // namespace data
