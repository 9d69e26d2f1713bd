// The program started again by the platform layer to do one job in a
// process of its own: today, showing a message box. Such a process dies with
// the one that started it. Any program linking the platform layer (the saver,
// the test programs) recognises the start before main runs, so it needs no
// code of its own for it.
#pragma once

#include <string>
#include <vector>

namespace platform {

// argv[1] of a message-box process: argv[2] is the caption, argv[3] the text.
constexpr char kMessageBoxSwitch[] = "--veltrano-message-box";

// Shows the box and returns the exit status (0 when dismissed, 1 when no
// box could be shown).
int runMessageBoxProcess(const std::string& caption, const std::string& text);

}  // namespace platform
