// The scene load's failures, said once: members the loaders could not read
// are collected while the scene loads and turned into one message at the end.
#pragma once

#include <string>

namespace shell {

// Starts collecting (once: a second call while collecting changes nothing).
void startCollectingLoadProblems();

// Ends the collection and drops what the archive reader kept for the load.
// False when a member could not be read; `problem` then names the archive
// and what is wrong (members not decoded among it). True otherwise; members
// that could not be decoded are then named in one line on stderr.
bool loadingSucceeded(std::string& problem);

}  // namespace shell
