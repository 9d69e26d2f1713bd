// Stopping a scene load part-way. The program that loads installs a check
// (a termination request, a key or a click that ends the run); the loaders
// call loadStopRequested() inside their long loops and give up once it says
// so. The check itself runs at most every kLoadStopInterval, so a loader may
// call this once per item: between checks it costs a clock read.
#pragma once

#include <functional>

namespace data {

// How often the installed check runs at most (seconds).
constexpr double kLoadStopInterval = 0.02;

// Installs the check (an empty one: loads are never stopped) and forgets
// any earlier stop.
void setLoadStopCheck(std::function<bool()> check);

// True once the check has said to stop; it then stays true until the next
// setLoadStopCheck.
bool loadStopRequested();

// True when a stop has been seen, without running the check.
bool loadStopped();

}  // namespace data
