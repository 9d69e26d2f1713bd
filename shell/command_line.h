// The screen-saver command line: which job to do and for which window.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

enum class RunMode { Configure = 0, Preview = 1, Saver = 2 };

struct CommandLineChoice {
  RunMode runMode = RunMode::Configure;
  std::uint32_t parentWindow = 0;  // the number after /c or /p; 0 when none
};

// Parses a whole command line, program path included, as the system's
// screen-saver machinery passes it ("P /s", "P /c:1234", "P /p 5678", ...).
// A pure function: any text gives a choice.
CommandLineChoice parseCommandLine(const std::string& commandLine);

}  // namespace shell
